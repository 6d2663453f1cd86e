#include "core/read/DialectDetector.h"

#include <array>
#include <vector>

#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

constexpr std::size_t sampleLines = 25;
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

// The first 25 lines of the sample that hold more than spaces and tabs.
std::vector<std::string_view> sampleLinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size() && lines.size() < sampleLines;) {
        const std::size_t breakLength = i < text.size() ? newlineLength(text, i) : 1;
        if (breakLength == 0) {
            ++i;
            continue;
        }
        if (i > start) lines.push_back(text.substr(start, i - start));
        i += breakLength;
        start = i;
    }
    std::erase_if(lines, [](std::string_view line) {
        return ZuvaUnicode::trimmedView(line, ZuvaTrimSet::spacesAndTabs).empty();
    });
    return lines;
}

// How often each candidate occurs outside double quotes in the line, counted by characters.
CandidateCounts delimiterCounts(std::string_view line) {
    CandidateCounts counts{};
    bool inQuotes = false;
    auto visit = [&](std::string_view character) {
        if (character == "\"") {
            inQuotes = !inQuotes;
            return;
        }
        if (inQuotes || character.size() != 1) return;
        for (std::size_t k = 0; k < counts.size(); ++k)
            if (character[0] == asciiByte(allCases<SheetDelimiterKind>()[k])) ++counts[k];
    };
    if (ZuvaUnicode::isASCII(line)) {
        for (std::size_t i = 0; i < line.size(); ++i) visit(line.substr(i, 1));
    } else {
        for (const auto grapheme : ZuvaUnicode::graphemes(line)) visit(grapheme);
    }
    return counts;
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

    const std::vector<std::string_view> lines = sampleLinesOf(text);
    if (lines.empty()) return SheetDelimiterKind::comma;
    std::vector<CandidateCounts> counts;
    counts.reserve(lines.size());
    for (const auto line : lines) counts.push_back(delimiterCounts(line));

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
