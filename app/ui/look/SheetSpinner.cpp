#include "app/ui/look/SheetSpinner.h"

#include <QEvent>
#include <QPainter>

#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaPaintedButton.h"

namespace zuva {
namespace {

constexpr int spokeCount = 12;
constexpr int stepIntervalMs = 80;
const char* const spinnerName = "spinner";

}  // namespace

SheetSpinner::SheetSpinner(QColor color, QWidget* parent) : QWidget(parent), color_(color) {
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (parent) parent->installEventFilter(this);
    timer_.setInterval(stepIntervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % spokeCount;
        update();
    });
}

void SheetSpinner::showOnButton(ZuvaPaintedButton& button, bool busy, const QString& title, const QIcon& icon,
                                QColor color) {
    SheetSpinner* spinner = onButton(button);
    const bool wasBusy = spinner && !spinner->isHidden();
    if (busy && !spinner) {
        spinner = new SheetSpinner(color, &button);
        spinner->setObjectName(spinnerName);
    }
    // While busy the button keeps the size its title gave it, so the row around it does not move.
    if (busy && !wasBusy) button.setMinimumSize(button.sizeHint().expandedTo(QSize(side + 16, side + 8)));
    if (!busy && wasBusy) button.setMinimumSize(0, 0);
    button.setText(busy ? QString() : title);
    button.setIcon(busy ? QIcon() : icon);
    if (spinner) {
        spinner->centreInOwner();
        spinner->setVisible(busy);
    }
    button.updateGeometry();
}

void SheetSpinner::centreInOwner() {
    if (auto* owner = parentWidget()) move((owner->width() - side) / 2, (owner->height() - side) / 2);
}

bool SheetSpinner::eventFilter(QObject* watched, QEvent* event) {
    // Kept centred in its button, whose size changes after the spinner was placed.
    if (watched == parentWidget() && event->type() == QEvent::Resize) centreInOwner();
    return QWidget::eventFilter(watched, event);
}

SheetSpinner* SheetSpinner::onButton(const ZuvaPaintedButton& button) {
    return button.findChild<SheetSpinner*>(spinnerName, Qt::FindDirectChildrenOnly);
}

void SheetSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(side / 2.0, side / 2.0);
    for (int spoke = 0; spoke < spokeCount; ++spoke) {
        const int age = (spoke - step_ + spokeCount) % spokeCount;
        QColor color = color_;
        color.setAlphaF(color_.alphaF() * (1.0 - 0.07 * age));
        painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(360.0 * spoke / spokeCount);
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.46));
        painter.restore();
    }
}

void SheetSpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (ZuvaKitLook::animationsEnabled()) timer_.start();
}

void SheetSpinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

}  // namespace zuva
