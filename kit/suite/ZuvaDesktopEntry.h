#pragma once
// The few keys of an XDG desktop entry the suite needs to start a sibling app, read by the desktop-entry
// rules: the [Desktop Entry] group only, unlocalised keys, the string escapes (\s \n \t \r \\). The Exec line
// becomes a program and its arguments without any shell: arguments split at blanks, double quotes with
// \" \` \$ \\ inside, the file and URL field codes dropped (no files are handed over), %% as %, %c as the
// Name, %k as the entry's own path, %i as "--icon" and the Icon; an unknown field code makes the line invalid.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zuva {

struct ZuvaDesktopEntry {
    std::filesystem::path path;
    std::optional<std::string> name;
    std::optional<std::string> icon;
    std::optional<std::string> exec;

    // None when the file cannot be read.
    static std::optional<ZuvaDesktopEntry> read(const std::filesystem::path& path);
    static ZuvaDesktopEntry parse(std::string_view text, std::filesystem::path path = {});

    // The Exec line as words, the program first; none without Exec or when it is malformed or empty, or when a
    // word holds a NUL byte (where the program would see its argument end).
    std::optional<std::vector<std::string>> commandLine() const;
    // The program of the Exec line: as written when it holds a "/", else the first executable file of that
    // name in the system folders and along PATH; none when there is no such file.
    std::optional<std::filesystem::path> program() const;
};

}  // namespace zuva
