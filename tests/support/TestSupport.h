#pragma once
// Helpers shared by every test program: temporary folders, environment and locale overrides, file I/O.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zuva::test {

// A fresh folder under the system temporary folder, removed with everything in it on destruction.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sets (or, with nullopt, unsets) an environment variable for the lifetime of the guard.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, std::optional<std::string> value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// Points HOME and the XDG data, config and cache homes into a fresh temporary folder.
class ScopedHome {
public:
    ScopedHome();
    const std::filesystem::path& path() const { return folder_.path(); }

private:
    TemporaryFolder folder_;
    ScopedEnvironment home_, data_, config_, cache_;
};

// Switches the process's C locale (all categories) to the first of the names that exists, e.g. a locale
// with a comma decimal separator; restores the old one on destruction. `active()` tells whether one was set.
class ScopedLocale {
public:
    explicit ScopedLocale(std::initializer_list<const char*> names);
    ~ScopedLocale();
    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

void writeFile(const std::filesystem::path& path, std::string_view contents);
std::string readFile(const std::filesystem::path& path);
// Whether some descriptor waits for a flock on the file: /proc/locks lists each waiter with "->" and the
// file as "major:minor:inode".
bool someoneWaitsForTheLockOf(const std::filesystem::path& path);
// The threads of this process.
std::size_t threadCount();
// The same once they number `expected`, or after five seconds: a joined thread's entry under /proc/self/task
// leaves a moment after the join returns (the kernel wakes the joiner before it reaps the thread).
std::size_t threadCountOnceItIs(std::size_t expected);
// Runs `body` in a forked child and returns the status the child exits with: body's result.
int exitStatusInAChild(const std::function<int()>& body);
// Runs `body` in a forked child that joined a fresh cgroup whose CPU quota is one CPU (v2 with the cpu controller,
// or a v1 cpu hierarchy), this process staying where it was, and returns the status the child exits with: body's
// result. Nullopt, with the reason in `skipped`, where the machine lets this process make or join no such cgroup.
std::optional<int> exitStatusInACgroupOfOneCPU(const std::function<int()>& body, std::string& skipped);
// tests/fixtures/<relative>
std::filesystem::path fixturePath(const std::string& relative);
// The folder of the built programs (build/bin).
std::filesystem::path binaryFolder();
// The build tree's resources folder (build/share/zuvatable), where helper programs such as duckdb are built.
std::filesystem::path builtResourcesFolder();

}  // namespace zuva::test
