#pragma once
// The studio's own links: zuvatable://open?path=<file>, zuvatable://sql?query=<SQL> and zuvatable://new.
// The app's link handler and the single-instance hand-over parse every non-file URL with `parse`; the values
// are data that other programs chose (the file to open, the query to run) and are passed on untouched.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zuva {

struct SheetURLCommand {
    struct OpenFile {
        std::string path;
        bool operator==(const OpenFile&) const = default;
    };
    struct RunSQL {
        std::string query;
        bool operator==(const RunSQL&) const = default;
    };
    struct NewBlank {
        bool operator==(const NewBlank&) const = default;
    };

    std::variant<OpenFile, RunSQL, NewBlank> value;

    static SheetURLCommand openFile(std::string path) { return {OpenFile{std::move(path)}}; }
    static SheetURLCommand runSQL(std::string query) { return {RunSQL{std::move(query)}}; }
    static SheetURLCommand newBlank() { return {NewBlank{}}; }

    // Scheme, host and item names compare lower-cased; values are percent-decoded ("+" stays "+").
    // An item named twice takes its last value. A value whose bytes are not UTF-8 counts as absent. A link with
    // a broken escape or an escaped NUL has no items. None for any other scheme or host, a URL without a host,
    // or a missing or empty value.
    static std::optional<SheetURLCommand> parse(std::string_view url);

    bool operator==(const SheetURLCommand&) const = default;
};

}  // namespace zuva
