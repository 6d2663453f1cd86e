#include "kit-ui/toolkit/ZuvaKitLook.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QWidget>
#include <atomic>
#include <cmath>
#include <optional>
#include <utility>

#include "kit-ui/toolkit/ZuvaCutTextToolTip.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"

namespace zuva::ZuvaKitLook {
namespace {

std::atomic<bool> animationsOn{true};

// Fusion, with one mend. Qt 6.4 lays a push button's icon and text out in visual coordinates, then aligns the text
// to the right of its part, which a right-to-left painter mirrors to the left: the text leaves the icon and runs
// over the button's leading edge (the file panels' Save and Cancel in Arabic). Such a text is drawn by a
// left-to-right painter instead, as a right-to-left isolate, so that it still reads in its own order.
class KitStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (element != CE_PushButtonLabel || button == nullptr || button->direction != Qt::RightToLeft ||
            button->icon.isNull() || button->text.isEmpty())
            return QProxyStyle::drawControl(element, option, painter, widget);
        QStyleOptionButton mended(*button);
        mended.text = zuvaIsolatedText(button->text, Qt::RightToLeft);
        painter->save();
        painter->setLayoutDirection(Qt::LeftToRight);
        QProxyStyle::drawControl(element, &mended, painter, widget);
        painter->restore();
    }

    // And a second. A wrapped text laid out right to left (a label's, in a right-to-left text or window) is broken
    // into lines differently from the left-to-right measure its widget's size comes from, and a line can run out of
    // the widget by a glyph. It is drawn as that measure lays it out: left to right, as a right-to-left isolate (the
    // order a right-to-left paragraph gives it), aligned where right to left would put it.
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole) const override {
        const bool rightToLeft = (flags & Qt::TextForceRightToLeft) ||
                                 (!(flags & Qt::TextForceLeftToRight) && painter->layoutDirection() == Qt::RightToLeft);
        if (!(flags & Qt::TextWordWrap) || !rightToLeft || text.isEmpty())
            return QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        const Qt::Alignment shown =
            QStyle::visualAlignment(Qt::RightToLeft, Qt::Alignment(flags & Qt::AlignHorizontal_Mask));
        const int mended =
            (flags & ~int(Qt::AlignHorizontal_Mask | Qt::TextForceRightToLeft)) | int(shown) | Qt::TextForceLeftToRight;
        QProxyStyle::drawItemText(painter, rect, mended, palette, enabled, zuvaIsolatedText(text, Qt::RightToLeft),
                                  textRole);
    }
};

QString monospacedFamily() {
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const QString& candidate : {QStringLiteral("Noto Sans Mono"), QStringLiteral("DejaVu Sans Mono")})
            if (families.contains(candidate)) return candidate;
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    return family;
}

// `family` when installed, else empty.
QString installed(const QString& family) {
    return !family.isEmpty() && QFontDatabase::families().contains(family) ? family : QString();
}

}  // namespace

void apply(QApplication& application) {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) application.setStyle(new KitStyle(fusion));
    QApplication::setFont(font(ZuvaTextStyle::body));
    alignLabelsToLeadingEdges(application);
    zuvaShowCutPlaceholdersInToolTips(application);
}

QString fontFamily() {
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const QString& candidate : {QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")})
            if (families.contains(candidate)) return candidate;
        return QStringLiteral("Sans Serif");
    }();
    return family;
}

QFont font(double designSize, QFont::Weight weight) {
    QFont result(fontFamily());
    result.setPixelSize(std::max(1, static_cast<int>(std::floor(designSize))));
    result.setWeight(weight);
    return result;
}

QFont monospacedFont(double designSize, QFont::Weight weight) {
    QFont result = font(designSize, weight);
    result.setFamily(monospacedFamily());
    result.setStyleHint(QFont::Monospace);
    return result;
}

QFont font(ZuvaTextStyle style) {
    return font(style, style == ZuvaTextStyle::headline ? QFont::DemiBold : QFont::Normal);
}

QFont font(ZuvaTextStyle style, QFont::Weight weight) {
    return font(designSize(style), weight);
}

QString hanFamily(ZuvaLanguage language, bool monospaced) {
    const QString prefix = monospaced ? QStringLiteral("Noto Sans Mono CJK ") : QStringLiteral("Noto Sans CJK ");
    switch (language) {
        case ZuvaLanguage::zhHans: return prefix + QStringLiteral("SC");
        case ZuvaLanguage::zhHant: return prefix + QStringLiteral("TC");
        case ZuvaLanguage::ja: return prefix + QStringLiteral("JP");
        case ZuvaLanguage::ko: return prefix + QStringLiteral("KR");
        default: return {};
    }
}

void followLanguage(ZuvaLanguage language) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
    // A font's substitutes are the first families Qt falls back to for a character its own family lacks, before
    // fontconfig's, whose order for Han follows the system's language, not the one chosen here.
    const QString han = installed(hanFamily(language));
    static std::optional<QString> followed;
    if (followed == han || (!followed && han.isEmpty())) return;
    followed = han;
    const QString monospacedHan = installed(hanFamily(language, true));
    // The UI family, the kit's monospaced one and the system's (the studio's grid cells).
    const std::pair<QString, QString> substitutions[] = {
        {fontFamily(), han},
        {monospacedFamily(), monospacedHan.isEmpty() ? han : monospacedHan},
        {QFontDatabase::systemFont(QFontDatabase::FixedFont).family(), monospacedHan.isEmpty() ? han : monospacedHan},
    };
    for (const auto& [family, substitute] : substitutions) {
        QFont::removeSubstitutions(family);
        if (!substitute.isEmpty()) QFont::insertSubstitution(family, substitute);
    }
    // Qt 6.4 keeps one fallback chain per primary family in its font cache, whatever the fallbacks a later font
    // asks for, and a font already used keeps its engines: the GUI thread's cache is dropped, so that every
    // font, those held by widgets included, finds its engines again (the application does the same at its end).
    QFont::cleanup();
    // Text already shaped (a field's, a rich-text label's) keeps its glyphs until it is laid out again.
    for (QWidget* widget : QApplication::allWidgets()) {
        QEvent changed(QEvent::FontChange);
        QCoreApplication::sendEvent(widget, &changed);
    }
}

bool animationsEnabled() {
    return animationsOn.load();
}
void setAnimationsEnabled(bool enabled) {
    animationsOn.store(enabled);
}

}  // namespace zuva::ZuvaKitLook
