#pragma once
// The full-window ground of a product window: a diagonal gradient over the palette's three ground colours, from
// the top leading corner to the bottom trailing one, with a faint white glow around the top leading corner.
// A container: lay the window's content out on it. Its widget palette is a dark one (light text, dark fields and
// buttons, the product's accent as highlight), so standard widgets on the ground stay legible; callers may set
// their own with QWidget::setPalette.
#include <QWidget>

#include "kit-ui/toolkit/ZuvaProductPalette.h"

namespace zuva {

class ZuvaGroundBackground : public QWidget {
    Q_OBJECT

public:
    explicit ZuvaGroundBackground(ZuvaProductPalette palette = ZuvaProductPalette::deepCyan, QWidget* parent = nullptr);

    ZuvaProductPalette productPalette() const { return productPalette_; }
    // Named apart from QWidget::setPalette, which keeps its meaning for the widget's QPalette. Changes the ground
    // and the highlight colour.
    void setProductPalette(ZuvaProductPalette palette);
    // The widget palette for content on a ground of `palette`.
    static QPalette widgetPalette(ZuvaProductPalette palette);

    // The glow: white at this opacity inside `glowInnerRadius`, fading to clear at `glowOuterRadius`.
    static constexpr double glowOpacity = 0.09;
    static constexpr double glowInnerRadius = 20;
    static constexpr double glowOuterRadius = 520;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaProductPalette productPalette_;
};

}  // namespace zuva
