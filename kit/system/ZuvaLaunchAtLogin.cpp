/*
 * Turns start at login on and off by writing or deleting one autostart desktop entry, and reads
 * the state back from that same file. No state is kept in memory, so each call goes by what is on
 * disk, including changes made by other programs.
 */
#include "kit/system/ZuvaLaunchAtLogin.h"

#include "kit/platform/ZuvaAtomicFile.h"
#include "kit/platform/ZuvaBundle.h"
#include "kit/platform/ZuvaFileContents.h"
#include "kit/platform/ZuvaFolders.h"
#include "kit/platform/ZuvaUnicode.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

namespace zuva {
namespace {

std::filesystem::path entryPath() {
    return ZuvaFolders::configHome() / "autostart" / (ZuvaBundle::main().identifier + ".desktop");
}

// The program as one quoted argument of an Exec key: the quoting rules of desktop entries, then the
// escaping of their string values. None for a path no entry can carry.
std::optional<std::string> quotedExec(const std::string& program) {
    std::string quoted = "\"";
    for (const char c : program) {
        // A line break would end the Exec line and begin another, so control characters are
        // refused rather than escaped.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        // A lone percent sign starts a field code in Exec, so 50% is written as 50%%.
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string escaped;
    for (const char c : quoted) {
        // This second layer is the first one a reader undoes: a dollar sign is \$ after the loop
        // above and \\$ after this one, and a single backslash ends up as four.
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace

bool ZuvaLaunchAtLogin::isEnabled() {
    // Read as desktop entries are: a FIFO or a device in its place never stalls the settings sheet.
    const auto text = ZuvaFileContents::read(entryPath(), ZuvaFileContents::recordLimit);
    if (!text) return false;
    std::istringstream file(*text);
    bool inMainGroup = false;
    std::string line;
    while (std::getline(file, line)) {
        const auto text = ZuvaUnicode::trimmed(line);
        if (text.empty() || text.front() == '#') continue;
        if (text.front() == '[') {
            inMainGroup = text == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        const auto equals = text.find('=');
        if (equals == std::string::npos) continue;
        const auto key = ZuvaUnicode::trimmed(std::string_view(text).substr(0, equals));
        const auto value = ZuvaUnicode::trimmed(std::string_view(text).substr(equals + 1));
        if (key == "Hidden" && value == "true") return false;
        if (key == "X-GNOME-Autostart-enabled" && value == "false") return false;
    }
    return true;
}

bool ZuvaLaunchAtLogin::setEnabled(bool enabled) {
    const auto path = entryPath();
    std::error_code error;
    if (!enabled) {
        // A file that is not there sets no error, so turning off twice succeeds both times.
        std::filesystem::remove(path, error);
        return !error;
    }
    const auto& bundle = ZuvaBundle::main();
    const auto exec = quotedExec(ZuvaBundle::executablePath().string());
    // Leaving before the write keeps an existing entry as it was.
    if (!exec) return false;
    std::ostringstream entry;
    // The new text has neither of the keys isEnabled looks for, so switching on also drops an
    // earlier Hidden=true.
    entry << "[Desktop Entry]\n"
          << "Type=Application\n"
          << "Name=" << bundle.name << "\n"
          << "Exec=" << *exec << "\n";
    try {
        ZuvaAtomicFile::write(path, entry.str());
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace zuva
