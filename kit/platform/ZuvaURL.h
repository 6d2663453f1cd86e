#pragma once
// A small URL type with the component and query rules of the desktop platform: query values percent-encoded
// with space as %20, "+" left literal when decoding, reserved characters (& = + / ? # and so on) encoded in
// names and values.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zuva {

struct ZuvaURLQueryItem {
    std::string name;
    std::optional<std::string> value;  // none for "?flag"
    bool operator==(const ZuvaURLQueryItem&) const = default;
};

struct ZuvaURL {
    std::string scheme;  // lower-cased
    std::string user;
    std::string password;
    std::string host;  // as written (IPv6 without brackets), percent-decoded
    std::optional<int> port;
    std::string path;                     // percent-decoded
    std::optional<std::string> query;     // raw, without "?"
    std::optional<std::string> fragment;  // raw, without "#"

    // Parses an absolute URL ("scheme:..."); none when there is no valid scheme or the authority does not
    // follow RFC 3986: user information, then a bracketed IPv6 address or a name (IPv4 dotted quads included)
    // of unreserved characters, sub-delimiters and well-formed escapes that decode to no delimiter or control
    // character, then a port of digits up to 65535.
    static std::optional<ZuvaURL> parse(std::string_view text);
    std::string string() const;

    std::vector<ZuvaURLQueryItem> queryItems() const;
    std::optional<std::string> queryValue(std::string_view name) const;  // first item with that name
    void setQueryItems(const std::vector<ZuvaURLQueryItem>& items);

    bool isFileURL() const { return scheme == "file"; }
    bool isHTTP() const { return scheme == "http" || scheme == "https"; }

    static ZuvaURL fileURL(const std::filesystem::path& path);
    // "~" (or "~name", another user's home) expanded, relative paths made absolute against the current
    // folder, "." and ".." removed.
    static std::filesystem::path standardizedPath(std::string_view path);
    static std::string expandingTilde(std::string_view path);

    static std::string percentEncodeQueryComponent(std::string_view text);
    static std::string percentEncodePath(std::string_view text);
    static std::string percentDecode(std::string_view text);  // "+" stays "+"; bad escapes are kept as they are
    // Every "%" starts two hex digits, as RFC 3986 has it.
    static bool hasWellFormedEscapes(std::string_view text);
};

}  // namespace zuva
