#include "support/TestSupport.h"

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace zuva::test {

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuva-test.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

ScopedEnvironment::ScopedEnvironment(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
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

ScopedHome::ScopedHome()
    : home_("HOME", folder_.path().string()), data_("XDG_DATA_HOME", (folder_.path() / "data").string()),
      config_("XDG_CONFIG_HOME", (folder_.path() / "config").string()),
      cache_("XDG_CACHE_HOME", (folder_.path() / "cache").string()) {}

ScopedLocale::ScopedLocale(std::initializer_list<const char*> names) {
    if (const char* current = std::setlocale(LC_ALL, nullptr)) previous_ = current;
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
    const std::string inode = ":" + std::to_string(status.st_ino) + " ";
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
        if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) return true;
    return false;
}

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
