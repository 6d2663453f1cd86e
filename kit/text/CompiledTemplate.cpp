#include "kit/text/CompiledTemplate.h"

#include "kit/platform/ZuvaUnicode.h"

#include <algorithm>

namespace zuva {

namespace {

std::string placeholder(std::size_t index) {
    return "{" + std::to_string(index) + "}";
}

// The translation with every "{i}" of a known value replaced by it, in one pass over the translation: a value
// that itself holds "{1}" stays as it is.
std::string filled(std::string_view translation, const std::vector<std::string_view>& values) {
    std::string result;
    std::size_t position = 0;
    for (std::size_t open = translation.find('{'); open != std::string_view::npos;
         open = translation.find('{', open + 1)) {
        std::size_t close = open + 1;
        std::size_t index = 0;
        while (close < translation.size() && translation[close] >= '0' && translation[close] <= '9' &&
               index < values.size()) {
            index = index * 10 + static_cast<std::size_t>(translation[close] - '0');
            ++close;
        }
        const std::string_view digits = translation.substr(open + 1, close - open - 1);
        // The placeholders are written as placeholder() writes them: no sign, no leading zero.
        if (digits.empty() || (digits.size() > 1 && digits.front() == '0') || index >= values.size() ||
            close >= translation.size() || translation[close] != '}')
            continue;
        result.append(translation.substr(position, open - position));
        result.append(values[index]);
        position = close + 1;
        open = close;
    }
    result.append(translation.substr(position));
    return result;
}

// The character (grapheme cluster) boundaries of a text, asked for by byte offset.
class CharacterBoundaries {
public:
    explicit CharacterBoundaries(std::string_view text) : text_(text), ascii_(ZuvaUnicode::isASCII(text)) {
        if (ascii_) return;
        std::size_t offset = 0;
        for (const auto character : ZuvaUnicode::graphemes(text)) {
            offsets_.push_back(offset);
            offset += character.size();
        }
        offsets_.push_back(offset);
    }

    bool contains(std::size_t offset) const {
        // In ASCII text every byte is a character, except that CR LF is one.
        if (ascii_)
            return offset == 0 || offset >= text_.size() || !(text_[offset - 1] == '\r' && text_[offset] == '\n');
        return std::binary_search(offsets_.begin(), offsets_.end(), offset);
    }

private:
    std::string_view text_;
    bool ascii_;
    std::vector<std::size_t> offsets_;
};

// The first occurrence of `literal` in `text` from `from` on that starts and ends between characters, like
// the first and last literals: "q" is not found in "q\u0301".
std::size_t findWholeCharacters(std::string_view text, std::string_view literal, std::size_t from,
                                const CharacterBoundaries& boundaries) {
    for (std::size_t found = text.find(literal, from); found != std::string_view::npos;
         found = text.find(literal, found + 1))
        if (boundaries.contains(found) && boundaries.contains(found + literal.size())) return found;
    return std::string_view::npos;
}

}  // namespace

std::optional<CompiledTemplate> CompiledTemplate::compile(std::string_view source, std::string_view target) {
    CompiledTemplate result;
    std::size_t position = 0;
    for (;;) {
        const std::string marker = placeholder(result.placeholderCount);
        const std::size_t found = source.find(marker, position);
        if (found == std::string_view::npos) break;
        result.sourceLiterals.emplace_back(source.substr(position, found - position));
        ++result.placeholderCount;
        position = found + marker.size();
    }
    if (result.placeholderCount == 0) return std::nullopt;
    result.sourceLiterals.emplace_back(source.substr(position));
    for (const auto& literal : result.sourceLiterals) result.literalWeight += ZuvaUnicode::graphemeCount(literal);
    if (result.literalWeight < 2) return std::nullopt;
    result.targetTemplate = std::string(target);
    result.firstLiteralCharacters = ZuvaUnicode::graphemeCount(result.sourceLiterals.front());
    result.lastLiteralCharacters = ZuvaUnicode::graphemeCount(result.sourceLiterals.back());
    return result;
}

std::optional<std::string> CompiledTemplate::apply(std::string_view to) const {
    return apply(to, ZuvaUnicode::graphemeCount(to));
}

std::optional<std::string> CompiledTemplate::apply(std::string_view text, std::size_t textCharacters) const {
    if (textCharacters < literalWeight) return std::nullopt;
    const std::string& first = sourceLiterals.front();
    const std::string& last = sourceLiterals.back();
    // Literal matches must end on character boundaries: "Ab" is no prefix of "Ab\u0301c".
    if (!first.empty() &&
        (!text.starts_with(first) || ZuvaUnicode::graphemePrefix(text, firstLiteralCharacters).size() != first.size()))
        return std::nullopt;
    if (!last.empty() &&
        (!text.ends_with(last) || ZuvaUnicode::graphemeSuffix(text, lastLiteralCharacters).size() != last.size()))
        return std::nullopt;
    const std::size_t start = first.size();
    if (text.size() - last.size() < start) return std::nullopt;  // the two literals overlap
    const std::string_view body = text.substr(start, text.size() - last.size() - start);

    std::vector<std::string_view> values;
    values.reserve(placeholderCount);
    const CharacterBoundaries boundaries(body);
    std::size_t position = 0;
    for (std::size_t i = 1; i + 1 < sourceLiterals.size(); ++i) {
        const std::string& middle = sourceLiterals[i];
        if (middle.empty()) return std::nullopt;
        const std::size_t found = findWholeCharacters(body, middle, position, boundaries);
        if (found == std::string_view::npos || found == position) return std::nullopt;
        values.push_back(body.substr(position, found - position));
        position = found + middle.size();
    }
    if (position >= body.size()) return std::nullopt;  // the last value is empty
    values.push_back(body.substr(position));

    return filled(targetTemplate, values);
}

}  // namespace zuva
