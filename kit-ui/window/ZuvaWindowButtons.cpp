/*
 * Draws the close, minimize and zoom circles and carries out their clicks on the window that holds
 * them. The group owns the three buttons and is positioned as one block, so a change of mode moves
 * only the group. Hover is tracked on the group, not on a single button: its event handler flips
 * one shared flag, repaints the buttons, and each button reads the flag back while painting.
 * Clicks go to the window directly or through ZuvaWindowActions.
 */
#include "kit-ui/window/ZuvaWindowButtons.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/window/ZuvaWindowActions.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

enum class ButtonKind { close, minimize, zoom };

struct ButtonLook {
    QColor fill;
    QColor border;
    QColor symbol;
};

ButtonLook look(ButtonKind kind) {
    switch (kind) {
        case ButtonKind::close: return {zuvaHexColor(0xFF5F57), zuvaHexColor(0xE0443E), zuvaHexColor(0x4D0000, 0.8)};
        case ButtonKind::minimize: return {zuvaHexColor(0xFEBC2E), zuvaHexColor(0xDEA123), zuvaHexColor(0x995700, 0.8)};
        case ButtonKind::zoom: return {zuvaHexColor(0x28C840), zuvaHexColor(0x1AAB29), zuvaHexColor(0x006500, 0.8)};
    }
    return {};
}

class WindowButton : public QAbstractButton {
public:
    WindowButton(ButtonKind kind, const ZuvaWindowButtons& group)
        : QAbstractButton(nullptr), kind_(kind), group_(group) {
        setFixedSize(ZuvaWindowButtons::buttonDiameter, ZuvaWindowButtons::buttonDiameter);
        // A click on a window button leaves the keyboard focus where it was in the content.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ButtonLook colours = look(kind_);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half of the 0.5 pen falls outside the path, so an inset of 0.25 keeps the whole border
        // inside the 14-px widget.
        const QRectF circle = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        painter.setPen(QPen(colours.border, 0.5));
        painter.setBrush(isDown() ? colours.fill.darker(115) : colours.fill);
        painter.drawEllipse(circle);
        // A pressed button draws its symbol even when the group's hover flag is off.
        if (!group_.showsSymbols() && !isDown()) return;
        painter.setPen(QPen(colours.symbol, 1.3, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = circle.center();
        switch (kind_) {
            case ButtonKind::close:
                painter.drawLine(c + QPointF(-2.6, -2.6), c + QPointF(2.6, 2.6));
                painter.drawLine(c + QPointF(-2.6, 2.6), c + QPointF(2.6, -2.6));
                break;
            case ButtonKind::minimize: painter.drawLine(c + QPointF(-3.4, 0), c + QPointF(3.4, 0)); break;
            case ButtonKind::zoom:
                painter.drawLine(c + QPointF(-3.4, 0), c + QPointF(3.4, 0));
                painter.drawLine(c + QPointF(0, -3.4), c + QPointF(0, 3.4));
                break;
        }
    }

    // Limits clicks to the circle, so the corners of the square widget do nothing. For 14 px the
    // limit is 14 * 14 / 4 = 49: point (2, 2) is 5 off the centre each way, 50 in all, and misses,
    // while (3, 3) gives 32 and hits.
    bool hitButton(const QPoint& position) const override {
        const QPointF offset = QPointF(position) - QRectF(rect()).center();
        return offset.x() * offset.x() + offset.y() * offset.y() <= width() * width() / 4.0;
    }

private:
    ButtonKind kind_;
    // The group is also the button's parent, so it must be the object that reads and holds the
    // hover flag for this button.
    const ZuvaWindowButtons& group_;
};

}  // namespace

ZuvaWindowButtons::ZuvaWindowButtons(QWidget* window, ZuvaUnifiedTitlebarMode mode) : QWidget(window), mode_(mode) {
    setObjectName(QStringLiteral("windowButtons"));
    // The buttons' places are absolute; a right-to-left language does not move them.
    setLayoutDirection(Qt::LeftToRight);
    // Makes Qt send the HoverEnter and HoverLeave events that event() relies on; without it the
    // symbols would not follow the pointer.
    setAttribute(Qt::WA_Hover);
    struct Entry {
        ButtonKind kind;
        const char* name;
        const char* en;
        const char* tr;
    };
    const Entry entries[] = {
        {ButtonKind::close, "windowButtons.close", "Close", "Kapat"},
        {ButtonKind::minimize, "windowButtons.minimize", "Minimize", "Küçült"},
        {ButtonKind::zoom, "windowButtons.zoom", "Zoom", "Büyüt"},
    };
    for (int index = 0; index < 3; ++index) {
        auto* button = new WindowButton(entries[index].kind, *this);
        button->setParent(this);
        button->setObjectName(QString::fromLatin1(entries[index].name));
        button->setAccessibleName(toQString(zuvaText(entries[index].en, entries[index].tr)));
        // Relative to the group: 0, 20 and 40, which with firstButtonX become 25, 45 and 65 in the
        // window.
        button->move(index * buttonPitch, 0);
        buttons_[index] = button;
    }
    // close() runs the window's own close handling, which can still refuse. The window is looked
    // up at click time.
    connect(closeButton(), &QAbstractButton::clicked, this, [this] { this->window()->close(); });
    connect(minimizeButton(), &QAbstractButton::clicked, this,
            [this] { ZuvaWindowActions::minimize(*this->window()); });
    connect(zoomButton(), &QAbstractButton::clicked, this,
            [this] { ZuvaWindowActions::toggleMaximized(*this->window()); });
    place();
}

void ZuvaWindowButtons::setMode(ZuvaUnifiedTitlebarMode mode) {
    mode_ = mode;
    place();
}

void ZuvaWindowButtons::place() {
    const int centerY =
        mode_ == ZuvaUnifiedTitlebarMode::unifiedHeader ? unifiedHeaderCenterY : fullHeightSidebarCenterY;
    // For unifiedHeader the top is 26 - 7 = 19, for fullHeightSidebar 14 - 7 = 7; the width is 2 *
    // 20 + 14 = 54, which just holds the three circles.
    setGeometry(firstButtonX, centerY - buttonDiameter / 2, 2 * buttonPitch + buttonDiameter, buttonDiameter);
}

bool ZuvaWindowButtons::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::HoverEnter: setShowsSymbols(true); break;
        case QEvent::HoverLeave:
        // Hiding counts as leaving, so a group hidden under the pointer, as on entering full
        // screen, does not return with its symbols still on.
        case QEvent::Hide: setShowsSymbols(false); break;
        default: break;
    }
    return QWidget::event(event);
}

void ZuvaWindowButtons::setShowsSymbols(bool shows) {
    if (showsSymbols_ == shows) return;
    showsSymbols_ = shows;
    // The symbols are painted by the buttons, so each of them needs the update, not the group.
    for (auto* button : buttons_) button->update();
}

}  // namespace zuva
