#include "kit-ui/toolkit/ZuvaLanguageLayout.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <QWidget>
#include <memory>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaQtTextTranslator.h"

namespace zuva {

QLocale zuvaLocale(ZuvaLanguage language) {
    return QLocale(toQString(localeIdentifier(language)));
}

Qt::LayoutDirection zuvaLayoutDirection(ZuvaLanguage language) {
    return layoutDirection(language) == ZuvaLayoutDirection::rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
}

ZuvaQtTexts zuvaFollowQtTranslations(ZuvaLanguage language) {
    static QPointer<QTranslator> installed;  // owned by the application, so gone with it
    static ZuvaLanguage followed = ZuvaLanguage::en;
    static ZuvaQtTexts source = ZuvaQtTexts::english;
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return ZuvaQtTexts::english;
    // The application and its window both follow the stored language: the second asks for what is installed.
    if (language == followed && (installed || language == ZuvaLanguage::en)) return source;
    followed = language;
    source = ZuvaQtTexts::english;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (language == ZuvaLanguage::en) return ZuvaQtTexts::english;
    auto* translator = new QTranslator(application);
    // "qtbase_de.qm"; "zh-Hans" finds "qtbase_zh_CN.qm" through the locale's languages.
    if (translator->load(zuvaLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
        return source = ZuvaQtTexts::qtCatalog;
    }
    delete translator;
    std::unique_ptr<ZuvaQtTextTranslator> own = ZuvaQtTextTranslator::forLanguage(language);
    if (!own) return ZuvaQtTexts::english;
    own->setParent(application);
    QCoreApplication::installTranslator(own.get());
    installed = own.release();
    return source = ZuvaQtTexts::ownFile;
}

void zuvaFollowLanguage(ZuvaLanguage language) {
    QLocale::setDefault(zuvaLocale(language));
    zuvaFollowQtTranslations(language);
    ZuvaKitLook::followLanguage(language);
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

QString zuvaKeyText(const QKeySequence& shortcut) {
    return zuvaIsolatedText(shortcut.toString(QKeySequence::NativeText), Qt::LeftToRight);
}

bool zuvaIsIsolatedText(const QString& text) {
    return text.size() >= 2 && text.front().unicode() >= leftToRightIsolate &&
           text.front().unicode() <= firstStrongIsolate && text.back().unicode() == popDirectionalIsolate;
}

namespace {

// Qt scrolls a menu by the wheel and by resting on its arrow in steps that each bring the next entry's bottom to
// the lower arrow; when an entry's bottom already lies exactly on that arrow's top, the step moves nothing and
// the menu stands still for good (the keys take another path). Whether it does depends only on the height the
// menu gets from the screen's work area, so such a height is made a pixel shorter as the menu opens.
void keepScrollStepsMoving(QMenu& menu) {
    if (menu.height() >= menu.sizeHint().height()) return;  // every entry shown: nothing scrolls
    const int arrowHeight = menu.style()->pixelMetric(QStyle::PM_MenuScrollerHeight, nullptr, &menu);
    const auto stands = [&](int height) {
        int bottom = 0;
        for (QAction* action : menu.actions()) {
            bottom += menu.actionGeometry(action).height();
            if (bottom == height - arrowHeight) return true;
        }
        return false;
    };
    int height = menu.height();
    while (stands(height)) --height;
    if (height != menu.height()) menu.resize(menu.width(), height);
}

}  // namespace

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
    // Runs when the menu is placed and sized but before it is on the screen.
    class ScrollStepFilter : public QObject {
    public:
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show)
                if (auto* shown = qobject_cast<QMenu*>(watched)) keepScrollStepsMoving(*shown);
            return false;
        }
    };
    static QPointer<QStyle> style;
    static QPointer<QObject> filter;
    if (!style) {
        // The kit's look wraps its style in a proxy of its own, which has no name.
        const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
        const QStyle* base = proxy != nullptr ? proxy->baseStyle() : QApplication::style();
        style = new ScrollableMenuStyle(QStyleFactory::create(base->name()));
        style->setParent(QCoreApplication::instance());
    }
    if (!filter) filter = new ScrollStepFilter(QCoreApplication::instance());
    menu.setStyle(style);
    menu.installEventFilter(filter);
}

}  // namespace zuva
