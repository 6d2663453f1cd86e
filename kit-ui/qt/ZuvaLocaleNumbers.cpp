#include "kit-ui/qt/ZuvaLocaleNumbers.h"

#include <QLocale>

#include "kit/platform/ZuvaNumbers.h"

namespace zuva {

QString zuvaLatinDigits(const QString& number) {
    constexpr char16_t arabicDecimalSeparator = 0x066B, arabicThousandsSeparator = 0x066C;
    QString latin = number;
    for (QChar& c : latin) {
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

QString zuvaLocaleDecimalPoint(const QString& text) {
    const QString point = zuvaLatinDigits(QLocale().decimalPoint());
    QString written;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const bool decimal = text[index] == QLatin1Char('.') && index > 0 && index + 1 < text.size() &&
                             text[index - 1].isDigit() && text[index + 1].isDigit();
        written += decimal ? point : QString(text[index]);
    }
    return written;
}

}  // namespace zuva
