/*
 * Answers where a sibling app is and whether it runs, starts it, and makes this process findable
 * in the same way. Installation is judged by the desktop entry, which also leads to the program's
 * path. Running is judged first by names on the session bus, then by this user's processes under
 * /proc. launch() chains these: activate through the bus, accept a running process, and start the
 * installed entry last. ZuvaSuiteAppRegistration is the other side, owning the bus name that a
 * sibling's search looks for.
 */
#include "kit/suite/ZuvaSuitePresence.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/platform/ZuvaFolders.h"
#include "kit/platform/ZuvaMainQueue.h"
#include "kit/platform/ZuvaSessionBus.h"
#include "kit/platform/ZuvaSessionBusThread.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/process/ZuvaBinaryLocator.h"
#include "kit/process/ZuvaProcessRunner.h"
#include "kit/suite/ZuvaDesktopEntry.h"

namespace zuva {
namespace {

constexpr std::string_view defaultDataDirs = "/usr/local/share:/usr/share";

std::vector<std::filesystem::path> applicationFolders() {
    // The user's own folder comes first, so an entry there hides one of the same name in the
    // system folders.
    std::vector<std::filesystem::path> folders{ZuvaFolders::dataHome() / "applications"};
    const char* variable = std::getenv("XDG_DATA_DIRS");
    // An empty variable counts as unset. One holding just relative entries does not bring the
    // default back.
    std::string_view dirs = variable && *variable ? std::string_view(variable) : defaultDataDirs;
    for (;;) {
        // "/a::b:/c" gives /a and /c: the empty piece and the relative b are skipped. Without a
        // further colon, substr takes the rest and the loop ends.
        const auto colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        // The base-directory rules ignore relative entries.
        if (!dir.empty() && dir.front() == '/') folders.push_back(std::filesystem::path(dir) / "applications");
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return folders;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return ZuvaUnicode::caseFolded(a) == ZuvaUnicode::caseFolded(b);
}

std::optional<std::string> busNameOf(ZuvaSuiteApp app, ZuvaSessionBus& bus) {
    const auto names = bus.listNames();
    if (!names) return std::nullopt;
    const std::string wanted = bundleIdentifier(app);
    // Names beginning with ':' are the connection ids the bus hands out, not app names. The name
    // is returned as the bus spells it, since bus names are case-sensitive although this match is
    // not.
    for (const auto& name : *names)
        if (!name.empty() && name.front() != ':' && sameIgnoringCase(name, wanted)) return name;
    return std::nullopt;
}

std::optional<std::filesystem::path> installedProgram(ZuvaSuiteApp app) {
    const auto entryPath = installedURL(app);
    if (!entryPath) return std::nullopt;
    const auto entry = ZuvaDesktopEntry::read(*entryPath);
    return entry ? entry->program() : std::nullopt;
}

// The executables of this user's processes, as /proc shows them.
std::vector<std::filesystem::path> ownExecutables() {
    std::vector<std::filesystem::path> result;
    std::error_code error;
    const uid_t user = ::getuid();
    // An error while stepping through /proc ends the walk, and what was found so far is still
    // returned.
    for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        int pid = 0;
        // Entries such as "self" or "meminfo" do not start with a number and are skipped.
        if (std::from_chars(name.data(), name.data() + name.size(), pid).ec != std::errc() || pid <= 0) continue;
        struct stat info {};
        // A process may end between the listing and this call; it is then skipped like another
        // user's.
        if (::stat(it->path().c_str(), &info) != 0 || info.st_uid != user) continue;
        std::error_code linkError;
        std::string executable = std::filesystem::read_symlink(it->path() / "exe", linkError).string();
        if (linkError || executable.empty()) continue;
        // A program replaced on disk while running shows with this suffix.
        constexpr std::string_view deleted = " (deleted)";
        // "/opt/x/app (deleted)" becomes "/opt/x/app", so an app updated while running still
        // matches its installed path.
        if (executable.ends_with(deleted)) executable.resize(executable.size() - deleted.size());
        result.emplace_back(std::move(executable));
    }
    return result;
}

bool runsAsProcess(ZuvaSuiteApp app) {
    const auto cliNames = cliBinaryNames(app);
    std::optional<std::filesystem::path> program = installedProgram(app);
    if (program) {
        std::error_code error;
        // The links in /proc show resolved paths, so an Exec that goes through a symbolic link
        // would not match unresolved. If resolving fails, the file name test alone remains.
        auto canonical = std::filesystem::canonical(*program, error);
        program = error ? std::nullopt : std::optional(canonical);
    }
    const std::string raw(rawValue(app));
    for (const auto& executable : ownExecutables()) {
        const std::string fileName = executable.filename().string();
        // This comes before both matches, so a command-line name rules a process out even when its
        // path is the installed program.
        if (std::find(cliNames.begin(), cliNames.end(), fileName) != cliNames.end()) continue;
        if ((program && executable == *program) || sameIgnoringCase(fileName, raw)) return true;
    }
    return false;
}

bool startInstalled(ZuvaSuiteApp app) {
    const auto entryPath = installedURL(app);
    if (!entryPath) return false;
    const auto entry = ZuvaDesktopEntry::read(*entryPath);
    if (!entry) return false;
    const auto arguments = entry->commandLine();
    const auto program = entry->program();
    if (!arguments || !program) return false;
    try {
        // The first word of the command line is the program itself, which is passed separately.
        // This relies on a returned command line having at least one word.
        ZuvaProcessRunner::startDetached(*program, {arguments->begin() + 1, arguments->end()});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::optional<std::filesystem::path> installedURL(ZuvaSuiteApp app) {
    const std::string fileName = bundleIdentifier(app) + ".desktop";
    for (const auto& folder : applicationFolders()) {
        std::error_code error;
        const auto candidate = folder / fileName;
        // A folder that cannot be examined counts as not holding the entry, and the search goes
        // on.
        if (std::filesystem::exists(candidate, error)) return candidate;
    }
    return std::nullopt;
}

bool isInstalled(ZuvaSuiteApp app) {
    return installedURL(app).has_value();
}

bool isRunning(ZuvaSuiteApp app) {
    // Without a bus, or without the name on it, the process scan still decides.
    if (auto bus = ZuvaSessionBus::connect(); bus && busNameOf(app, *bus)) return true;
    return runsAsProcess(app);
}

// True means the app runs or was started, not that its window came forward. `activates` matters
// just for an app found on the bus.
bool launch(ZuvaSuiteApp app, bool activates) {
    if (auto bus = ZuvaSessionBus::connect()) {
        if (const auto name = busNameOf(app, *bus)) {
            if (activates) bus->activateApplication(*name);
            return true;
        }
    }
    // Must stay ahead of startInstalled, or an app running without a bus name would be started a
    // second time.
    if (runsAsProcess(app)) return true;
    return startInstalled(app);
}

std::optional<std::filesystem::path> cliExecutableURL(ZuvaSuiteApp app,
                                                      const std::vector<std::string>& extraSearchDirectories) {
    const auto names = cliBinaryNames(app);
    std::vector<std::filesystem::path> folders(extraSearchDirectories.begin(), extraSearchDirectories.end());
    // The installed app's own folder stands for the bundle's program folders.
    if (const auto program = installedProgram(app)) folders.push_back(program->parent_path());
    folders.push_back(ZuvaFolders::home() / ".local" / "bin");
    // With folders A, B and names x, y the order is A/x, A/y, B/x, B/y.
    for (const auto& folder : folders)
        for (const auto& name : names)
            if (ZuvaBinaryLocator::isExecutableFile(folder / name)) return folder / name;
    for (const auto& name : names)
        if (auto found = ZuvaBinaryLocator::locate(name)) return found;
    return std::nullopt;
}

bool isCLIAvailable(ZuvaSuiteApp app) {
    return cliExecutableURL(app).has_value();
}

std::unique_ptr<ZuvaSuiteAppRegistration> ZuvaSuiteAppRegistration::make(ZuvaSuiteApp app,
                                                                         std::function<void()> onActivate) {
    auto bus = ZuvaSessionBusThread::start();
    if (!bus) return nullptr;
    const std::string name = bundleIdentifier(app);
    bool registered = false;
    std::unique_ptr<ZuvaSessionBus::Slot> exported;
    // The lambda fills locals by reference that are read right after, so perform() has to finish
    // running it before it returns.
    bus->perform([&](ZuvaSessionBus& connection) {
        // The object first, so that whoever sees the name can activate it at once.
        exported = connection.exportApplication(ZuvaSessionBus::applicationObjectPath(name),
                                                [onActivate] { ZuvaMainQueue::post(onActivate); });
        registered = exported && connection.requestName(name);
        // Dropped here, still on the bus thread, rather than when make() returns on the caller's
        // thread.
        if (!registered) exported.reset();
    });
    if (!registered) return nullptr;
    std::unique_ptr<ZuvaSuiteAppRegistration> registration(new ZuvaSuiteAppRegistration());
    registration->exported_ = std::move(exported);
    registration->bus_ = std::move(bus);
    return registration;
}

ZuvaSuiteAppRegistration::~ZuvaSuiteAppRegistration() {
    // bus_ is still alive in the destructor's body, so the slot can go on its own thread; by the
    // time the members are destroyed exported_ is empty.
    if (bus_) bus_->perform([this](ZuvaSessionBus&) { exported_.reset(); });
}

}  // namespace zuva
