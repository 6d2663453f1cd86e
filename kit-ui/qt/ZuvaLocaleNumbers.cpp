/*
 * Writes numbers with the default locale's separators and signs but ASCII digits. Rounding is left
 * to ZuvaNumbers::fixed, which gives text with a "." that is then localized, so a figure rounds
 * the same in every style. Grouping goes through QLocale and the percent sign through ICU, and
 * both results pass through zuvaLatinDigits last.
 */
#include "kit-ui/qt/ZuvaLocaleNumbers.h"

#include <unicode/measunit.h>
#include <unicode/numberformatter.h>

#include <QLocale>

#include "kit/format/ZuvaByteFormatter.h"
#include "kit/platform/ZuvaNumbers.h"

namespace zuva {

QString zuvaLatinDigits(const QString& number) {
    constexpr char16_t arabicDecimalSeparator = 0x066B, arabicThousandsSeparator = 0x066C;
    QString latin = number;
    for (QChar& c : latin) {
        // ASCII digits are left alone. Each replacement is one character for one, so the length
        // stays: "١٬٢٣٤" becomes "1,234".
        if (c.isDigit() && c.unicode() > 0x7F)
            c = QChar(u'0' + c.digitValue());
        else if (c.unicode() == arabicThousandsSeparator)
            c = QLatin1Char(',');
        else if (c.unicode() == arabicDecimalSeparator)
            c = QLatin1Char('.');
    }
    return latin;
}

QString zuvaGroupedCount(std::int64_t count) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return zuvaLatinDigits(locale.toString(static_cast<qlonglong>(count)));
}

QString zuvaLocaleFixed(double value, int decimals) {
    // Rounded as every fixed figure is (printf's way), only its decimal point the locale's.
    return zuvaLocaleDecimalPoint(QString::fromStdString(ZuvaNumbers::fixed(value, decimals)));
}

QString zuvaGroupedFixed(double value, int decimals) {
    const QString fixed = QString::fromStdString(ZuvaNumbers::fixed(value, decimals));
    // The sign is kept apart from the integer, because "-0.50" would lose its minus once its whole
    // part became the number 0.
    const qsizetype digitsFrom = fixed.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype digitsTo = fixed.indexOf(QLatin1Char('.'));
    if (digitsTo < 0) digitsTo = fixed.size();
    bool whole = false;
    const qulonglong integer = fixed.mid(digitsFrom, digitsTo - digitsFrom).toULongLong(&whole);
    // Not finite, or beyond the integers: as the fixed figure.
    if (!whole) return zuvaLocaleDecimalPoint(fixed);
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    // The leading "0" is there because zuvaLocaleDecimalPoint changes a point only between two
    // digits; mid(1) drops it again. In German "-1500.50" is joined from "-", "1.500" and ",50".
    // Without decimals the last part is empty.
    return fixed.left(digitsFrom) + zuvaLatinDigits(locale.toString(integer)) +
           zuvaLocaleDecimalPoint(QLatin1Char('0') + fixed.mid(digitsTo)).mid(1);
}

QString zuvaLocalePercent(double percent, int decimals) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale(QLocale().name().toStdString().c_str());
    locale.setKeywordValue("numbers", "latn", status);
    // A failed keyword must not make the formatting below fail too; zuvaLatinDigits still converts
    // the digits at the end.
    status = U_ZERO_ERROR;
    // Rounded as every fixed figure is; the locale only places the sign and writes the digits.
    const std::string figure = ZuvaNumbers::fixed(percent, decimals);
    // The percent unit adds the sign without scaling, so 42 stays 42. The figure goes in as
    // decimal text, already rounded to `decimals` places, and the fixed fraction keeps its
    // trailing zeros.
    const icu::UnicodeString written = icu::number::NumberFormatter::withLocale(locale)
                                           .unit(icu::MeasureUnit::getPercent())
                                           .precision(icu::number::Precision::fixedFraction(decimals))
                                           .grouping(UNUM_GROUPING_OFF)
                                           .formatDecimal(figure, status)
                                           .toString(status);
    if (U_FAILURE(status)) return zuvaLocaleDecimalPoint(QString::fromStdString(figure)) + QLatin1Char('%');
    return zuvaLatinDigits(
        QString::fromUtf16(reinterpret_cast<const char16_t*>(written.getBuffer()), written.length()));
}

QString zuvaLocaleDecimalPoint(const QString& text) {
    // An Arabic decimal separator becomes "." here, to match the Latin digits around it.
    const QString point = zuvaLatinDigits(QLocale().decimalPoint());
    QString written;
    for (qsizetype index = 0; index < text.size(); ++index) {
        // The bounds are checked before the neighbours are read. Every point between digits is
        // replaced, so "1.2.3" would become "1,2,3" in German.
        const bool decimal = text[index] == QLatin1Char('.') && index > 0 && index + 1 < text.size() &&
                             text[index - 1].isDigit() && text[index + 1].isDigit();
        written += decimal ? point : QString(text[index]);
    }
    return written;
}

QString zuvaLocaleByteCount(std::int64_t bytes) {
    return zuvaLocaleDecimalPoint(QString::fromStdString(ZuvaByteFormatter::format(bytes)));
}

}  // namespace zuva
