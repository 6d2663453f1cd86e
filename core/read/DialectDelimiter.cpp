#include "core/read/DialectDetector.h"

#include <array>
#include <vector>

#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

constexpr std::size_t sampleLines = 25;
// A quote left open (or a cell of pages of text) carries a line over its breaks this far at most; then the line
// ends at the next break, so that a pasted text is not walked to its end.
constexpr std::size_t longestQuotedLine = std::size_t{1} << 16;
constexpr std::size_t candidateCount = allCases<SheetDelimiterKind>().size();
using CandidateCounts = std::array<std::size_t, candidateCount>;

// The newline characters that split the delimiter sample into lines: LF, VT, FF, CR, U+0085, U+2028, U+2029.
std::size_t newlineLength(std::string_view text, std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x0A && byte <= 0x0D) return 1;
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) return 2;
    if (byte == 0xE2 && i + 2 < text.size() && text[i + 1] == '\x80' &&
        (text[i + 2] == '\xA8' || text[i + 2] == '\xA9'))
        return 3;
    return 0;
}

// Where the walk through a line stands with its double quotes. Every quote flips the quoting, but only a quote
// that opens a field (at the start of the line or right after a candidate) carries it over a line break: that
// break is inside a cell, and the line goes on. A stray quote in the middle of a field ends with its line.
struct QuoteState {
    bool inQuotes = false;
    bool openedAField = false;
    bool closedAField = false;  // the last character closed a quote that opened a field ("" inside a cell)
    bool atFieldStart = true;

    bool continuesOverLineBreak() const { return inQuotes && openedAField; }
};

// The candidate the character is, or candidateCount when it is none.
std::size_t candidateIndex(std::string_view character) {
    if (character.size() != 1) return candidateCount;
    std::size_t k = 0;
    while (k < candidateCount && character[0] != asciiByte(allCases<SheetDelimiterKind>()[k])) ++k;
    return k;
}

// Counts each candidate outside double quotes in one line (or one piece of a line that goes on), by characters.
void countDelimiters(std::string_view piece, QuoteState& state, CandidateCounts& counts) {
    auto visit = [&](std::string_view character) {
        if (character == "\"") {
            if (state.inQuotes) {
                state.closedAField = state.openedAField;
            } else {
                state.openedAField = state.atFieldStart || state.closedAField;
                state.closedAField = false;
            }
            state.inQuotes = !state.inQuotes;
            state.atFieldStart = false;
            return;
        }
        state.closedAField = false;
        const std::size_t k = state.inQuotes ? candidateCount : candidateIndex(character);
        state.atFieldStart = k < candidateCount;
        if (state.atFieldStart) ++counts[k];
    };
    if (ZuvaUnicode::isASCII(piece)) {
        for (std::size_t i = 0; i < piece.size(); ++i) visit(piece.substr(i, 1));
    } else {
        for (const auto grapheme : ZuvaUnicode::graphemes(piece)) visit(grapheme);
    }
}

// The candidates' counts on each of the first 25 lines of the sample that hold more than spaces and tabs.
std::vector<CandidateCounts> sampleCounts(std::string_view text) {
    std::vector<CandidateCounts> lines;
    std::size_t taken = 0;
    CandidateCounts counts{};
    QuoteState state;
    bool blank = true;
    auto endLine = [&] {
        if (!blank) lines.push_back(counts);
        ++taken;
        counts = {};
        state = {};
        blank = true;
    };
    std::size_t start = 0, lineStart = 0;
    for (std::size_t i = 0; i <= text.size() && taken < sampleLines;) {
        const std::size_t breakLength = i < text.size() ? newlineLength(text, i) : 1;
        if (breakLength == 0) {
            ++i;
            continue;
        }
        if (i > start) {
            const std::string_view piece = text.substr(start, i - start);
            if (!state.continuesOverLineBreak()) lineStart = start;
            blank = blank && ZuvaUnicode::trimmedView(piece, ZuvaTrimSet::spacesAndTabs).empty();
            countDelimiters(piece, state, counts);
            if (!state.continuesOverLineBreak() || i - lineStart > longestQuotedLine) endLine();
        }
        i += breakLength;
        start = i;
    }
    if (state.continuesOverLineBreak()) endLine();  // the sample ends inside a cell
    return lines;
}

// High when the candidate occurs often, about equally often on every line, and on most lines; a candidate
// the header line holds is favoured, one it lacks is not.
double delimiterScore(const std::vector<CandidateCounts>& counts, std::size_t k) {
    const double n = static_cast<double>(counts.size());
    double total = 0;
    double covered = 0;
    for (const auto& line : counts) {
        total += static_cast<double>(line[k]);
        if (line[k] > 0) covered += 1;
    }
    if (total == 0) return -1;
    const double mean = total / n;
    double variance = 0;
    for (const auto& line : counts)
        variance += (static_cast<double>(line[k]) - mean) * (static_cast<double>(line[k]) - mean);
    variance /= n;
    const double score = mean * (1.0 / (variance + 1.0)) * (covered / n);
    return score * (counts.front()[k] > 0 ? 1.25 : 0.6);
}

}  // namespace

SheetDelimiterKind DialectDetector::detectDelimiter(std::string_view text, std::string_view fileExtension) {
    const std::string extension = ZuvaUnicode::lowercased(fileExtension);
    if (extension == "tsv" || extension == "tab") return SheetDelimiterKind::tab;

    const std::vector<CandidateCounts> counts = sampleCounts(text);
    if (counts.empty()) return SheetDelimiterKind::comma;

    double bestScore = -1;
    SheetDelimiterKind best = SheetDelimiterKind::comma;
    for (std::size_t k = 0; k < candidateCount; ++k) {
        const double score = delimiterScore(counts, k);
        if (score > bestScore) {
            bestScore = score;
            best = allCases<SheetDelimiterKind>()[k];
        }
    }
    return best;
}

}  // namespace zuva
