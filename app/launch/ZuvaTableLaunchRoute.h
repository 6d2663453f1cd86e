#pragma once
// What a start-up or handed-over argument asks for: a `file:` URL or a path opens that file (relative paths
// against the sender's working folder; an existing file wins over a name that merely looks like a URL); other
// text with a URL scheme is a studio link, or nothing when it is not one of ours. Arguments and folders are the
// bytes the system gave the program: a path is opened with exactly those bytes, UTF-8 or not.
#include <QUrl>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/studio/SheetURLCommand.h"

namespace zuva {

struct ZuvaTableLaunchRoute {
    std::variant<std::filesystem::path, SheetURLCommand> target;

    bool opensFile() const { return std::holds_alternative<std::filesystem::path>(target); }
    const std::filesystem::path& file() const { return std::get<std::filesystem::path>(target); }
    const SheetURLCommand& command() const { return std::get<SheetURLCommand>(target); }

    // None for text that is neither a file nor a studio link, and for what cannot name a file: a file URL that
    // `localFile` refuses, text holding a NUL.
    static std::optional<ZuvaTableLaunchRoute> route(std::string_view argument, std::string_view workingFolder);
    // Every argument in order, the dropped ones left out.
    static std::vector<ZuvaTableLaunchRoute> routeAll(const std::vector<std::string>& arguments,
                                                      std::string_view workingFolder);

    // The file a URL names on this machine: a file URL with an absolute path free of NUL and no host other than
    // "localhost". None for any other URL (a file URL naming another host would otherwise read as a local path).
    // The path's percent-encoded bytes are taken as they are, UTF-8 or not. Dropped files follow the same rule.
    static std::optional<std::filesystem::path> localFile(const QUrl& url);
};

}  // namespace zuva
