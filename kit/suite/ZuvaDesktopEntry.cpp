/*
 * Reads the name, icon and command of a desktop entry file and turns the command into an argument
 * list or a program path. Parsing keeps the first value of each key and undoes the string escapes.
 * commandLine() then splits the command into words, undoes the quoting and only afterwards expands
 * the field codes, so a name with spaces put in by a code stays within one argument. program()
 * looks only at the first argument. A malformed command gives no result at all rather than a
 * partial one.
 */
#include "kit/suite/ZuvaDesktopEntry.h"

#include <algorithm>

#include "kit/platform/ZuvaFileContents.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/process/ZuvaBinaryLocator.h"

namespace zuva {
namespace {

constexpr std::string_view mainGroup = "[Desktop Entry]";

// The escapes of string values: \s \n \t \r \\; any other backslash stays as written.
std::string unescapedValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[i + 1]) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            // Keeps only the backslash and skips the extra step below, so the next character is
            // handled as ordinary text: "\;" stays "\;".
            default: out += value[i]; continue;
        }
        ++i;
    }
    return out;
}

// Remembers whether any part was in quotes, because a quoted file code is kept as an empty
// argument while a bare one disappears.
struct ExecWord {
    std::string text;
    bool quoted = false;
};

// Splits the (already unescaped) Exec value into words; none for an unterminated quote.
std::optional<std::vector<ExecWord>> execWords(std::string_view exec) {
    std::vector<ExecWord> words;
    // Empty between words. It is separate from an empty text, so that "" in quotes still counts as
    // a word.
    std::optional<ExecWord> current;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == ' ' || c == '\t') {
            if (current) words.push_back(std::move(*current));
            current.reset();
            continue;
        }
        if (!current) current.emplace();
        if (c != '"') {
            current->text += c;
            continue;
        }
        // A quote does not end the word: "a b"c gives the single word a bc.
        current->quoted = true;
        bool closed = false;
        for (++i; i < exec.size(); ++i) {
            const char q = exec[i];
            if (q == '"') {
                closed = true;
                break;
            }
            if (q == '\\' && i + 1 < exec.size()) {
                const char next = exec[i + 1];
                // This is the second round of unescaping. Four backslashes in the file become two
                // in unescapedValue() and one here; before any other character the backslash is
                // kept.
                if (next == '"' || next == '`' || next == '$' || next == '\\') {
                    current->text += next;
                    ++i;
                    continue;
                }
            }
            current->text += q;
        }
        if (!closed) return std::nullopt;
    }
    if (current) words.push_back(std::move(*current));
    return words;
}

bool isDroppedCode(char code) {
    switch (code) {
        case 'f':
        case 'F':
        case 'u':
        case 'U':  // files and URLs: none are handed over
        case 'd':
        case 'D':
        case 'n':
        case 'N':
        case 'v':
        case 'm':  // deprecated, removed
            return true;
        default: return false;
    }
}

// Expands the field codes of one word into zero, one or two arguments; none for an invalid code.
std::optional<std::vector<std::string>> expandedWord(const ExecWord& word, const ZuvaDesktopEntry& entry) {
    const std::string& text = word.text;
    // Stands for two arguments, so it works only as a whole word; without an icon it adds none.
    if (text == "%i") {
        if (!entry.icon) return std::vector<std::string>{};
        return std::vector<std::string>{"--icon", *entry.icon};
    }
    // A bare %f vanishes instead of leaving an empty argument. Within a longer word only the code
    // goes: --file=%f becomes --file= below.
    if (text.size() == 2 && text[0] == '%' && isDroppedCode(text[1]) && !word.quoted) return std::vector<std::string>{};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A lone % at the end is invalid; a literal one is written %%, so 100%% gives 100%.
        if (i + 1 == text.size()) return std::nullopt;
        const char code = text[++i];
        if (code == '%') {
            out += '%';
        } else if (code == 'c') {
            out += entry.name.value_or("");
        } else if (code == 'k') {
            out += entry.path.string();
        } else if (code == 'i' || isDroppedCode(code)) {
            // Inside a longer word these expand to nothing.
        } else {
            // One unknown code makes the whole command unusable, since commandLine() gives up on
            // it.
            return std::nullopt;
        }
    }
    return std::vector<std::string>{std::move(out)};
}

}  // namespace

std::optional<ZuvaDesktopEntry> ZuvaDesktopEntry::read(const std::filesystem::path& path) {
    const auto text = ZuvaFileContents::read(path, ZuvaFileContents::recordLimit);
    if (!text) return std::nullopt;
    return parse(*text, path);
}

ZuvaDesktopEntry ZuvaDesktopEntry::parse(std::string_view text, std::filesystem::path path) {
    ZuvaDesktopEntry entry;
    entry.path = std::move(path);
    bool inMainGroup = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // After a last line without a newline this lies past the end, which stops the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view trimmed = ZuvaUnicode::trimmedView(line, ZuvaTrimSet::spacesAndTabs);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        if (trimmed.front() == '[') {
            // Any other group header switches reading off, so the Exec of an action group does not
            // replace the main one.
            inMainGroup = trimmed == mainGroup;
            continue;
        }
        const auto equals = line.find('=');
        if (!inMainGroup || equals == std::string_view::npos) continue;
        const auto key = ZuvaUnicode::trimmedView(line.substr(0, equals), ZuvaTrimSet::spacesAndTabs);
        const auto value = ZuvaUnicode::trimmedView(line.substr(equals + 1), ZuvaTrimSet::spacesAndTabs);
        // The first occurrence of a key counts; localised variants ("Name[tr]") are other keys.
        std::optional<std::string>* field = key == "Name"   ? &entry.name
                                            : key == "Icon" ? &entry.icon
                                            : key == "Exec" ? &entry.exec
                                                            : nullptr;
        // An empty value also counts as the first occurrence, so a later line with the same key is
        // ignored.
        if (field && !*field) *field = unescapedValue(value);
    }
    return entry;
}

std::optional<std::vector<std::string>> ZuvaDesktopEntry::commandLine() const {
    if (!exec) return std::nullopt;
    const auto words = execWords(*exec);
    if (!words) return std::nullopt;
    std::vector<std::string> arguments;
    for (const auto& word : *words) {
        auto expanded = expandedWord(word, *this);
        if (!expanded) return std::nullopt;
        for (auto& argument : *expanded) arguments.push_back(std::move(argument));
    }
    // A command of only dropped codes, such as %f, leaves no arguments, and a leading "" leaves no
    // program name.
    if (arguments.empty() || arguments.front().empty()) return std::nullopt;
    // C argument strings end at the first NUL, so such an argument would be cut short when passed
    // to a program.
    const auto holdsNul = [](const std::string& argument) { return argument.find('\0') != std::string::npos; };
    if (std::any_of(arguments.begin(), arguments.end(), holdsNul)) return std::nullopt;
    return arguments;
}

std::optional<std::filesystem::path> ZuvaDesktopEntry::program() const {
    const auto arguments = commandLine();
    if (!arguments) return std::nullopt;
    const std::string& first = arguments->front();
    // A name with a slash is taken as a path and is not searched for.
    if (first.find('/') != std::string::npos) {
        if (!ZuvaBinaryLocator::isExecutableFile(first)) return std::nullopt;
        return std::filesystem::path(first);
    }
    // The system folders and PATH, as for any program the kit starts by name; no bundle folders.
    return ZuvaBinaryLocator::locate(first, ZuvaBundle{});
}

}  // namespace zuva
