#pragma once
// Runs suite commands through the sibling apps' command-line programs, and tells the siblings when an app's
// data changed. Headless command kinds that have a command-line form become an argument vector for the
// owning sibling's program (this product's own: "sql", a path, a query, "--json"), which is found on disk and
// run under a time limit; its output is condensed into a result with a one-line summary.
//
// Holds no state; every member is safe on any thread. The runs block the calling thread until the program
// ends or its time is up: callers run them off the GUI thread. Failures come back as results, never thrown.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kit/suite/ZuvaSuiteApp.h"
#include "kit/suite/ZuvaSuiteCLIInvocation.h"
#include "kit/suite/ZuvaSuiteCommandEnvelope.h"
#include "kit/suite/ZuvaSuiteCommandResult.h"

namespace zuva {

struct ZuvaSuiteCLIBridge {
    ZuvaSuiteCLIBridge() = delete;

    // The program run for the envelope's kind and its arguments; none when the kind has no command-line form or
    // a value it needs is missing. The payload and the target name count trimmed of white space and line
    // breaks, and count as absent when empty.
    static std::optional<ZuvaSuiteCLIInvocation> invocation(const ZuvaSuiteCommandEnvelope& envelope);

    // None when there is no invocation or no program; otherwise the run's result (transport `cli`).
    static std::optional<ZuvaSuiteCommandResult> runCLI(const ZuvaSuiteCommandEnvelope& envelope,
                                                        const std::vector<std::string>& extraSearchDirectories,
                                                        double timeoutSeconds);
    // Runs the app's program with the caller's arguments; exit code 127 when there is no program.
    static ZuvaSuiteCommandResult runRawCLI(ZuvaSuiteApp app, const std::vector<std::string>& arguments,
                                            const std::vector<std::string>& extraSearchDirectories,
                                            double timeoutSeconds);
    // Runs one program under a watchdog: after max(timeoutSeconds, 1 s) the program is asked to stop (and killed
    // when it will not), giving exit code -1 with the cancellation text; a launch failure gives -1 with the
    // system's text. The whole standard output is kept.
    static ZuvaSuiteCommandResult runExecutable(const std::filesystem::path& executable,
                                                const std::vector<std::string>& arguments, double timeoutSeconds);

    // One line for the user about a finished run: a JSON object's "summary", "message" or "error"; a JSON
    // array's length; the first non-blank line of the error output (failed runs) or the output; else a fixed
    // English sentence.
    static std::string extractSummary(const std::string& stdout, const std::string& stderr,
                                      const std::string& binaryName, std::int32_t exitCode);

    // "com.velquorix.suite.datachanged." and the app's key.
    static std::string dataChangedNotificationName(ZuvaSuiteApp app);
    // Tells every process of the user that `app` changed its data (no object).
    static void postDataChanged(ZuvaSuiteApp app);
};

}  // namespace zuva
