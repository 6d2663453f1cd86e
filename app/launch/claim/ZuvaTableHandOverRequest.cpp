#include "app/launch/claim/ZuvaTableHandOverRequest.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace zuva {
namespace {

// Options QGuiApplication, QApplication and the xcb platform take from the command line: with a value, and alone.
constexpr std::array<std::string_view, 16> qtOptionsWithValue{
    "platform", "platformpluginpath", "platformtheme", "plugin",      "qwindowgeometry",
    "geometry", "qwindowtitle",       "title",         "qwindowicon", "icon",
    "session",  "qmljsdebugger",      "style",         "stylesheet",  "display",
    "name"};
constexpr std::array<std::string_view, 5> qtFlags{"reverse", "widgetcount", "testability", "qdevel", "qdebug"};

std::string currentFolder() {
    std::string folder(256, '\0');
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) return {};
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    return folder;
}

}  // namespace

ZuvaTableHandOverRequest ZuvaTableHandOverRequest::ofThisProcess(int argc, char** argv) {
    ZuvaTableHandOverRequest request;
    request.workingFolder = currentFolder();
    if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN")) request.activationToken = token;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        std::string_view option = argument;
        if (option.starts_with("--")) option.remove_prefix(1);
        if (option.size() > 1 && option.front() == '-') {
            option.remove_prefix(1);
            const auto equals = option.find('=');
            const std::string_view name = option.substr(0, equals);
            const bool withValue =
                std::find(qtOptionsWithValue.begin(), qtOptionsWithValue.end(), name) != qtOptionsWithValue.end();
            if (withValue && equals == std::string_view::npos && i + 1 < argc) {
                ++i;  // and its value
                continue;
            }
            if (withValue || std::find(qtFlags.begin(), qtFlags.end(), option) != qtFlags.end()) continue;
        }
        request.arguments.emplace_back(argument);
    }
    return request;
}

std::string ZuvaTableHandOverRequest::encode() const {
    const nlohmann::json object{{"cwd", workingFolder}, {"args", arguments}, {"token", activationToken}};
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}

}  // namespace zuva
