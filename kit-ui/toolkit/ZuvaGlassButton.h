#pragma once
// The glass button: a one-line title (elided when squeezed) in white on a translucent rounded rectangle; the
// active one (selected, toggled on) is brighter with a stronger border. While pressed it is drawn at opacity
// 0.78, at once. The look does not change for a disabled button.
#include "kit-ui/toolkit/ZuvaPaintedButton.h"

namespace zuva {

class ZuvaGlassButton : public ZuvaPaintedButton {
    Q_OBJECT

public:
    static constexpr qreal fontSize = 12.5;
    static constexpr qreal pressedOpacity = 0.78;

    explicit ZuvaGlassButton(const QString& title = {}, QWidget* parent = nullptr);

    bool isActive() const { return active_; }
    void setActive(bool active);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool active_ = false;
};

}  // namespace zuva
