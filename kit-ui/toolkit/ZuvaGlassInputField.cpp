#include "kit-ui/toolkit/ZuvaGlassInputField.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <algorithm>

#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"

namespace zuva {
namespace {

constexpr const char* cornerRadiusProperty = "zuvaGlassInputFieldCornerRadius";

// Draws the panel of the fields styled here as the glass shape and leaves every other drawing to the application
// style. One instance serves all fields; it lives as long as the application.
class GlassFieldStyle final : public QProxyStyle {
public:
    static GlassFieldStyle* shared() {
        static QPointer<GlassFieldStyle> style;
        if (!style) {
            style = new GlassFieldStyle;
            style->setParent(QCoreApplication::instance());
        }
        return style;
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const QVariant radius = widget ? widget->property(cornerRadiusProperty) : QVariant();
        if (radius.isValid() && (element == PE_PanelLineEdit || element == PE_FrameLineEdit)) {
            if (element == PE_PanelLineEdit)
                ZuvaGlassShapes::fillWithInnerBorder(*painter, option->rect, radius.toReal(), ZuvaGlassTokens::surface2,
                                                     ZuvaGlassTokens::borderSubtle);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

}  // namespace

void ZuvaGlassInputField::apply(QLineEdit& field, qreal cornerRadius, qreal horizontalPadding, qreal verticalPadding) {
    field.setProperty(cornerRadiusProperty, cornerRadius);
    field.setStyle(GlassFieldStyle::shared());
    field.setFrame(false);
    field.setFont(ZuvaKitLook::font(fontSize));
    // A frameless QLineEdit keeps a margin of its own around the text (2 px across, 1 px down); the text margins
    // make up the rest of the padding.
    const int horizontal = std::max(0, qRound(horizontalPadding) - 2);
    const int vertical = std::max(0, qRound(verticalPadding) - 1);
    field.setTextMargins(horizontal, vertical, horizontal, vertical);
    QPalette palette = field.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, Qt::transparent);
        palette.setColor(group, QPalette::Text, ZuvaGlassTokens::textPrimary);
        palette.setColor(group, QPalette::PlaceholderText, ZuvaGlassTokens::textMuted);
    }
    field.setPalette(palette);
    field.setAttribute(Qt::WA_MacShowFocusRect, false);
}

}  // namespace zuva
