/*
 * Splits URL text into components, writes them back and turns file paths into file URLs. `parse`
 * cuts off scheme, fragment and query, gives the authority to `parseAuthority` and decodes the
 * path; `string` reverses this with a set of literal characters for each component. User,
 * password, host and path are held decoded, while query and fragment stay raw, so `queryItems` and
 * `setQueryItems` do their own decoding and encoding. `fileURL` builds on `standardizedPath`,
 * which in turn uses `expandingTilde`.
 */
#include "kit/platform/ZuvaURL.h"

#include <arpa/inet.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "kit/platform/ZuvaFolders.h"
#include "kit/platform/ZuvaNumbers.h"

namespace zuva {
namespace {

// ASCII only and independent of the locale, unlike std::isalpha; URL syntax is defined on ASCII
// letters.
bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// The home folder of the named user account; empty when there is no such account.
std::string homeOfUser(const std::string& name) {
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may give no suggestion (-1), hence the fallback size. A buffer too small for the
    // entry makes the lookup fail, which counts as no such account.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    // `pw_dir` points into `buffer`, so it is copied into the returned string before the buffer
    // goes away.
    return found->pw_dir;
}

// Returns 0 to 15, or -1 for anything but a hex digit; callers test for the negative value.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Works byte by byte, so a UTF-8 character becomes one escape per byte: "é" gives "%C3%A9". A "%"
// is escaped as well unless `alsoAllowed` holds it, so the text must not be encoded already.
std::string encode(std::string_view text, std::string_view alsoAllowed) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        if (isUnreserved(ch) || alsoAllowed.find(ch) != std::string_view::npos) {
            out.push_back(ch);
        } else {
            // Where char is signed, bytes past ASCII would be negative and give an index outside
            // `hex`.
            const auto c = static_cast<unsigned char>(ch);
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}

std::string lowercaseASCII(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool isSubDelimiter(char c) {
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// Unreserved characters, sub-delimiters, escapes and the characters in `alsoAllowed` (RFC 3986). Bytes past
// ASCII pass as the UTF-8 of an internationalised name (RFC 3987).
bool isComponent(std::string_view text, std::string_view alsoAllowed) {
    for (const char c : text)
        if (!isUnreserved(c) && !isSubDelimiter(c) && c != '%' && static_cast<unsigned char>(c) < 0x80 &&
            alsoAllowed.find(c) == std::string_view::npos)
            return false;
    // The loop lets every "%" through; this makes sure that each one starts a complete escape.
    return ZuvaURL::hasWellFormedEscapes(text);
}

// authority = [ userinfo "@" ] host [ ":" port ], host = "[" IPv6 "]" / IPv4 / reg-name (RFC 3986 3.2). A name
// whose escapes stand for a delimiter or a control character names no host and is refused, so that the host
// written back is the host read.
bool parseAuthority(std::string_view authority, ZuvaURL& url) {
    // Cuts at the first "@". A second one ends up in the host part, where it is refused, so
    // "a@b@c" does not parse.
    if (const std::size_t at = authority.find('@'); at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        if (!isComponent(userInfo, ":")) return false;
        authority = authority.substr(at + 1);
        // Only the first colon separates: "me:p:q" gives user "me" and password "p:q". The split
        // comes before decoding, so an escaped colon stays part of its value.
        const std::size_t separator = userInfo.find(':');
        url.user = ZuvaURL::percentDecode(userInfo.substr(0, separator));
        if (separator != std::string_view::npos) url.password = ZuvaURL::percentDecode(userInfo.substr(separator + 1));
    }
    std::string_view portText;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        // inet_pton needs a null-terminated string, which a view into the URL is not.
        const std::string literal(authority.substr(1, close - 1));
        in6_addr address{};
        // IPvFuture literals ("[v1.x]") have no address on any network this kit reaches.
        if (inet_pton(AF_INET6, literal.c_str(), &address) != 1) return false;
        // Kept without brackets; `string` adds them again for a host containing a colon.
        url.host = literal;
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return false;
            portText = after.substr(1);
        }
    } else {
        if (const std::size_t portColon = authority.find(':'); portColon != std::string_view::npos) {
            // Further colons stay in the port text and fail the digit check below, so an IPv6
            // address without brackets is refused.
            portText = authority.substr(portColon + 1);
            authority = authority.substr(0, portColon);
        }
        if (!isComponent(authority, "")) return false;
        url.host = ZuvaURL::percentDecode(authority);
        // The check above saw only the raw text. "a%2Fb" passes it but decodes to "a/b", which is
        // refused here.
        for (const char c : url.host) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F || std::string_view(":/?#[]@").find(c) != std::string_view::npos)
                return false;
        }
    }
    // An empty port, as in "host:", is accepted and leaves `port` unset.
    if (!portText.empty()) {
        // Checked before the conversion so that signs and other non-digits are refused here.
        if (!std::all_of(portText.begin(), portText.end(), isDigit)) return false;
        const auto port = ZuvaNumbers::parseInt64(portText);
        if (!port || *port > 65535) return false;
        url.port = static_cast<int>(*port);
    }
    return true;
}

}  // namespace

std::string ZuvaURL::percentEncodeQueryComponent(std::string_view text) {
    // Nothing beyond the unreserved characters stays literal: "a&b=c d" becomes "a%26b%3Dc%20d",
    // which cannot be mistaken for a separator in the query.
    return encode(text, "");
}

std::string ZuvaURL::percentEncodePath(std::string_view text) {
    // Slashes stay as separators, while "?", "#" and "%" are escaped, so a path cannot run into
    // the query or fragment: "/a b?c" becomes "/a%20b%3Fc".
    return encode(text, "/!$'()*,;:@&=+");
}

std::string ZuvaURL::percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Needs two more bytes after the "%". A short or malformed escape falls through and is
        // copied one character at a time: "%41%zz" gives "A%zz".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                // Skips the two digits, so decoded output is never decoded again: "%2541" gives
                // "%41", not "A".
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

bool ZuvaURL::hasWellFormedEscapes(std::string_view text) {
    // Resumes after the whole escape; a "%" too near the end or followed by anything but two hex
    // digits ends the scan with false.
    for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 3))
        if (at + 2 >= text.size() || hexValue(text[at + 1]) < 0 || hexValue(text[at + 2]) < 0) return false;
    return true;
}

std::optional<ZuvaURL> ZuvaURL::parse(std::string_view text) {
    // Scheme.
    std::size_t colon = text.find(':');
    // The scheme must be non-empty and start with a letter, so a plain path or "1a:b" gives none.
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(text[0])) return std::nullopt;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = text[i];
        if (!(isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.')) return std::nullopt;
    }
    // Raw spaces and control characters are refused anywhere in the text; they have to arrive
    // escaped. Bytes past ASCII pass.
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return std::nullopt;
    ZuvaURL url;
    url.scheme = lowercaseASCII(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);

    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
        url.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (rest.substr(0, 2) == "//") {
        rest = rest.substr(2);
        const std::size_t slash = rest.find('/');
        if (!parseAuthority(rest.substr(0, slash), url)) return std::nullopt;
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    }
    // Escapes in the path are not validated. A malformed one stays as literal text, and `string`
    // then escapes its percent sign: "%zz" is written "%25zz".
    url.path = percentDecode(rest);
    return url;
}

std::string ZuvaURL::string() const {
    std::string out = scheme + ":";
    const bool hasAuthority = !host.empty() || !user.empty() || port || scheme == "file" || isHTTP();
    if (hasAuthority) {
        out += "//";
        if (!user.empty()) {
            // The colon is not among the literal characters, so one inside the user name is
            // written as %3A and does not start the password.
            out += encode(user, "!$&'()*+,;=");
            if (!password.empty()) out += ":" + encode(password, "!$&'()*+,;=");
            out += "@";
        }
        // `parse` accepts a colon only in an IPv6 host, so a colon decides whether brackets are
        // needed.
        out += host.find(':') != std::string::npos ? "[" + host + "]" : encode(host, "!$&'()*+,;=");
        if (port) out += ":" + std::to_string(*port);
    }
    out += percentEncodePath(path);
    // Tests for presence, not content: an empty query still writes its "?", just as it was read.
    if (query) out += "?" + *query;
    if (fragment) out += "#" + *fragment;
    return out;
}

std::vector<ZuvaURLQueryItem> ZuvaURL::queryItems() const {
    std::vector<ZuvaURLQueryItem> items;
    // No query gives no items, whereas an empty one ("a:b?") gives a single item with an empty
    // name.
    if (!query) return items;
    std::string_view rest = *query;
    while (true) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const std::size_t equals = pair.find('=');
        ZuvaURLQueryItem item;
        item.name = percentDecode(pair.substr(0, equals));
        // "flag" leaves the value unset and "flag=" sets it to an empty string. Only the first
        // equals sign splits, so "a=b=c" has the value "b=c".
        if (equals != std::string_view::npos) item.value = percentDecode(pair.substr(equals + 1));
        items.push_back(std::move(item));
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return items;
}

// None means either that no item has the name or that the first such item has no value;
// `queryItems` tells the two apart.
std::optional<std::string> ZuvaURL::queryValue(std::string_view name) const {
    for (auto& item : queryItems())
        if (item.name == name) return item.value;
    return std::nullopt;
}

void ZuvaURL::setQueryItems(const std::vector<ZuvaURLQueryItem>& items) {
    if (items.empty()) {
        // Removes the query altogether, so `string` writes no "?".
        query.reset();
        return;
    }
    std::string text;
    for (const auto& item : items) {
        if (!text.empty()) text.push_back('&');
        text += percentEncodeQueryComponent(item.name);
        if (item.value) text += "=" + percentEncodeQueryComponent(*item.value);
    }
    query = std::move(text);
}

std::string ZuvaURL::expandingTilde(std::string_view path) {
    if (path == "~") return ZuvaFolders::home().string();
    if (path.substr(0, 2) == "~/") return (ZuvaFolders::home() / std::string(path.substr(2))).string();
    if (path.empty() || path.front() != '~') return std::string(path);
    // "~name" or "~name/...": that user's home folder; an unknown name stays as written.
    const std::size_t slash = path.find('/');
    // The length leaves out the tilde: in "~guest/x" the slash is at 6, so five characters from
    // position 1 give "guest".
    const std::string home =
        homeOfUser(std::string(path.substr(1, slash == std::string_view::npos ? slash : slash - 1)));
    if (home.empty()) return std::string(path);
    if (slash == std::string_view::npos) return home;
    // The slash is dropped from the remainder because joining a path with an absolute one would
    // discard the home folder.
    return (std::filesystem::path(home) / std::string(path.substr(slash + 1))).string();
}

std::filesystem::path ZuvaURL::standardizedPath(std::string_view path) {
    std::filesystem::path result(expandingTilde(path));
    // An empty path stays empty instead of turning into the current folder.
    if (result.empty()) return result;
    if (result.is_relative()) result = std::filesystem::current_path() / result;
    // Purely textual: "/a/b/../c" becomes "/a/c" even where b is a symbolic link, and nothing has
    // to exist on disk.
    result = result.lexically_normal();
    // Normalising can leave a trailing slash ("/a/b/.." gives "/a/"). It is stripped so that one
    // folder has one spelling; the root keeps its slash.
    std::string text = result.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

ZuvaURL ZuvaURL::fileURL(const std::filesystem::path& path) {
    ZuvaURL url;
    url.scheme = "file";
    url.path = standardizedPath(path.string()).string();
    return url;
}

}  // namespace zuva
