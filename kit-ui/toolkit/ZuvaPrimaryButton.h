#pragma once
// The primary button: a one-line title (elided when squeezed) in near-black on a near-white rounded rectangle.
// Pressing lowers the fill's opacity from 0.96 to 0.82 and shrinks the button to 0.98 of its size about its
// centre, both animated over 120 ms ease-out; releasing reverses them the same way. The look does not change for
// a disabled button.
#include <QVariantAnimation>

#include "kit-ui/toolkit/ZuvaPaintedButton.h"

namespace zuva {

class ZuvaPrimaryButton : public ZuvaPaintedButton {
    Q_OBJECT

public:
    static constexpr qreal fontSize = 13;
    static constexpr qreal fillOpacity = 0.96;
    static constexpr qreal pressedFillOpacity = 0.82;
    static constexpr qreal pressedScale = 0.98;
    static constexpr int pressDurationMs = 120;

    explicit ZuvaPrimaryButton(const QString& title = {}, QWidget* parent = nullptr);

    // 0 released … 1 pressed: where the press animation stands.
    qreal pressProgress() const { return progress_; }
    const QVariantAnimation& pressAnimation() const { return animation_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followDownState();

    QVariantAnimation animation_;
    qreal progress_ = 0;
    bool animatingTowardsDown_ = false;
};

}  // namespace zuva
