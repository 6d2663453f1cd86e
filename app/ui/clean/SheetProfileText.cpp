#include "app/ui/clean/SheetProfileText.h"

#include <QTextBoundaryFinder>
#include <algorithm>

#include "kit-ui/qt/ZuvaLocaleNumbers.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit/text/ZuvaText.h"

namespace zuva::SheetProfileText {
namespace {

constexpr qreal minimumBarWidth = 3;

// `label` with no line-break opportunity inside it: its spaces no-break spaces, and a word joiner wherever the
// line-break rules would break it otherwise (between any two Han or kana characters: "最" / "大").
QString unbroken(const QString& label) {
    constexpr char16_t wordJoiner = 0x2060;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, label);
    QString joined;
    for (qsizetype at = 0; at < label.size(); ++at) {
        breaks.setPosition(at);
        if (at > 0 && breaks.isAtBoundary() && !label.at(at - 1).isSpace()) joined += QChar(wordJoiner);
        joined += label.at(at).isSpace() ? QChar(0x00A0) : label.at(at);
    }
    return joined;
}

}  // namespace

QString columnChipTitle(int index, const std::vector<SheetColumnSchema>& columns, ZuvaLanguage language) {
    if (index < 0 || static_cast<std::size_t>(index) >= columns.size())
        return toQString(zuvaText("All Columns", "Tüm Sütunlar", {}, language));
    return toQString(columns[static_cast<std::size_t>(index)].name);
}

QString emptyShare(const SheetColumnProfile& profile) {
    const double share = profile.totalRows < 1
                             ? 0
                             : static_cast<double>(profile.emptyCount) / static_cast<double>(profile.totalRows) * 100;
    return zuvaLocalePercent(share, 1);
}

std::optional<QString> numericSummary(const SheetColumnProfile& profile, ZuvaLanguage language) {
    if (!profile.minNumeric || !profile.maxNumeric || !profile.meanNumeric || !profile.medianNumeric)
        return std::nullopt;
    // Each figure unbroken, its label joined to its value by a no-break space, so a narrow card wraps only
    // between figures.
    const auto figure = [](const std::string& label, double value) {
        return toUTF8(unbroken(toQString(label))) + "\u00A0" + toUTF8(zuvaLocaleFixed(value, 2));
    };
    const std::string line = figure(zuvaText("Min", "Min", {}, language), *profile.minNumeric) + " · " +
                             figure(zuvaText("Median", "Medyan", {}, language), *profile.medianNumeric) + " · " +
                             figure(zuvaText("Mean", "Ort", {}, language), *profile.meanNumeric) + " · " +
                             figure(zuvaText("Max", "Maks", {}, language), *profile.maxNumeric);
    return toQString(line);
}

qreal topValueBarWidth(double ratio, qreal regionWidth) {
    return std::max(ratio * regionWidth, minimumBarWidth);
}

}  // namespace zuva::SheetProfileText
