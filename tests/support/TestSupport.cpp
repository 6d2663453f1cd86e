/*
 * Gives tests temporary surroundings and ways to look at the process they run in. The scoped types
 * change the environment or the locale, which the whole process shares, and put the old state back
 * when destroyed, so overlapping ones must end in reverse order. The other helpers read and write
 * files, ask /proc about locks and threads, and run a function in a forked child, if wanted inside
 * a cgroup limited to one CPU.
 */
#include "support/TestSupport.h"

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "kit/platform/ZuvaFileContents.h"

namespace zuva::test {

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuva-test.XXXXXX").string();
    // mkdtemp makes the folder and writes its real name over the X's in `pattern`, so the path is
    // taken from there afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

ScopedEnvironment::ScopedEnvironment(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    // A variable that was not set leaves previous_ empty, and the destructor then unsets it again
    // instead of leaving it set to an empty string.
    if (const char* old = std::getenv(name_.c_str())) previous_ = old;
    if (value)
        setenv(name_.c_str(), value->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

ScopedEnvironment::~ScopedEnvironment() {
    if (previous_)
        setenv(name_.c_str(), previous_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

// The folder must exist before the four variables, whose values come from its path. The data,
// config and cache folders are only named here, not created.
ScopedHome::ScopedHome()
    : home_("HOME", folder_.path().string()), data_("XDG_DATA_HOME", (folder_.path() / "data").string()),
      config_("XDG_CONFIG_HOME", (folder_.path() / "config").string()),
      cache_("XDG_CACHE_HOME", (folder_.path() / "cache").string()) {}

ScopedLocale::ScopedLocale(std::initializer_list<const char*> names) {
    // A null name only asks for the current locale. The answer is kept before the loop, since
    // later setlocale calls may overwrite the text it points to.
    if (const char* current = std::setlocale(LC_ALL, nullptr)) previous_ = current;
    // The first name this system knows wins. When it knows none, the locale stays unchanged, as a
    // failed setlocale alters nothing.
    for (const char* name : names) {
        if (std::setlocale(LC_ALL, name)) {
            active_ = true;
            return;
        }
    }
}

ScopedLocale::~ScopedLocale() {
    std::setlocale(LC_ALL, previous_.empty() ? "C" : previous_.c_str());
}

void writeFile(const std::filesystem::path& path, std::string_view contents) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

bool someoneWaitsForTheLockOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    // /proc/locks writes a file as major:minor:inode and marks a waiting entry with "->". The
    // colon and the space keep whole numbers apart: ":123 " does not match inode 1234.
    const std::string inode = ":" + std::to_string(status.st_ino) + " ";
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
        if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) return true;
    return false;
}

std::size_t threadCount() {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator()));
}

// Threads may take a moment to come or go, so this looks again every millisecond for up to five
// seconds. It returns the last count either way, and the caller must still compare it.
std::size_t threadCountOnceItIs(std::size_t expected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::size_t seen = threadCount();
    while (seen != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        seen = threadCount();
    }
    return seen;
}

int exitStatusInAChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    // _exit leaves without running the exit handlers and static destructors the child inherited
    // from the test program. Only the low eight bits of the body's result arrive: 256 is seen as
    // 0.
    if (pid == 0) ::_exit(body());
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) throw std::runtime_error("the child did not exit");
    return WEXITSTATUS(status);
}

std::optional<int> exitStatusInACgroupOfOneCPU(const std::function<int()>& body, std::string& skipped) {
    namespace fs = std::filesystem;
    const fs::path root = "/sys/fs/cgroup";
    const std::string controllers = ZuvaFileContents::read(root / "cgroup.controllers").value_or("");
    const bool v2 = controllers.find("cpu") != std::string::npos;
    const fs::path hierarchy = v2 ? root : root / "cpu";
    const fs::path parent = hierarchy / ("zuva-test-" + std::to_string(::getpid()));
    const fs::path child = parent / "job";
    std::error_code error;
    if (!fs::create_directory(parent, error)) {
        skipped = "this machine lets the tests make no cgroup under " + hierarchy.string() + ": " + error.message();
        return std::nullopt;
    }
    // Declared before the inner cgroup is made, so every later return or throw cleans up. The
    // inner one goes first, since a cgroup with children cannot be removed; its process has ended
    // by then, because exitStatusInAChild waits for it.
    struct Removed {
        fs::path parent, child;
        ~Removed() {
            std::error_code ignored;
            fs::remove(child, ignored);
            fs::remove(parent, ignored);
        }
    } removed{parent, child};
    // In v2 the parent must pass the cpu controller on before the inner cgroup has a cpu.max to
    // write.
    if (v2) std::ofstream(parent / "cgroup.subtree_control") << "+cpu\n";
    if (!fs::create_directory(child, error)) throw std::runtime_error("cannot make " + child.string());
    if (v2) {
        // Quota, then period, in microseconds: 100000 of running time in each 100000 is one CPU's
        // worth.
        std::ofstream(child / "cpu.max") << "100000 100000\n";
    } else {
        std::ofstream(child / "cpu.cfs_period_us") << "100000\n";
        std::ofstream(child / "cpu.cfs_quota_us") << "100000\n";
    }
    // A status no body returns: the child could not join.
    constexpr int notJoined = 125;
    const int status = exitStatusInAChild([&] {
        std::ofstream procs(child / "cgroup.procs");
        // getpid runs in the forked child, so the child joins and the test program stays outside.
        // The flush makes a refusal by the kernel show in the stream before the body is started.
        procs << ::getpid() << "\n" << std::flush;
        return procs ? body() : notJoined;
    });
    if (status == notJoined) {
        skipped = "this machine lets no process join the cgroup made under " + hierarchy.string();
        return std::nullopt;
    }
    return status;
}

// An absolute `relative` would replace the fixtures folder altogether, as the path operator does.
std::filesystem::path fixturePath(const std::string& relative) {
    return std::filesystem::path(ZUVA_TEST_FIXTURES_DIR) / relative;
}

std::filesystem::path binaryFolder() {
    return ZUVA_BIN_DIR;
}
std::filesystem::path builtResourcesFolder() {
    return ZUVA_BUILD_RESOURCES_DIR;
}

}  // namespace zuva::test
