#pragma once
// A studio pop-up menu: a tool button drawn as a SheetGlassMenuChip that opens its own menu at once on a
// press. The menu belongs to the button; callers add the choices and their actions to menu().
#include <QToolButton>

#include "app/ui/look/SheetGlassMenuChip.h"

class QMenu;

namespace zuva {

class SheetMenuChipButton : public QToolButton {
    Q_OBJECT

public:
    explicit SheetMenuChipButton(SheetGlassMenuChip::Content content, QWidget* parent = nullptr);

    QMenu* menu() const { return menu_; }
    const SheetGlassMenuChip::Content& content() const { return content_; }
    void setTitle(const QString& title);

    QSize sizeHint() const override { return SheetGlassMenuChip::sizeFor(content_); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SheetGlassMenuChip::Content content_;
    QMenu* menu_;
};

}  // namespace zuva
