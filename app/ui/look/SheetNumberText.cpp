#include "app/ui/look/SheetNumberText.h"

#include <QLocale>

#include "kit-ui/toolkit/ZuvaLanguageLayout.h"

namespace zuva::SheetNumberText {

QString groupedCount(std::int64_t count) {
    QLocale locale;
    // The default locale may come without grouping (the C locale); counts are always grouped.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return zuvaLatinDigits(locale.toString(static_cast<qlonglong>(count)));
}

}  // namespace zuva::SheetNumberText
