#include "kit-ui/toolkit/ZuvaLanguageLayout.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>

#include "kit-ui/qt/ZuvaQtString.h"

namespace zuva {

QLocale zuvaLocale(ZuvaLanguage language) {
    return QLocale(toQString(localeIdentifier(language)));
}

Qt::LayoutDirection zuvaLayoutDirection(ZuvaLanguage language) {
    return layoutDirection(language) == ZuvaLayoutDirection::rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
}

void applyZuvaLanguage(QWidget& widget, ZuvaLanguage language) {
    widget.setLocale(zuvaLocale(language));
    widget.setLayoutDirection(zuvaLayoutDirection(language));
}

namespace {

// The Unicode directional isolates.
constexpr char16_t leftToRightIsolate = 0x2066, rightToLeftIsolate = 0x2067, firstStrongIsolate = 0x2068,
                   popDirectionalIsolate = 0x2069;

// Marked, so that a label or field aligned once follows a later change of direction (unless its alignment was
// set anew meanwhile).
template <typename Widget>
void alignToLeadingEdge(Widget& widget) {
    constexpr const char* aligned = "zuvaLeadingEdge";
    const Qt::Alignment alignment = widget.alignment();
    const Qt::Alignment horizontal = alignment & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute);
    const bool ours = widget.property(aligned).toBool() && (horizontal == (Qt::AlignAbsolute | Qt::AlignLeft) ||
                                                            horizontal == (Qt::AlignAbsolute | Qt::AlignRight));
    if (horizontal != Qt::AlignLeft && !ours) return;
    const Qt::Alignment edge = widget.layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    widget.setAlignment(Qt::AlignAbsolute | edge | (alignment & Qt::AlignVertical_Mask));
    widget.setProperty(aligned, true);
}

}  // namespace

void alignLabelsToLeadingEdges(QApplication& application) {
    class LeadingEdgeFilter : public QObject {
    public:
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* event) override {
            const QEvent::Type type = event->type();
            if (type != QEvent::Polish && type != QEvent::LayoutDirectionChange) return false;
            if (auto* label = qobject_cast<QLabel*>(watched)) alignToLeadingEdge(*label);
            // A text field lays its placeholder and a Latin text out by their own direction otherwise.
            if (auto* field = qobject_cast<QLineEdit*>(watched)) alignToLeadingEdge(*field);
            return false;
        }
    };
    // Once per application (a later one in the same process gets its own).
    constexpr const char* installed = "zuvaLeadingEdgeFilter";
    if (application.property(installed).toBool()) return;
    application.setProperty(installed, true);
    application.installEventFilter(new LeadingEdgeFilter(&application));
}

QString zuvaDirectionalText(const QString& text, Qt::LayoutDirection direction) {
    constexpr char16_t leftToRightMark = 0x200E, rightToLeftMark = 0x200F;
    return QChar(direction == Qt::RightToLeft ? rightToLeftMark : leftToRightMark) + text;
}

QString zuvaIsolatedText(const QString& text) {
    return QChar(firstStrongIsolate) + text + QChar(popDirectionalIsolate);
}

QString zuvaIsolatedText(const QString& text, Qt::LayoutDirection direction) {
    return QChar(direction == Qt::RightToLeft ? rightToLeftIsolate : leftToRightIsolate) + text +
           QChar(popDirectionalIsolate);
}

bool zuvaIsIsolatedText(const QString& text) {
    return text.size() >= 2 && text.front().unicode() >= leftToRightIsolate &&
           text.front().unicode() <= firstStrongIsolate && text.back().unicode() == popDirectionalIsolate;
}

void zuvaMakeMenuScrollable(QMenu& menu) {
    // The application's style that answers "menus scroll": one for the application, made on first use (a style
    // sheet would answer too, but draws the menu's rows with another text direction).
    class ScrollableMenuStyle : public QProxyStyle {
    public:
        using QProxyStyle::QProxyStyle;
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* answer) const override {
            if (hint == QStyle::SH_Menu_Scrollable) return 1;
            return QProxyStyle::styleHint(hint, option, widget, answer);
        }
    };
    static QPointer<QStyle> style;
    if (!style) {
        style = new ScrollableMenuStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(QCoreApplication::instance());
    }
    menu.setStyle(style);
}

}  // namespace zuva
