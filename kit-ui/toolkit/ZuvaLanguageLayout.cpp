#include "kit-ui/toolkit/ZuvaLanguageLayout.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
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

void alignLabelsToLeadingEdges(QApplication& application) {
    class LeadingEdgeFilter : public QObject {
    public:
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* event) override {
            const QEvent::Type type = event->type();
            if (type != QEvent::Polish && type != QEvent::LayoutDirectionChange) return false;
            if (auto* label = qobject_cast<QLabel*>(watched)) align(*label);
            return false;
        }

    private:
        // Marked, so that a label aligned once follows a later change of direction (unless its alignment was
        // set anew meanwhile).
        static void align(QLabel& label) {
            constexpr const char* aligned = "zuvaLeadingEdge";
            const Qt::Alignment alignment = label.alignment();
            const Qt::Alignment horizontal = alignment & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute);
            const bool ours = label.property(aligned).toBool() && (horizontal == (Qt::AlignAbsolute | Qt::AlignLeft) ||
                                                                   horizontal == (Qt::AlignAbsolute | Qt::AlignRight));
            if (horizontal != Qt::AlignLeft && !ours) return;
            const Qt::Alignment edge = label.layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
            label.setAlignment(Qt::AlignAbsolute | edge | (alignment & Qt::AlignVertical_Mask));
            label.setProperty(aligned, true);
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

}  // namespace zuva
