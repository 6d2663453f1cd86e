/*
 * Turns a start's folder, arguments and activation token into one line of JSON and back.
 * ofThisProcess() fills the request, refusal() encodes it once to measure it, and encode() and
 * decode() mirror each other through bytesValue() and bytesOf(). An unreadable folder travels as
 * an empty string, which refusal() objects to only when a relative name depends on it.
 */
#include "app/launch/claim/ZuvaTableHandOverRequest.h"

#include "app/launch/claim/ZuvaTableInstanceClaim.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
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
        // The size doubles, 256 to 512 and so on, until the path and its NUL fit; another error
        // gives an empty folder.
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    return folder;
}

// JSON holds text only as UTF-8: other bytes (a file name in another encoding) go as the array of their values,
// so that the studio opens the very file the user named.
nlohmann::json bytesValue(const std::string& bytes) {
    // Parentheses matter: with braces the library may build a one-element array instead of a
    // string.
    nlohmann::json text(bytes);
    // The dump is run only for its check: it throws type_error when the string is not valid UTF-8.
    try {
        (void)text.dump();
        return text;
    } catch (const nlohmann::json::type_error&) {
        nlohmann::json values = nlohmann::json::array();
        // Without the cast, 0xE9 would be stored as -23 where char is signed, and bytesOf()
        // refuses negative numbers; with it, 233 is stored.
        for (const char byte : bytes) values.push_back(static_cast<unsigned char>(byte));
        return values;
    }
}

std::optional<std::string> bytesOf(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (!value.is_array()) return std::nullopt;
    std::string bytes;
    for (const auto& byte : value) {
        // One element that is negative, fractional, not a number or above 255 refuses the whole
        // value, so no name arrives altered.
        if (!byte.is_number_unsigned() || byte.get<std::uint64_t>() > 0xFF) return std::nullopt;
        bytes.push_back(static_cast<char>(byte.get<std::uint64_t>()));
    }
    return bytes;
}

}  // namespace

ZuvaTableHandOverRequest ZuvaTableHandOverRequest::ofThisProcess(int argc, char** argv) {
    ZuvaTableHandOverRequest request;
    request.workingFolder = currentFolder();
    if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN")) request.activationToken = token;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        std::string_view option = argument;
        // Removing one dash makes "--style" and "-style" the same option. A lone "-" or "--" fails
        // the size test below and stays an argument.
        if (option.starts_with("--")) option.remove_prefix(1);
        if (option.size() > 1 && option.front() == '-') {
            option.remove_prefix(1);
            const auto equals = option.find('=');
            const std::string_view name = option.substr(0, equals);
            const bool withValue =
                std::find(qtOptionsWithValue.begin(), qtOptionsWithValue.end(), name) != qtOptionsWithValue.end();
            // "-platform xcb" skips two arguments, "-platform=xcb" only itself; a final
            // "-platform" without a value is dropped by the test below.
            if (withValue && equals == std::string_view::npos && i + 1 < argc) {
                ++i;  // and its value
                continue;
            }
            // Flags are compared with the whole option, so "-reverse" is dropped but "-reverse=1"
            // is kept.
            if (withValue || std::find(qtFlags.begin(), qtFlags.end(), option) != qtFlags.end()) continue;
        }
        request.arguments.emplace_back(argument);
    }
    return request;
}

bool ZuvaTableHandOverRequest::startsWithScheme(std::string_view text) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (text.empty() || !letter(text.front())) return false;
    // "file:/a" is true at its colon, while "a/b:c" is false because the slash comes first.
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':') return true;
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '.' && c != '-') return false;
    }
    return false;
}

std::optional<std::string> ZuvaTableHandOverRequest::refusal() const {
    constexpr std::size_t limit = ZuvaTableInstanceClaim::messageLimit;
    // The size includes the line feed. It is rounded up for the message, so 262145 bytes reads as
    // 257 KiB, not as the limit itself.
    if (const std::size_t size = encode().size(); size > limit)
        return "the arguments are too long to hand over (" + std::to_string((size + 1023) / 1024) + " KiB; at most " +
               std::to_string(limit / 1024) + " KiB).";
    if (workingFolder.empty())
        for (const std::string& argument : arguments)
            if (!argument.empty() && argument.front() != '/' && !startsWithScheme(argument))
                return "the current folder cannot be read (was it deleted?), so \"" + argument +
                       "\" cannot be found; name the file by its full path.";
    return std::nullopt;
}

std::string ZuvaTableHandOverRequest::encode() const {
    nlohmann::json args = nlohmann::json::array();
    for (const std::string& argument : arguments) args.push_back(bytesValue(argument));
    const nlohmann::json object{
        {"cwd", bytesValue(workingFolder)}, {"args", std::move(args)}, {"token", activationToken}};
    // Folder and arguments are already valid here, so replacement can touch only the token; a
    // strict dump would throw on it. Line feeds inside strings are escaped, which leaves the last
    // one as the sole end mark.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}

std::optional<ZuvaTableHandOverRequest> ZuvaTableHandOverRequest::decode(std::string_view message) {
    // With exceptions off, malformed text gives a discarded value, which is_object() rejects.
    const nlohmann::json object = nlohmann::json::parse(message, nullptr, false);
    // contains() must come first: operator[] on a const object requires the key to exist.
    if (!object.is_object() || !object.contains("cwd") || !object.contains("args") || !object["args"].is_array())
        return std::nullopt;
    ZuvaTableHandOverRequest request;
    if (auto folder = bytesOf(object["cwd"]))
        request.workingFolder = std::move(*folder);
    else
        return std::nullopt;
    for (const auto& value : object["args"]) {
        auto argument = bytesOf(value);
        if (!argument) return std::nullopt;
        request.arguments.push_back(std::move(*argument));
    }
    // The token is optional: missing or of another type, it stays empty and the request still
    // counts.
    if (const auto token = object.find("token"); token != object.end() && token->is_string())
        request.activationToken = token->get<std::string>();
    return request;
}

}  // namespace zuva
