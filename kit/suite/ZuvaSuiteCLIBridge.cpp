/*
 * Carries a command from envelope to finished result: the envelope becomes an argument vector, the
 * owning app's program is looked up, the program runs under a watchdog, and its trimmed output is
 * reduced to a one-line summary. Both public ways of running a sibling meet in runExecutable, so
 * time limit, error handling and summary are the same for each. The data-changed notification is
 * separate from the runs and shares only the app key with them.
 */
#include "kit/suite/ZuvaSuiteCLIBridge.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "kit/platform/ZuvaDistributedNotificationCenter.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/process/ZuvaProcessError.h"
#include "kit/process/ZuvaProcessRunner.h"
#include "kit/process/ZuvaProcessWatchdog.h"
#include "kit/suite/ZuvaSuitePresence.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

// A run is never given less time than this.
constexpr double minimumTimeoutSeconds = 1;

// Splits at LF, VT, FF, CR, NEL, LS and PS, dropping empty lines.
std::vector<std::string_view> lines(std::string_view text) {
    // The views point into `text`, which must outlive them. CR LF needs no special case: in
    // "a\r\nb" CR ends "a", LF then ends an empty line that is dropped, and "b" follows.
    std::vector<std::string_view> result;
    std::size_t start = 0;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t before = offset;
        const char32_t c = ZuvaUnicode::decodeNext(text, offset);
        if (!ZuvaUnicode::isNewline(c)) continue;
        if (before > start) result.push_back(text.substr(start, before - start));
        start = offset;
    }
    // The last line may have no newline after it.
    if (start < text.size()) result.push_back(text.substr(start));
    return result;
}

}  // namespace

std::optional<ZuvaSuiteCommandResult> ZuvaSuiteCLIBridge::runCLI(const ZuvaSuiteCommandEnvelope& envelope,
                                                                 const std::vector<std::string>& extraSearchDirectories,
                                                                 double timeoutSeconds) {
    const auto command = invocation(envelope);
    if (!command) return std::nullopt;
    // The program belongs to the app that owns the command kind, not necessarily to the envelope's
    // target.
    const auto program = cliExecutableURL(command->targetApp, extraSearchDirectories);
    if (!program) return std::nullopt;
    return runExecutable(*program, command->arguments, timeoutSeconds);
}

ZuvaSuiteCommandResult ZuvaSuiteCLIBridge::runRawCLI(ZuvaSuiteApp app, const std::vector<std::string>& arguments,
                                                     const std::vector<std::string>& extraSearchDirectories,
                                                     double timeoutSeconds) {
    const auto program = cliExecutableURL(app, extraSearchDirectories);
    if (program) return runExecutable(*program, arguments, timeoutSeconds);
    const std::string name(rawValue(app));
    // 127 is the exit code shells use for a command that was not found. The error text stays
    // English while the summary is localised.
    return {.succeeded = false,
            .exitCode = 127,
            .stdout = "",
            .stderr = name + " CLI binary not found.",
            .transport = ZuvaSuiteCommandTransport::unavailable(),
            .summary = zuvaText(name + " CLI is not installed.", name + " CLI aracı kurulu değil.")};
}

ZuvaSuiteCommandResult ZuvaSuiteCLIBridge::runExecutable(const std::filesystem::path& executable,
                                                         const std::vector<std::string>& arguments,
                                                         double timeoutSeconds) {
    const std::string binaryName = executable.filename().string();
    // Failures before a normal exit carry the same text as error output and as summary, so both
    // readers of the result see the cause.
    const auto failed = [&](std::string description) {
        return ZuvaSuiteCommandResult{.succeeded = false,
                                      .exitCode = -1,
                                      .stdout = "",
                                      .stderr = description,
                                      .transport = ZuvaSuiteCommandTransport::cli(binaryName),
                                      .summary = description};
    };
    const auto cancellation = ZuvaProcessCancellation::make();
    // NaN and anything shorter become the minimum.
    const double limit = timeoutSeconds > minimumTimeoutSeconds ? timeoutSeconds : minimumTimeoutSeconds;
    ZuvaProcessResult run;
    try {
        // Must exist before the run starts, since the run blocks this thread; the two share the
        // cancellation, through which the time limit reaches the runner. Its scope ends with the
        // try block, on success and on an exception alike.
        ZuvaProcessWatchdog watchdog(cancellation, std::chrono::duration<double>(limit));
        run = ZuvaProcessRunner::run(executable, arguments, std::nullopt, std::nullopt, true, cancellation);
    } catch (const ZuvaProcessError& error) {
        return failed(error.errorDescription());
    } catch (const std::system_error& error) {
        return failed(error.code().message());
    }
    std::string out = ZuvaUnicode::trimmed(run.stdoutString());
    std::string err = ZuvaUnicode::trimmed(run.stderrString());
    // Has to come before the result is built, which moves both texts away.
    std::string summary = extractSummary(out, err, binaryName, run.exitCode);
    return {.succeeded = run.exitCode == 0,
            .exitCode = run.exitCode,
            .stdout = std::move(out),
            .stderr = std::move(err),
            .transport = ZuvaSuiteCommandTransport::cli(binaryName),
            .summary = std::move(summary)};
}

std::string ZuvaSuiteCLIBridge::extractSummary(const std::string& stdout, const std::string& stderr,
                                               const std::string& binaryName, std::int32_t exitCode) {
    // Only an object or an array counts as JSON here; a bare "text" or 42 takes the line rules below.
    const auto json = nlohmann::json::parse(stdout, nullptr, false);
    // The parser is told not to throw: text that is not JSON yields a discarded value, which is
    // neither object nor array and falls through to the line rules.
    if (json.is_object()) {
        // The order here decides, not the order in the object, and empty or non-string values are
        // passed over: {"error":"disk full","message":""} gives "disk full". An object with no
        // usable key goes on to the line rules.
        for (const char* key : {"summary", "message", "error"}) {
            const auto found = json.find(key);
            if (found != json.end() && found->is_string() && !found->get_ref<const std::string&>().empty())
                return found->get<std::string>();
        }
    } else if (json.is_array()) {
        // Applies whatever the exit code: [1,2,3] from zuvamnemo-cli gives "zuvamnemo-cli: 3
        // item(s)".
        return binaryName + ": " + ZuvaNumbers::integer(static_cast<std::int64_t>(json.size())) + " item(s)";
    }
    // A failed run that wrote nothing to its error output is still described by its standard
    // output.
    const std::string& text = exitCode != 0 && !stderr.empty() ? stderr : stdout;
    for (const auto line : lines(text))
        if (!ZuvaUnicode::trimmedView(line, ZuvaTrimSet::spacesAndTabs).empty()) return ZuvaUnicode::trimmed(line);
    if (exitCode != 0) return binaryName + " exited with code " + ZuvaNumbers::integer(exitCode) + ".";
    return binaryName + " completed.";
}

// Posters and listeners have to build the name here, or they will not meet.
std::string ZuvaSuiteCLIBridge::dataChangedNotificationName(ZuvaSuiteApp app) {
    return "com.velquorix.suite.datachanged." + appKey(app);
}

void ZuvaSuiteCLIBridge::postDataChanged(ZuvaSuiteApp app) {
    ZuvaDistributedNotificationCenter::defaultCenter().post(dataChangedNotificationName(app));
}

}  // namespace zuva
