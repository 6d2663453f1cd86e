/*
 * Turns counts and file facts into the sidebar's finished texts, each computed from its arguments
 * alone apart from the locale that formats the numbers, with a dash where a size or load time has
 * nothing to show.
 */
#include "app/ui/sidebar/SheetSidebarText.h"

#include "kit-ui/qt/ZuvaLocaleNumbers.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/text/ZuvaText.h"

namespace zuva::SheetSidebarText {

namespace {
constexpr std::string_view noValue = "\u2014";
}

// `language` decides only the isolation. It does not choose the digit grouping, so the default
// locale must already match the language when this is called.
QString rowCounts(std::size_t visible, std::size_t total, ZuvaLanguage language) {
    const QString counts = zuvaGroupedCount(static_cast<std::int64_t>(visible)) + QStringLiteral(" / ") +
                           zuvaGroupedCount(static_cast<std::int64_t>(total));
    // Isolated in a right-to-left language, so the visible count still comes first.
    if (layoutDirection(language) == ZuvaLayoutDirection::rightToLeft) return zuvaIsolatedText(counts, Qt::LeftToRight);
    return counts;
}

std::string titleTooltip(const SheetDocumentMetadata& metadata) {
    return metadata.sourceURL ? metadata.sourceURL->string() : metadata.title;
}

std::string columnsHeader(std::size_t count, ZuvaLanguage language) {
    // std::to_string adds no separators: 2,000 columns read "COLUMNS (2000)".
    const std::string number = std::to_string(count);
    return zuvaText("COLUMNS (" + number + ")", "SÜTUNLAR (" + number + ")", {}, language);
}

std::string sizeFact(std::int64_t bytes) {
    return bytes < 1 ? std::string(noValue) : toUTF8(zuvaLocaleByteCount(bytes));
}

std::string loadFact(double milliseconds) {
    // The test is on the unrounded value: 0.4 passes and shows "0 ms", while zero, a negative time
    // and NaN give the dash.
    return milliseconds > 0 ? ZuvaNumbers::fixed(milliseconds, 0) + " ms" : std::string(noValue);
}

std::string encodingFact(SheetEncodingKind encoding) {
    return std::string(shortLabel(encoding));
}

std::string delimiterFact(SheetDelimiterKind delimiter, ZuvaLanguage language) {
    return localizedDisplayName(delimiter, language);
}

}  // namespace zuva::SheetSidebarText
