#pragma once
// Runs an external program directly (posix_spawn, never a shell) with standard input from /dev/null,
// collects both output streams, blocks until the program ends and returns its status and output. A non-zero
// status is not an error: callers decide. A program that cannot be started is reported as the
// std::system_error of the launch; a cancelled run throws ZuvaProcessError::cancelled().
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/process/ZuvaProcessCancellation.h"
#include "kit/process/ZuvaProcessResult.h"

namespace zuva {

struct ZuvaProcessRunner {
    ZuvaProcessRunner() = delete;

    // Standard error, and standard output unless captured whole, keep only this many last bytes.
    static constexpr std::size_t tailLimit = 32768;
    // A cancelled program that is still running this long after SIGTERM gets SIGKILL.
    static constexpr std::chrono::milliseconds terminationGracePeriod{3000};

    // Receives each chunk of output (from either stream) that is valid UTF-8 on its own, while the
    // program runs; called on the calling thread.
    using OutputHandler = std::function<void(const std::string& text)>;

    // `environment`, when given, is added to (or replaces entries of) the parent's environment.
    static ZuvaProcessResult run(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                                 const std::optional<std::filesystem::path>& workingDirectory = std::nullopt,
                                 const std::optional<std::map<std::string, std::string>>& environment = std::nullopt,
                                 bool captureFullStdout = false,
                                 const std::shared_ptr<ZuvaProcessCancellation>& cancellation = nullptr,
                                 const OutputHandler& onOutput = nullptr);

    // Receives standard output chunk by chunk as it arrives, raw bytes; returns false to want no more.
    using StdoutConsumer = std::function<bool(std::string_view chunk)>;
    // Like run (the parent's folder and environment, no cancellation), but standard output goes to `consume`
    // instead of being kept, so a program may write more than fits in memory. When `consume` returns false
    // the program is killed and the run ends; the result then holds the status of the kill. Standard error
    // keeps its tail.
    static ZuvaProcessResult stream(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                                    const StdoutConsumer& consume);

    // Starts a program that outlives the call (an app the user goes on using): its own session, standard
    // streams on /dev/null, reaped by a background thread when it ends (by a later start when no thread can be
    // made); a bare name is looked for in PATH. Throws the std::system_error of the launch when it cannot be
    // started.
    static void startDetached(const std::filesystem::path& executable, const std::vector<std::string>& arguments);
};

}  // namespace zuva
