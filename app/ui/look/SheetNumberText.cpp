#include "app/ui/look/SheetNumberText.h"

#include <QLocale>

namespace zuva::SheetNumberText {

QString groupedCount(std::int64_t count) {
    QLocale locale;
    // The default locale may come without grouping (the C locale); counts are always grouped.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<qlonglong>(count));
}

}  // namespace zuva::SheetNumberText
