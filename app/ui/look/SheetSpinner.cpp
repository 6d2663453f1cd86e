/*
 * Draws a ring of fading spokes that a timer advances while the widget is visible, and lays that
 * ring over the icon of a painted button. showOnButton() creates the spinner on the first busy
 * call, then hides and shows the same one. The show and hide events start and stop the timer, so a
 * hidden spinner costs no repaints.
 */
#include "app/ui/look/SheetSpinner.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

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
    // The parent's resize events reach eventFilter(), which puts the spinner back over the icon.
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
    if (busy && !spinner) {
        spinner = new SheetSpinner(color, &button);
        spinner->setObjectName(spinnerName);
    }
    button.setText(title);
    if (busy) {
        // An empty icon keeps the icon's room in the label; the spinner turns over it.
        QPixmap room(button.iconSize() * button.devicePixelRatio());
        // The pixmap is allocated in device pixels; the ratio makes it count as iconSize() again
        // in the layout.
        room.setDevicePixelRatio(button.devicePixelRatio());
        room.fill(Qt::transparent);
        button.setIcon(QIcon(room));
        spinner->setFixedSize(button.iconSize());
    } else {
        button.setIcon(icon);
    }
    // Null when the button has never been busy. Placing comes after the title, icon and size are
    // set, since placeOnButton() reads the icon's rectangle and centres by the spinner's own size.
    if (spinner) {
        spinner->placeOnButton();
        spinner->setVisible(busy);
    }
    button.updateGeometry();
}

void SheetSpinner::placeOnButton() {
    if (auto* button = qobject_cast<ZuvaPaintedButton*>(parentWidget()))
        move(button->iconRect().center().toPoint() - QPoint(width() / 2, height() / 2));
}

bool SheetSpinner::eventFilter(QObject* watched, QEvent* event) {
    // Kept over the icon's place, which moves as the button's size changes after the spinner was placed.
    if (watched == parentWidget() && event->type() == QEvent::Resize) placeOnButton();
    return QWidget::eventFilter(watched, event);
}

SheetSpinner* SheetSpinner::onButton(const ZuvaPaintedButton& button) {
    // Found by object name among the direct children, so the button itself needs no field for it.
    return button.findChild<SheetSpinner*>(spinnerName, Qt::FindDirectChildrenOnly);
}

void SheetSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal diameter = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    for (int spoke = 0; spoke < spokeCount; ++spoke) {
        // Age 0 is the brightest spoke. At step 3, spoke 3 has age 0 and full alpha, spoke 4 has
        // age 1 and 0.93, and spoke 2 has age 11 and 0.23. Adding spokeCount keeps the remainder
        // from going negative.
        const int age = (spoke - step_ + spokeCount) % spokeCount;
        QColor color = color_;
        color.setAlphaF(color_.alphaF() * (1.0 - 0.07 * age));
        painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(360.0 * spoke / spokeCount);
        painter.drawLine(QPointF(0, -diameter * 0.22), QPointF(0, -diameter * 0.46));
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
