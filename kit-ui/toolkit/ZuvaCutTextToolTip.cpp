/*
 * Offers cut text in full as a tooltip by two routes: an application-wide event filter for the
 * placeholders of text fields, and a small object that a widget's owner updates itself. Both
 * remember the tooltip they last set and step aside when the current one differs. The filter keeps
 * that memory in a dynamic property of the field, the object in a member.
 */
#include "kit-ui/toolkit/ZuvaCutTextToolTip.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>
#include <algorithm>

namespace zuva {

int zuvaPlaceholderWidth(const QLineEdit& field) {
    // As QLineEdit paints: its style's contents rectangle less the text margins, the icons of its actions and a
    // margin of 2 pixels on each side.
    constexpr int horizontalMargin = 2;
    // Filled by hand, because QLineEdit's own initStyleOption is protected.
    QStyleOptionFrame panel;
    panel.initFrom(&field);
    panel.rect = field.rect();
    panel.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, &field) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    QRect contents = field.style()->subElementRect(QStyle::SE_LineEditContents, &panel, &field);
    contents = contents.marginsRemoved(field.textMargins());
    for (const QWidget* side : field.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Asked relative to the field, so the answer also holds before the field itself is on
        // screen.
        if (!side->isVisibleTo(&field)) continue;
        // A child centred in the left half pushes the left edge past itself, any other pulls the
        // right edge in: a button starting at x 180 in a field 200 wide leaves the text at most up
        // to 179.
        if (side->geometry().center().x() < field.width() / 2)
            contents.setLeft(std::max(contents.left(), side->geometry().right() + 1));
        else
            contents.setRight(std::min(contents.right(), side->geometry().left() - 1));
    }
    return contents.width() - 2 * horizontalMargin;
}

bool zuvaPlaceholderIsCut(const QLineEdit& field) {
    const QString placeholder = field.placeholderText();
    if (!field.text().isEmpty() || placeholder.isEmpty()) return false;
    // Text that fits comes back unchanged, so any difference means a cut.
    return field.fontMetrics().elidedText(placeholder, Qt::ElideRight, zuvaPlaceholderWidth(field)) != placeholder;
}

void zuvaShowCutPlaceholdersInToolTips(QApplication& application) {
    class CutPlaceholderFilter : public QObject {
    public:
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* event) override {
            const QEvent::Type type = event->type();
            // Paint is included because a changed text or placeholder brings neither a show nor a
            // resize.
            if (type != QEvent::Show && type != QEvent::Resize && type != QEvent::Paint) return false;
            auto* field = qobject_cast<QLineEdit*>(watched);
            if (field == nullptr) return false;
            // The tooltip set here, told apart from one the field was given.
            constexpr const char* set = "zuvaPlaceholderToolTip";
            // A property never set reads as an empty string, which equals the tooltip of a field
            // that has none.
            const QString before = field->property(set).toString();
            if (field->toolTip() != before) return false;
            const QString now = zuvaPlaceholderIsCut(*field) ? field->placeholderText() : QString();
            if (now == before) return false;
            field->setProperty(set, now);
            field->setToolTip(now);
            return false;
        }
    };
    constexpr const char* installed = "zuvaCutPlaceholderFilter";
    // Guards against a second filter doing the same work; the one installed belongs to the
    // application.
    if (application.property(installed).toBool()) return;
    application.setProperty(installed, true);
    application.installEventFilter(new CutPlaceholderFilter(&application));
}

void ZuvaCutTextToolTip::update(QWidget& widget, const QString& wholeText, bool cut) {
    // One object serves one widget, since the remembered text is compared with that widget's
    // tooltip.
    if (widget.toolTip() != set_) return;
    set_ = cut ? wholeText : QString();
    widget.setToolTip(set_);
}

}  // namespace zuva
