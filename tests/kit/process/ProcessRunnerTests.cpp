#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "kit/platform/ZuvaParallel.h"
#include "kit/process/ZuvaOpener.h"
#include "kit/process/ZuvaProcessError.h"
#include "kit/process/ZuvaProcessRunner.h"
#include "kit/process/ZuvaProcessWatchdog.h"
#include "kit/text/ZuvaLanguage.h"
#include "support/TestSupport.h"
#include "support/allocations/FailingAllocations.h"

namespace zuva {
namespace {

const std::filesystem::path shell = "/bin/sh";

// The text `seq 1 count` prints.
std::string numbers(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += std::to_string(i) + "\n";
    return text;
}

std::string tail(const std::string& text, std::size_t size) {
    return text.size() > size ? text.substr(text.size() - size) : text;
}

ZuvaProcessResult runShell(const std::string& script, bool captureFullStdout = false,
                           const std::shared_ptr<ZuvaProcessCancellation>& cancellation = nullptr,
                           const ZuvaProcessRunner::OutputHandler& onOutput = nullptr) {
    return ZuvaProcessRunner::run(shell, {"-c", script}, std::nullopt, std::nullopt, captureFullStdout, cancellation,
                                  onOutput);
}

TEST(ProcessRunner, StandardOutputIsWholeOnRequestAndItsTailOtherwise) {
    const std::string expected = numbers(30000).substr(0, 100000);
    for (bool full : {true, false}) {
        SCOPED_TRACE(full);
        ZuvaProcessResult result = runShell("seq 1 30000 | head -c 100000", full);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.stdout, full ? expected : tail(expected, ZuvaProcessRunner::tailLimit));
    }
}

TEST(ProcessRunner, StandardErrorKeepsItsTailWhateverTheMode) {
    const std::string expected = numbers(10000).substr(0, 40000);
    for (bool full : {true, false}) {
        SCOPED_TRACE(full);
        ZuvaProcessResult result = runShell("seq 1 10000 | head -c 40000 >&2", full);
        EXPECT_EQ(result.stderr, tail(expected, ZuvaProcessRunner::tailLimit));
        EXPECT_TRUE(result.stdout.empty());
    }
}

TEST(ProcessRunner, BothStreamsAtOnceDoNotBlockEachOther) {
    // Each stream carries far more than a pipe holds, written at the same time.
    ZuvaProcessResult result = runShell("seq 1 300000 >&2 & seq 1 300000; wait", true);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.stdout, numbers(300000));
    EXPECT_EQ(result.stderr, tail(numbers(300000), ZuvaProcessRunner::tailLimit));
}

TEST(ProcessRunner, FiftyMegabytesComeBackWhole) {
    ZuvaProcessResult result = runShell("head -c 52428800 /dev/zero", true);
    EXPECT_EQ(result.stdout.size(), 52428800u);
    EXPECT_EQ(result.stdout.find_first_not_of('\0'), std::string::npos);
}

TEST(ProcessRunner, StreamedOutputArrivesWholeAndInOrderWithoutBeingKept) {
    std::string received;
    const auto result = ZuvaProcessRunner::stream("/usr/bin/seq", {"1", "200000"}, [&](std::string_view chunk) {
        received.append(chunk);
        return true;
    });
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(received, numbers(200000));
    EXPECT_TRUE(result.stdout.empty());
}

TEST(ProcessRunner, AStreamKeepsWhatTheProgramWritesToStandardErrorWhileItRuns) {
    // The pause lets the error line be read while the program still runs, not drained after it ends.
    std::string received;
    const auto result = ZuvaProcessRunner::stream("/bin/sh", {"-c", "echo warning >&2; sleep 0.2; echo done"},
                                                  [&](std::string_view chunk) {
                                                      received.append(chunk);
                                                      return true;
                                                  });
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(received, "done\n");
    EXPECT_EQ(result.stderrString(), "warning\n");
}

TEST(ProcessRunner, AStreamThatWantsNoMoreEndsAProgramThatWouldNeverEnd) {
    std::size_t received = 0;
    const auto result = ZuvaProcessRunner::stream("/usr/bin/yes", {}, [&](std::string_view chunk) {
        received += chunk.size();
        return received < (std::size_t{1} << 20);
    });
    EXPECT_EQ(result.exitCode, SIGKILL);
    EXPECT_GE(received, std::size_t{1} << 20);
}

TEST(ProcessRunner, NonZeroStatusAndSignalsAreResultsNotErrors) {
    EXPECT_EQ(runShell("echo oops >&2; exit 3").exitCode, 3);
    EXPECT_EQ(runShell("echo oops >&2; exit 3").stderrString(), "oops\n");
    EXPECT_EQ(runShell("kill -9 $$").exitCode, 9);
}

TEST(ProcessRunner, LaunchFailureIsTheSystemErrorNotAProcessError) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "not-executable", "#!/bin/sh\necho hi\n");
    for (const auto& path : {folder / "missing", folder / "not-executable", folder.path()}) {
        SCOPED_TRACE(path.string());
        try {
            ZuvaProcessRunner::run(path, {});
            ADD_FAILURE() << "started";
        } catch (const ZuvaProcessError&) {
            ADD_FAILURE() << "reported as a process error";
        } catch (const std::system_error& error) {
            EXPECT_NE(error.code().value(), 0);
        }
    }
}

TEST(ProcessRunner, CancelBeforeTheStartRunsNothing) {
    test::TemporaryFolder folder;
    auto cancellation = ZuvaProcessCancellation::make();
    cancellation->cancel();
    const auto marker = folder / "ran";
    try {
        runShell("touch '" + marker.string() + "'", false, cancellation);
        ADD_FAILURE() << "not cancelled";
    } catch (const ZuvaProcessError& error) {
        EXPECT_EQ(error.code(), ZuvaProcessErrorCode::cancelled);
    }
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_TRUE(cancellation->isCancelled());
}

void expectCancelledWhileRunning(const std::string& script) {
    auto cancellation = ZuvaProcessCancellation::make();
    std::atomic<bool> started = false;
    std::thread canceller([&] {
        while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        cancellation->cancel();
    });
    try {
        runShell(script, false, cancellation, [&](const std::string&) { started = true; });
        ADD_FAILURE() << "not cancelled";
    } catch (const ZuvaProcessError& error) {
        EXPECT_EQ(error.code(), ZuvaProcessErrorCode::cancelled);
    }
    started = true;
    canceller.join();
}

TEST(ProcessRunner, CancelDuringALongRunTerminatesTheProgram) {
    expectCancelledWhileRunning("echo started; exec sleep 30");
}

TEST(ProcessRunner, AProgramIgnoringTerminationIsKilledAfterTheGracePeriod) {
    expectCancelledWhileRunning("trap '' TERM; echo started; exec sleep 30");
}

TEST(ProcessRunner, OutputHandlerGetsValidChunksOnly) {
    std::string delivered;
    ZuvaProcessResult result =
        runShell("echo hello", false, nullptr, [&](const std::string& text) { delivered += text; });
    EXPECT_EQ(delivered, "hello\n");

    // A chunk that ends inside "é" (C3 A9) is not valid on its own, nor is the chunk that completes it.
    delivered.clear();
    result = runShell("printf '\\303'; sleep 0.5; printf '\\251 ok'", false, nullptr,
                      [&](const std::string& text) { delivered += text; });
    EXPECT_EQ(result.stdout, "\xc3\xa9 ok");
    EXPECT_EQ(result.stdoutString(), "é ok");
    EXPECT_EQ(delivered, "");
}

TEST(ProcessRunner, InvalidBytesDecodeWithReplacementCharacters) {
    ZuvaProcessResult result = runShell("printf 'a\\377b'");
    EXPECT_EQ(result.stdout, "a\xff"
                             "b");
    EXPECT_EQ(result.stdoutString(), "a\uFFFDb");
}

TEST(ProcessRunner, EnvironmentAddsToAndReplacesTheParents) {
    test::ScopedEnvironment inherited("ZUVA_RUNNER_INHERITED", "parent");
    test::ScopedEnvironment replaced("ZUVA_RUNNER_REPLACED", "old");
    const std::map<std::string, std::string> extra{{"ZUVA_RUNNER_ADDED", "a=b c"}, {"ZUVA_RUNNER_REPLACED", "new"}};
    ZuvaProcessResult result = ZuvaProcessRunner::run("/usr/bin/env", {}, std::nullopt, extra);
    const std::string out = result.stdoutString();
    EXPECT_NE(out.find("\nZUVA_RUNNER_INHERITED=parent\n"), std::string::npos);
    EXPECT_NE(out.find("\nZUVA_RUNNER_ADDED=a=b c\n"), std::string::npos);
    EXPECT_NE(out.find("\nZUVA_RUNNER_REPLACED=new\n"), std::string::npos);
    EXPECT_EQ(out.find("ZUVA_RUNNER_REPLACED=old"), std::string::npos);

    // Without an environment the child's is the parent's.
    EXPECT_NE(ZuvaProcessRunner::run("/usr/bin/env", {}).stdoutString().find("\nZUVA_RUNNER_REPLACED=old\n"),
              std::string::npos);
}

TEST(ProcessRunner, ArgumentsAreNeverInterpretedByAShell) {
    test::TemporaryFolder folder;
    const std::vector<std::string> arguments{"[%s]", "$HOME", "a b", "; touch x", "*"};
    ZuvaProcessResult result = ZuvaProcessRunner::run("/usr/bin/printf", arguments, folder.path());
    EXPECT_EQ(result.stdout, "[$HOME][a b][; touch x][*]");
    EXPECT_FALSE(std::filesystem::exists(folder / "x"));
    EXPECT_EQ(ZuvaProcessRunner::run("/bin/pwd", {}, folder.path()).stdout,
              std::filesystem::canonical(folder.path()).string() + "\n");
}

TEST(ProcessRunner, ReturnsWhenTheSystemReapsChildren) {
    // With SIGCHLD ignored the system reaps children itself; the run must still end with the output.
    auto previous = std::signal(SIGCHLD, SIG_IGN);
    ZuvaProcessResult result = runShell("echo hi");
    std::signal(SIGCHLD, previous);
    EXPECT_EQ(result.stdout, "hi\n");
}

TEST(ProcessRunner, StandardInputIsEmpty) {
    EXPECT_EQ(ZuvaProcessRunner::run("/bin/cat", {}).stdout, "");
}

TEST(ProcessRunner, ConcurrentRunsKeepTheirOwnOutput) {
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int index = 1; index <= 8; ++index) {
        threads.emplace_back([index, &failures] {
            for (int round = 0; round < 5; ++round) {
                auto result = ZuvaProcessRunner::run("/usr/bin/seq", {"1", std::to_string(index * 1000)}, std::nullopt,
                                                     std::nullopt, true);
                if (result.stdout != numbers(index * 1000)) ++failures;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
}

TEST(ProcessRunner, ADetachedStartRunsInASessionOfItsOwnWithoutStreams) {
    test::TemporaryFolder folder;
    const auto marker = folder / "marker";
    // The shell reports its pid, its session and where its standard streams point, then leaves a marker.
    const std::string script = "printf '%s %s %s %s %s\\n' \"$$\" \"$(cut -d' ' -f6 /proc/$$/stat)\" "
                               "\"$(readlink /proc/$$/fd/0)\" \"$(readlink /proc/$$/fd/1)\" \"$1\" > \"$2.tmp\"; "
                               "mv \"$2.tmp\" \"$2\"";
    ZuvaProcessRunner::startDetached(shell, {"-c", script, "sh", "one argument", marker.string()});
    for (int i = 0; i < 2000 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::istringstream fields(test::readFile(marker));
    std::string pid, session, input, output, argument, more;
    fields >> pid >> session >> input >> output >> argument >> more;
    EXPECT_EQ(session, pid);  // a session leader
    EXPECT_EQ(input, "/dev/null");
    EXPECT_EQ(output, "/dev/null");
    EXPECT_EQ(argument + " " + more, "one argument");

    EXPECT_THROW(ZuvaProcessRunner::startDetached(folder / "missing", {}), std::system_error);
}

// The children of the calling thread, and of each of them its state ('Z' once it has ended, until it is reaped).
std::map<pid_t, char> childrenOfThisThread() {
    std::map<pid_t, char> children;
    std::ifstream list("/proc/thread-self/children");
    for (pid_t child; list >> child;) {
        std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
        const std::string fields{std::istreambuf_iterator<char>(stat), {}};
        const std::size_t nameEnd = fields.rfind(')');
        children[child] = nameEnd == std::string::npos || nameEnd + 2 >= fields.size() ? '?' : fields[nameEnd + 2];
    }
    return children;
}

// With no memory for a thread's stack, a program started detached starts all the same
// (no failure is reported), and once it has ended the next start reaps it.
TEST(ProcessRunner, AProgramStartedDetachedWithNoThreadToReapItIsReapedByTheNextStart) {
    constexpr int noLimitHit = 10;
    const int status = test::exitStatusInAChild([] {
        // A stack for each new thread larger than the memory there is (the stacks of threads ended, kept
        // for reuse, are too small); a spawn's own small stack is not of that size.
        pthread_attr_t huge;
        if (::pthread_attr_init(&huge) != 0 || ::pthread_attr_setstacksize(&huge, std::size_t{1} << 45) != 0 ||
            ::pthread_setattr_default_np(&huge) != 0)
            return noLimitHit;
        try {
            std::thread([] {}).join();
            return noLimitHit;
        } catch (const std::system_error&) {}
        try {
            ZuvaProcessRunner::startDetached(shell, {"-c", "exit 0"});
        } catch (const std::system_error&) {
            return 1;
        }
        std::map<pid_t, char> children = childrenOfThisThread();
        if (children.size() != 1) return 2;
        const pid_t first = children.begin()->first;
        for (int i = 0; i < 1000 && childrenOfThisThread()[first] != 'Z'; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (childrenOfThisThread()[first] != 'Z') return 3;
        try {
            ZuvaProcessRunner::startDetached(shell, {"-c", "sleep 1"});
        } catch (const std::system_error&) {
            return 4;
        }
        children = childrenOfThisThread();
        return children.contains(first) ? 5 : children.size() == 1 ? 0 : 6;
    });
    if (status == noLimitHit) GTEST_SKIP() << "a thread started without memory for its stack";
    EXPECT_EQ(status, 0) << "1: the start was reported failed; 2: not one child after it; 3: the program "
                            "did not end; 5: the next start left it unreaped; 6: that start started none";
}

// Memory running out at any allocation of a detached start: either the start fails and no program has started, or
// a program has started, the start does not fail (the thread that would reap it is one such allocation), and the
// program is reaped once it has ended.
TEST(ProcessRunner, ADetachedStartOutOfMemoryFailsOnlyWhereNoProgramStarted) {
    if (!test::allocationsFailOnRequest()) GTEST_SKIP() << "a sanitizer's allocator is in place";
    const int status = test::exitStatusInAChild([] {
        int outcome = 3;  // every allocation failed in turn, and still more were made
        for (long n = 0; n < 1000 && outcome == 3; ++n) {
            const std::map<pid_t, char> before = childrenOfThisThread();
            bool failed = false;
            test::allocationFailedOnRequest = false;
            test::allocationsBeforeFailure = n;
            try {
                ZuvaProcessRunner::startDetached(shell, {"-c", "sleep 5"});
            } catch (const std::exception&) {
                failed = true;
            }
            test::allocationsBeforeFailure = -1;
            std::size_t started = 0;
            for (const auto& [child, state] : childrenOfThisThread()) started += !before.contains(child);
            if (failed && started > 0)
                outcome = 1;
            else if (!failed && started != 1)
                outcome = 2;
            else if (!test::allocationFailedOnRequest)
                outcome = 0;
        }
        // Each program ended, then a start: every one is reaped, by its thread or by that start.
        const std::map<pid_t, char> programs = childrenOfThisThread();
        for (const auto& [child, state] : programs) ::kill(child, SIGKILL);
        const auto left = [&](bool endedOnly) {
            std::size_t count = 0;
            for (const auto& [child, state] : childrenOfThisThread())
                count += programs.contains(child) && (!endedOnly || state != 'Z');
            return count;
        };
        for (int i = 0; i < 500 && left(true) > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ZuvaProcessRunner::startDetached(shell, {"-c", "exit 0"});
        for (int i = 0; i < 500 && left(false) > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return outcome != 0 ? outcome : left(false) == 0 ? 0 : 4;
    });
    EXPECT_EQ(status, 0) << "1: a start failed though its program started; 2: a start that did not fail started "
                            "no program; 3: no start got through; 4: a program that ended was never reaped";
}

// The opener starts xdg-open found in PATH and says so; where PATH has none, it says it could not.
TEST(ZuvaOpener, StartsTheXdgOpenInPathAndSaysWhetherItCould) {
    test::TemporaryFolder folder;
    const auto opened = folder / "opened";
    test::writeFile(folder / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + opened.string() + ".tmp\" && mv \"" +
                                             opened.string() + ".tmp\" \"" + opened.string() + "\"\n");
    std::filesystem::permissions(folder / "xdg-open", std::filesystem::perms::owner_all);
    const int status = test::exitStatusInAChild([&] {
        const std::string path = std::getenv("PATH");
        ::setenv("PATH", (folder.path().string() + ":" + path).c_str(), 1);
        if (!ZuvaOpener::open("https://example.org/a b")) return 1;
        for (int i = 0; i < 500 && !std::filesystem::exists(opened); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!std::filesystem::exists(opened) || test::readFile(opened) != "https://example.org/a b") return 2;
        // A PATH of one folder, without xdg-open.
        ::setenv("PATH", (folder / "none").c_str(), 1);
        return ZuvaOpener::open("https://example.org/") ? 3 : 0;
    });
    EXPECT_EQ(status, 0) << "1: not started; 2: started without its one argument; 3: said started without xdg-open";
}

// The CPUs of a Cpus_allowed_list line of /proc/<pid>/status ("0-3,6"); none without the line.
std::set<int> allowedCPUsIn(const std::string& status) {
    std::set<int> cpus;
    const std::string label = "Cpus_allowed_list:";
    const std::size_t at = status.find(label);
    if (at == std::string::npos) return cpus;
    std::istringstream ranges(status.substr(at + label.size(), status.find('\n', at) - at - label.size()));
    for (std::string range; std::getline(ranges, range, ',');) {
        const std::size_t dash = range.find('-');
        const int first = std::stoi(range),
                  last = dash == std::string::npos ? first : std::stoi(range.substr(dash + 1));
        for (int cpu = first; cpu <= last; ++cpu) cpus.insert(cpu);
    }
    return cpus;
}

std::set<int> allowedCPUsOfThisThread() {
    cpu_set_t mask;
    std::set<int> cpus;
    if (sched_getaffinity(0, sizeof mask, &mask) != 0) return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &mask)) cpus.insert(cpu);
    return cpus;
}

// A process pinned to its quota of one CPU starts its programs (run, started detached, or opening a file) on every
// CPU it could use before the pin, and stays pinned itself.
TEST(ProcessRunner, AProgramStartedUnderACPUQuotaGetsTheMaskFromBeforeThePin) {
    test::TemporaryFolder folder;
    // Copies its own status next to the file it is given; stands for xdg-open too.
    // Stays a second after, so that a thread reaping it is still there to be looked at.
    const std::string copyStatus = "cat /proc/self/status > \"$1.tmp\" && mv \"$1.tmp\" \"$1\" && sleep 1";
    test::writeFile(folder / "xdg-open", "#!/bin/sh\n" + copyStatus + "\n");
    std::filesystem::permissions(folder / "xdg-open", std::filesystem::perms::owner_all);
    const std::vector<std::function<void(const std::string& file)>> starts = {
        [&](const std::string& file) {
            ZuvaProcessRunner::run(shell, {"-c", copyStatus, "sh", file});
        },
        [&](const std::string& file) {
            ZuvaProcessRunner::startDetached(shell, {"-c", copyStatus, "sh", file});
        },
        [&](const std::string& file) { ZuvaOpener::open(file); },
    };
    constexpr int onlyOneCPU = 10;
    std::string skipped;
    const auto status = test::exitStatusInACgroupOfOneCPU(
        [&] {
            setenv("PATH", (folder.path().string() + ":" + std::getenv("PATH")).c_str(), 1);
            const std::set<int> before = allowedCPUsOfThisThread();
            if (before.size() < 2 || ZuvaParallel::pinToCPUQuota() == 0) return onlyOneCPU;
            const std::set<int> pinned = allowedCPUsOfThisThread();
            if (pinned.size() != 1) return 1;
            for (std::size_t i = 0; i < starts.size(); ++i) {
                const auto file = folder / ("status" + std::to_string(i));
                starts[i](file.string());
                for (int wait = 0; wait < 2000 && !std::filesystem::exists(file); ++wait)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (!std::filesystem::exists(file) || allowedCPUsIn(test::readFile(file)) != before)
                    return 20 + static_cast<int>(i);
                for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
                    std::ifstream in(task.path() / "status");  // a thread that ended meanwhile has none
                    const std::string text{std::istreambuf_iterator<char>(in), {}};
                    if (!text.empty() && allowedCPUsIn(text) != pinned) return 30 + static_cast<int>(i);
                }
            }
            return allowedCPUsOfThisThread() == pinned ? 0 : 2;
        },
        skipped);
    if (!status) GTEST_SKIP() << skipped;
    if (*status == onlyOneCPU) GTEST_SKIP() << "this process may use one CPU only";
    EXPECT_EQ(*status, 0) << "20 + i: start i gave the program another mask; 30 + i: left a thread of this process "
                             "unpinned; 2: the process was left unpinned";
}

TEST(ProcessWatchdog, CancelsARunThatOutlivesItsLimitAndNothingThatEndedFirst) {
    const auto late = ZuvaProcessCancellation::make();
    {
        ZuvaProcessWatchdog watchdog(late, std::chrono::milliseconds(200));
        EXPECT_THROW(runShell("sleep 30", false, late), ZuvaProcessError);
    }
    EXPECT_TRUE(late->isCancelled());

    const auto quick = ZuvaProcessCancellation::make();
    {
        ZuvaProcessWatchdog watchdog(quick, std::chrono::seconds(30));
        EXPECT_EQ(runShell("exit 4", false, quick).exitCode, 4);
    }  // ends the watchdog at once
    EXPECT_FALSE(quick->isCancelled());
}

TEST(ProcessError, DescriptionsFollowTheLanguage) {
    test::ScopedHome home;
    ZuvaLanguages::setCurrent(ZuvaLanguage::tr);
    EXPECT_EQ(ZuvaProcessError::binaryNotFound("duckdb").errorDescription(), "Gerekli 'duckdb' aracı bulunamadı.");
    EXPECT_EQ(ZuvaProcessError::cancelled().errorDescription(), "İşlem iptal edildi.");
    EXPECT_EQ(ZuvaProcessError::nonZeroExit(7, "").errorDescription(), "Process exited with code 7.");

    ZuvaLanguages::setCurrent(ZuvaLanguage::en);
    EXPECT_EQ(ZuvaProcessError::binaryNotFound("duckdb").errorDescription(),
              "Required executable 'duckdb' was not found.");
    EXPECT_EQ(ZuvaProcessError::cancelled().errorDescription(), "Operation cancelled.");
    EXPECT_EQ(ZuvaProcessError::nonZeroExit(2, "  \n boom \n").errorDescription(), "boom");
    EXPECT_EQ(ZuvaProcessError::nonZeroExit(7, " \n \n").errorDescription(), "Process exited with code 7.");
    EXPECT_EQ(ZuvaProcessError::nonZeroExit(-1, "").errorDescription(), "Process exited with code -1.");
}

}  // namespace
}  // namespace zuva
