#include "core/studio/SheetURLCommand.h"

#include <map>

#include "kit/platform/ZuvaURL.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

constexpr std::string_view scheme = "zuvatable";

// Item name (lower-cased) → decoded value; items without "=" are skipped and a later item replaces an
// earlier one of the same name. A link that RFC 3986 cannot split (a broken escape anywhere, or an escaped NUL,
// which would end the value early wherever it is read as a C string) has no items.
std::map<std::string, std::string> queryValues(std::string_view text, const ZuvaURL& url) {
    std::map<std::string, std::string> values;
    if (!ZuvaURL::hasWellFormedEscapes(text)) return values;
    for (auto& item : url.queryItems()) {
        if (item.name.find('\0') != std::string::npos || (item.value && item.value->find('\0') != std::string::npos))
            return {};
        if (item.value) values[ZuvaUnicode::lowercased(item.name)] = std::move(*item.value);
    }
    return values;
}

std::optional<std::string> nonEmptyValue(const std::map<std::string, std::string>& values, const char* name) {
    const auto found = values.find(name);
    if (found == values.end() || found->second.empty()) return std::nullopt;
    // Bytes that are not UTF-8 cannot name a file or form a query the studio could show.
    if (!ZuvaUnicode::isValidUTF8(found->second)) return std::nullopt;
    return found->second;
}

}  // namespace

std::optional<SheetURLCommand> SheetURLCommand::parse(std::string_view text) {
    const std::optional<ZuvaURL> url = ZuvaURL::parse(text);
    if (!url || url->scheme != scheme) return std::nullopt;  // the parser lower-cases the scheme
    const std::string host = ZuvaUnicode::lowercased(url->host);
    if (host == "new") return newBlank();
    if (host != "open" && host != "sql") return std::nullopt;
    const auto values = queryValues(text, *url);
    if (host == "open") {
        if (auto path = nonEmptyValue(values, "path")) return openFile(std::move(*path));
        return std::nullopt;
    }
    if (auto query = nonEmptyValue(values, "query")) return runSQL(std::move(*query));
    return std::nullopt;
}

}  // namespace zuva
