#include "kit-ui/toolkit/ZuvaKitLook.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStyleFactory>
#include <atomic>
#include <cmath>

#include "kit-ui/toolkit/ZuvaCutTextToolTip.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"

namespace zuva::ZuvaKitLook {
namespace {

std::atomic<bool> animationsOn{true};

}  // namespace

void apply(QApplication& application) {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) application.setStyle(fusion);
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
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const QString& candidate : {QStringLiteral("Noto Sans Mono"), QStringLiteral("DejaVu Sans Mono")})
            if (families.contains(candidate)) return candidate;
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    QFont result = font(designSize, weight);
    result.setFamily(family);
    result.setStyleHint(QFont::Monospace);
    return result;
}

QFont font(ZuvaTextStyle style) {
    return font(style, style == ZuvaTextStyle::headline ? QFont::DemiBold : QFont::Normal);
}

QFont font(ZuvaTextStyle style, QFont::Weight weight) {
    return font(designSize(style), weight);
}

bool animationsEnabled() {
    return animationsOn.load();
}
void setAnimationsEnabled(bool enabled) {
    animationsOn.store(enabled);
}

}  // namespace zuva::ZuvaKitLook
