#pragma once
// A pop-up menu in the glass look: a tool button drawn as a ZuvaGlassMenuChip that opens its own menu at once
// on a press. The menu belongs to the button and is drawn in the dark glass of ZuvaGlassMenuLook; it opens in
// the chip's direction and at least as wide as the chip. Callers add the choices and their actions to menu().
// A title cut to the chip's maximum width is the tooltip.
#include <QToolButton>

#include "kit-ui/toolkit/ZuvaCutTextToolTip.h"
#include "kit-ui/toolkit/ZuvaGlassMenuChip.h"

class QMenu;

namespace zuva {

class ZuvaMenuChipButton : public QToolButton {
    Q_OBJECT

public:
    ZuvaMenuChipButton(ZuvaGlassMenuChip::Content content, ZuvaProductPalette palette, QWidget* parent = nullptr);

    QMenu* menu() const { return menu_; }
    const ZuvaGlassMenuChip::Content& content() const { return content_; }
    void setTitle(const QString& title);

    QSize sizeHint() const override { return ZuvaGlassMenuChip::sizeFor(content_); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ZuvaGlassMenuChip::Content content_;
    ZuvaProductPalette palette_;
    QMenu* menu_;
    ZuvaCutTextToolTip toolTip_;
};

}  // namespace zuva
