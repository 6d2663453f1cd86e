/*
 * Describes the running program in one process-wide object, built on first use from compiled-in
 * values and a search for the resources folder. Replacing it assigns into that same object, so
 * references handed out earlier then show the new values. The mutex covers creation and
 * replacement but not reads through a reference, which is why a replacement belongs before other
 * threads start reading.
 */
#include "kit/platform/ZuvaBundle.h"

#include "kit/platform/ZuvaUnicode.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>

namespace zuva {
namespace {

std::filesystem::path findResources() {
    // An empty variable counts as unset; any other value is taken without checking that the folder
    // exists.
    if (const char* override = std::getenv("ZUVA_RESOURCES_DIR"); override && override[0]) return override;
    std::error_code error;
    const std::filesystem::path executable = ZuvaBundle::executablePath();
    // <prefix>/bin/program, or <prefix>/libexec/zuvatable/program.
    std::filesystem::path prefix = executable.parent_path().parent_path();
    // For /usr/bin/program the first candidate prefix is /usr; for /usr/libexec/zuvatable/program
    // it is /usr/libexec, then /usr. Without an executable path the loop is skipped, as the
    // candidates would be relative to the working directory.
    for (int level = 0; level < 2 && !executable.empty(); ++level, prefix = prefix.parent_path()) {
        const std::filesystem::path installed = prefix / "share" / "zuvatable";
        if (std::filesystem::is_directory(installed, error)) return installed;
    }
    // Run from the build tree: the source tree's resources.
    return ZuvaBundle::sourceResourcesFolder();
}

ZuvaBundle makeDefault() {
    ZuvaBundle bundle;
    bundle.name = ZUVA_APP_NAME;
    bundle.identifier = ZUVA_BUNDLE_IDENTIFIER;
    bundle.version = std::string(ZUVA_VERSION);
    bundle.build = std::string(ZUVA_BUILD_NUMBER);
    bundle.resourcesFolder = findResources();
    return bundle;
}

std::mutex& bundleMutex() {
    static std::mutex mutex;
    return mutex;
}

// Call with bundleMutex held. The first call runs the resources search, even when it comes from
// setMain.
ZuvaBundle& storage() {
    static ZuvaBundle bundle = makeDefault();
    return bundle;
}

}  // namespace

const ZuvaBundle& ZuvaBundle::main() {
    std::lock_guard lock(bundleMutex());
    return storage();
}

void ZuvaBundle::setMain(ZuvaBundle bundle) {
    std::lock_guard lock(bundleMutex());
    storage() = std::move(bundle);
}

std::filesystem::path ZuvaBundle::sourceResourcesFolder() {
    return ZUVA_SOURCE_RESOURCES_DIR;
}

std::filesystem::path ZuvaBundle::executablePath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

std::string ZuvaBundle::resolvedName(std::string_view fallback) const {
    if (auto trimmedName = ZuvaUnicode::trimmed(name); !trimmedName.empty()) return trimmedName;
    if (auto process = ZuvaUnicode::trimmed(program_invocation_short_name); !process.empty()) return process;
    return std::string(fallback);
}

}  // namespace zuva
