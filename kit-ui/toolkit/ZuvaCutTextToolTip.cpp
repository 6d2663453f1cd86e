#include "kit-ui/toolkit/ZuvaCutTextToolTip.h"

#include <QWidget>

namespace zuva {

void ZuvaCutTextToolTip::update(QWidget& widget, const QString& wholeText, bool cut) {
    if (widget.toolTip() != set_) return;
    set_ = cut ? wholeText : QString();
    widget.setToolTip(set_);
}

}  // namespace zuva
