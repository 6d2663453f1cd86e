// Gallery states of the toolkit: tokens, palettes, ground, glass components, flow layout and language controls.
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QWidget>
#include <utility>

#include "GalleryState.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaGroundBackground.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaProductPalette.h"

namespace zuva::gallery {
namespace {

// A rounded square of one colour (drawn over the ground, so translucent tokens show as they are used).
class Swatch : public QWidget {
public:
    explicit Swatch(QColor color, QSize size = {40, 40}) : color_(color) { setFixedSize(size); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(zuvaWhite(0.3), 1));
        painter.setBrush(color_);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

private:
    QColor color_;
};

QLabel* caption(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(ZuvaKitLook::font(ZuvaTextStyle::caption));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ZuvaGlassTokens::textSecondary);
    label->setPalette(palette);
    return label;
}

QWidget* tokenSwatches() {
    namespace T = ZuvaGlassTokens;
    const std::pair<const char*, QColor> tokens[] = {
        {"surface1", T::surface1},
        {"surface2", T::surface2},
        {"surface3", T::surface3},
        {"borderSubtle", T::borderSubtle},
        {"borderStrong", T::borderStrong},
        {"textPrimary", T::textPrimary},
        {"textSecondary", T::textSecondary},
        {"textMuted", T::textMuted},
        {"success", T::success},
        {"warning", T::warning},
        {"danger", T::danger},
        {"accentViolet", T::accentViolet},
        {"accentCyan", T::accentCyan},
    };
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setHorizontalSpacing(14);
    layout->setVerticalSpacing(6);
    int index = 0;
    for (const auto& [name, color] : tokens) {
        const int row = (index / 5) * 2, column = index % 5;
        layout->addWidget(new Swatch(color), row, column, Qt::AlignHCenter);
        layout->addWidget(caption(QString::fromLatin1(name)), row + 1, column, Qt::AlignHCenter);
        ++index;
    }
    return grid;
}

QWidget* paletteGrounds() {
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(10);
    int index = 0;
    for (const ZuvaProductPalette palette : allCases<ZuvaProductPalette>()) {
        auto* tile = new ZuvaGroundBackground(palette);
        tile->setFixedSize(150, 84);
        auto* tileLayout = new QGridLayout(tile);
        tileLayout->setContentsMargins(8, 6, 8, 6);
        tileLayout->addWidget(caption(toQString(rawValue(palette))), 0, 0, Qt::AlignTop | Qt::AlignLeading);
        tileLayout->addWidget(new Swatch(accentColor(palette), {18, 18}), 1, 0, Qt::AlignBottom | Qt::AlignTrailing);
        layout->addWidget(tile, index / 3, index % 3);
        ++index;
    }
    return grid;
}

const GalleryRegistrar registrar([] {
    return std::vector<GalleryState>{
        {"toolkit.tokens.swatches",
         {420, 300},
         GalleryBackground::ground(),
         [](const GalleryContext&) { return GalleryScene{centered(tokenSwatches())}; }},
        {"toolkit.palettes.grounds",
         {520, 320},
         GalleryBackground::plain(zuvaHexColor(0x202020)),
         [](const GalleryContext&) { return GalleryScene{centered(paletteGrounds())}; }},
        {"toolkit.ground.deep-cyan",
         {640, 400},
         GalleryBackground::plain(Qt::black),
         [](const GalleryContext&) { return GalleryScene{new ZuvaGroundBackground(ZuvaProductPalette::deepCyan)}; }},
    };
});

}  // namespace
}  // namespace zuva::gallery
