// Gallery states of the brand: every emblem in both tones, this product's emblem at its sizes, template tints
// and the brand mark.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include "GalleryState.h"
#include "kit-ui/brand/ZuvaAppEmblem.h"
#include "kit-ui/brand/ZuvaBrandMark.h"
#include "kit-ui/brand/ZuvaEmblemRenderer.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"

namespace zuva::gallery {
namespace {

constexpr QColor flatGround = ZuvaEmblemTone::lightGround();

// The label has no parent yet; the layout it is added to gives it one, and with that an owner. The
// colour goes into a copy of the label's palette under WindowText, the role QLabel draws its text
// with.
QLabel* caption(const QString& text, QColor color) {
    auto* label = new QLabel(text);
    label->setFont(ZuvaKitLook::font(ZuvaTextStyle::caption));
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// One emblem drawn by the renderer in any tone, at the pixel count of the screen it is painted on.
class ToneEmblem : public QWidget {
public:
    ToneEmblem(ZuvaAppIdentity app, int size, ZuvaEmblemTone tone) : app_(app), tone_(tone) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The widget's size is in logical pixels, so the bitmap is requested at the device size: a
        // 64-wide emblem on a screen of ratio 1.5 asks for 96 pixels.
        const qreal ratio = devicePixelRatioF();
        QImage image = ZuvaEmblemRenderer::bitmap(app_, static_cast<int>(std::lround(width() * ratio)), tone_);
        // Tells the painter that the bitmap is already dense, so 96 pixels at ratio 1.5 cover 64
        // logical units instead of spilling over the widget.
        image.setDevicePixelRatio(ratio);
        QPainter(this).drawImage(QPointF(0, 0), image);
    }

private:
    ZuvaAppIdentity app_;
    ZuvaEmblemTone tone_;
};

// The cached image of image(app, pointSize, scale) at its point size: the pixels the renderer made, shown as is.
class ScaledEmblem : public QWidget {
public:
    ScaledEmblem(ZuvaAppIdentity app, int pointSize, double scale) : app_(app), scale_(scale) {
        setFixedSize(pointSize, pointSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The scale is the one given to the constructor, not the screen's ratio, so one picture
        // can show the renderer's results for several scales side by side.
        const auto emblem = ZuvaEmblemRenderer::image(app_, width(), scale_, false);
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The target rectangle fits the image to the widget whatever its pixel count; the smooth
        // transform hint matters when the two differ.
        painter.drawImage(QRectF(0, 0, width(), height()), emblem->image);
    }

private:
    ZuvaAppIdentity app_;
    double scale_;
};

// All 79 emblems in ten columns, each labelled with its tag and raw value.
QWidget* emblemSheet(bool flat) {
    auto* sheet = new QWidget;
    auto* grid = new QGridLayout(sheet);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(10);
    const QColor text = flat ? zuvaHexColor(0x2B3589) : zuvaWhite(0.8);
    // Used by the flat sheet only; the other sheet draws with ZuvaAppEmblem, which is given no
    // tone.
    const ZuvaEmblemTone tone = ZuvaEmblemTone::flatLight(zuvaHexColor(0x2B3589), zuvaHexColor(0xFF6B9D));
    int index = 0;
    for (const ZuvaAppIdentity app : allCases<ZuvaAppIdentity>()) {
        auto* cell = new QWidget;
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        // The two branches have unrelated pointer types, so one is cast to QWidget* to give the
        // conditional expression a common type.
        QWidget* emblem =
            flat ? static_cast<QWidget*>(new ToneEmblem(app, 64, tone)) : new ZuvaAppEmblem(app, 64, false);
        column->addWidget(emblem, 0, Qt::AlignHCenter);
        column->addWidget(caption(QString::number(index) + " " + toQString(rawValue(app)), text));
        // The fixed width keeps long names from widening a column. Ten cells of 94, nine gaps of 4
        // and two margins of 16 make 940 + 36 + 32 = 1008, just inside the sheet's picture width
        // of 1010.
        cell->setFixedWidth(94);
        // Fills row by row: index 37 lands in row 3, column 7. The index is also the number in the
        // caption, so it follows the order of allCases.
        grid->addWidget(cell, index / 10, index % 10);
        ++index;
    }
    return sheet;
}

// Each scale takes two grid rows, emblems above and captions below: scale 1 uses rows 0 and 1,
// scale 2 uses rows 2 and 3. Column 0 holds the scale's label, which is why the emblems start at
// column + 1.
QWidget* tableSizes() {
    auto* holder = new QWidget;
    auto* grid = new QGridLayout(holder);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(8);
    const int sizes[] = {16, 22, 32, 58, 128};
    for (int row = 0; row < 2; ++row) {
        const double scale = row + 1;
        grid->addWidget(caption(QString("scale %1").arg(scale), zuvaWhite(0.8)), row * 2, 0, Qt::AlignVCenter);
        for (int column = 0; column < 5; ++column) {
            grid->addWidget(new ScaledEmblem(ZuvaAppIdentity::zuvaTable, sizes[column], scale), row * 2, column + 1,
                            Qt::AlignCenter);
            // The count comes from the renderer itself, so the caption follows its rounding and
            // limits instead of repeating them here.
            const int pixels = ZuvaEmblemRenderer::pixelCount(sizes[column], scale);
            grid->addWidget(caption(QString("%1 pt, %2 px").arg(sizes[column]).arg(pixels), zuvaWhite(0.6)),
                            row * 2 + 1, column + 1);
        }
    }
    return holder;
}

// Rows vary the tint and columns vary the app. The loop limits 2 and 3 are written out, so they
// must change together with the two arrays.
QWidget* templates() {
    auto* holder = new QWidget;
    auto* grid = new QGridLayout(holder);
    grid->setSpacing(20);
    const ZuvaAppIdentity apps[] = {ZuvaAppIdentity::zuvaTable, ZuvaAppIdentity::zuvaSibyl,
                                    ZuvaAppIdentity::zuvaManuscript};
    const QColor tints[] = {Qt::white, zuvaHexColor(0xFFB340)};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            auto* emblem = new ZuvaAppEmblem(apps[column], 48, true);
            QPalette palette = emblem->palette();
            // The tint reaches the emblem through its palette's WindowText colour, not through a
            // constructor argument.
            palette.setColor(QPalette::WindowText, tints[row]);
            emblem->setPalette(palette);
            grid->addWidget(emblem, row, column);
        }
    return holder;
}

// Builds one column for each size, with the mark above its number. The list is read only during
// the call, so passing a braced list directly is fine.
QWidget* marks(ZuvaBrandMarkStyle style, std::initializer_list<int> sizes) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setSpacing(20);
    for (const int size : sizes) {
        auto* column = new QVBoxLayout;
        // Bottom alignment puts a small mark next to its caption when a larger neighbour makes the
        // row taller, instead of leaving it floating in the middle.
        column->addWidget(new ZuvaBrandMark(size, style), 0, Qt::AlignHCenter | Qt::AlignBottom);
        column->addWidget(caption(QString("%1").arg(size), zuvaWhite(0.6)));
        // Until this call the column has no parent; adding it makes the row its owner and the
        // holder the parent of its widgets.
        row->addLayout(column);
    }
    return holder;
}

// This object is constructed during static initialisation, before main. Widgets cannot be created
// that early, as they need a running QApplication, so each entry carries a function that builds
// its scene when called. Code added directly to the outer function must not create widgets either.
const GalleryRegistrar registrar([] {
    // An entry gives the state's name, picture size, background and scene function, in that order.
    // The name also selects the state and becomes its file name, so it has to be unique.
    return std::vector<GalleryState>{
        {"brand.emblem-sheet.white-glass",
         {1010, 800},
         GalleryBackground::ground(),
         [](const GalleryContext&) { return GalleryScene{centered(emblemSheet(false))}; }},
        {"brand.emblem-sheet.flat",
         {1010, 800},
         GalleryBackground::plain(flatGround),
         [](const GalleryContext&) { return GalleryScene{centered(emblemSheet(true))}; }},
        {"brand.emblem.zuvatable-sizes",
         {520, 340},
         GalleryBackground::ground(),
         [](const GalleryContext&) { return GalleryScene{centered(tableSizes())}; }},
        {"brand.emblem.template",
         {260, 180},
         GalleryBackground::ground(),
         [](const GalleryContext&) { return GalleryScene{centered(templates())}; }},
        {"brand.mark.suite",
         {340, 200},
         GalleryBackground::ground(),
         [](const GalleryContext&) {
             return GalleryScene{centered(marks(ZuvaBrandMarkStyle::velquorSuite(), {16, 32, 64, 128}))};
         }},
        {"brand.mark.current-app",
         {200, 120},
         GalleryBackground::ground(),
         [](const GalleryContext&) {
             return GalleryScene{centered(marks(ZuvaBrandMarkStyle::currentApp(), {22, 58}))};
         }},
        {"brand.mark.app-seeker",
         {200, 120},
         GalleryBackground::ground(),
         [](const GalleryContext&) {
             // Shows the same two sizes as the current app's marks, so the two pictures can be
             // compared directly.
             return GalleryScene{centered(marks(ZuvaBrandMarkStyle::app(ZuvaAppIdentity::zuvaSeeker), {22, 58}))};
         }},
    };
});

}  // namespace
}  // namespace zuva::gallery
