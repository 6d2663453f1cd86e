/*
 * Paints and assembles the pieces of the feedback composer: chooser tiles, a filled button with a
 * busy spinner, screenshot tiles and the receipt. The painted controls measure themselves in
 * sizeHint() and draw in paintEvent() from the same constants and fonts, so a change to one side
 * has to be made on the other. Right-to-left layouts are mirrored by hand wherever positions are
 * computed during painting. None of the pieces changes the feedback itself: clicks go out through
 * callbacks, and setSelected() and setBusy() bring the look in line with what the caller knows.
 */
#include "kit-ui/feedback/ZuvaFeedbackSheetParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassCard.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit-ui/toolkit/ZuvaTextLine.h"
#include "kit/text/ZuvaText.h"

namespace zuva::ZuvaFeedbackSheetParts {
namespace {

namespace T = ZuvaGlassTokens;
using ZuvaVersionSheetParts::RoundedPanel;
using ZuvaVersionSheetParts::styledLabel;

// The tile's measurements, shared by sizeHint(), minimumSizeHint() and paintEvent(). Apart from
// the title they take 2 × 10 + 13 + 8 = 41 pixels of width.
constexpr qreal tileSymbolSide = 13;
constexpr qreal tileSpacing = 8;
constexpr qreal tileHorizontalInset = 10;
constexpr qreal tileVerticalInset = 8;
constexpr qreal spinnerSpacing = 6;
const QColor accentTitleColor(10, 14, 20, 235);

// Multiplies the alpha the colour already has instead of replacing it: accentTitleColor with alpha
// 235 at 0.25 ends near 59, not 64.
QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

// The picture filling `size` (scaled up or down to cover it, the overflow cut off evenly on both sides).
class Thumbnail : public QWidget {
public:
    Thumbnail(QImage image, QSize size, QWidget* parent = nullptr) : QWidget(parent), image_(std::move(image)) {
        setFixedSize(size);
    }

protected:
    // The scaled picture may reach past the widget on one axis, so the rounded clip must be set
    // before drawing; it also gives the corners their shape.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipPath(ZuvaGlassShapes::roundedRect(rect(), 8));
        // Expanding picks the larger of the two scale factors. A 1920 × 1080 picture in 112 × 68
        // becomes about 120.9 × 68 and starts at x = -4.4, losing 4.4 pixels on the left and on
        // the right.
        const QSizeF covered = QSizeF(image_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - covered.width()) / 2, (height() - covered.height()) / 2, covered.width(),
                            covered.height());
        painter.drawImage(target, image_);
    }

private:
    QImage image_;
};

}  // namespace

// The title is stored as the button's text, which sizeHint() measures and paintEvent() draws. The
// expanding width lets a layout stretch the tile, while its height stays at the hint.
KindTile::KindTile(ZuvaFeedbackKind kind, ZuvaLanguage language, QColor accent, QWidget* parent)
    : QAbstractButton(parent), kind_(kind), accent_(accent) {
    setObjectName("feedbackKind." + toQString(rawValue(kind)));
    setText(toQString(title(kind, language)));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Selection changes the font weight and with it the title's width, so the layout has to ask for
// the size again; a repaint alone would leave the old hint in force.
void KindTile::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    updateGeometry();
    update();
}

// Used both for measuring and for painting. If the two differed, a semibold title could be cut off
// in a tile sized for the medium one.
QFont KindTile::titleFont() const {
    return ZuvaKitLook::font(ZuvaTextStyle::caption, selected_ ? QFont::DemiBold : QFont::Medium);
}

// Rounded up, since rounding down could leave the title a fraction too narrow and have it elided
// at its own preferred size.
QSize KindTile::sizeHint() const {
    const QFontMetricsF metrics(titleFont());
    const qreal width = 2 * tileHorizontalInset + tileSymbolSide + tileSpacing + metrics.horizontalAdvance(text());
    const qreal height = 2 * tileVerticalInset + std::max<qreal>(tileSymbolSide, metrics.height());
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

// Room for the symbol and the insets alone, 41 pixels wide. A narrow row can therefore squeeze the
// title, which paintEvent() shortens with an ellipsis.
QSize KindTile::minimumSizeHint() const {
    return QSize(static_cast<int>(2 * tileHorizontalInset + tileSymbolSide + tileSpacing), sizeHint().height());
}

void KindTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ZuvaGlassShapes::fillWithInnerBorder(painter, rect(), 10, selected_ ? T::surface3 : T::surface1,
                                         selected_ ? withOpacity(accent_, 0.6) : T::borderSubtle);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // Mirrored by hand, as painting does not follow the layout direction. In a tile 160 wide,
    // right to left, the symbol starts at 160 - 10 - 13 = 137 and the title spans 10 to 129, which
    // leaves the same gap of 8 between them.
    const qreal symbolX = rightToLeft ? width() - tileHorizontalInset - tileSymbolSide : tileHorizontalInset;
    ZuvaSymbols::paint(painter, symbolName(kind_),
                       QRectF(symbolX, (height() - tileSymbolSide) / 2, tileSymbolSide, tileSymbolSide),
                       selected_ ? accent_ : T::textSecondary);
    const qreal textWidth = width() - 2 * tileHorizontalInset - tileSymbolSide - tileSpacing;
    const qreal textX = rightToLeft ? tileHorizontalInset : tileHorizontalInset + tileSymbolSide + tileSpacing;
    painter.setFont(titleFont());
    painter.setPen(Qt::white);
    const QString shown = QFontMetricsF(painter.font()).elidedText(text(), Qt::ElideRight, textWidth);
    ZuvaTextLine::paint(painter, QRectF(textX, 0, textWidth, height()), shown,
                        rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

// A step of 30 degrees every 80 ms makes twelve steps, or 960 ms, a turn. The timer is set up here
// but runs only while the button is busy.
AccentButton::AccentButton(const QString& title, QColor accent, QWidget* parent)
    : ZuvaPaintedButton(title, ZuvaKitLook::font(ZuvaTextStyle::callout, QFont::DemiBold),
                        {.horizontalPadding = 14, .verticalPadding = 7, .cornerRadius = 7}, parent),
      accent_(accent) {
    spinnerTimer_.setInterval(80);
    QObject::connect(&spinnerTimer_, &QTimer::timeout, this, [this] {
        spinnerAngle_ = (spinnerAngle_ + 30) % 360;
        update();
    });
}

// With animations off the timer stays stopped, yet paintEvent() still draws the spinner, standing
// still. The geometry is updated because the busy button asks for more width. Enabling or
// disabling the button is left to the caller.
void AccentButton::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy_ && ZuvaKitLook::animationsEnabled())
        spinnerTimer_.start();
    else
        spinnerTimer_.stop();
    updateGeometry();
    update();
}

// The busy button is 11 + 6 = 17 pixels wider, the same lead that paintEvent() puts before the
// title.
QSize AccentButton::sizeHint() const {
    QSize size = ZuvaPaintedButton::sizeHint();
    if (busy_) size.rwidth() += static_cast<int>(std::ceil(spinnerSide + spinnerSpacing));
    return size;
}

void AccentButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? 0.8 : isEnabled() ? 1.0 : 0.6);
    ZuvaGlassShapes::fillWithInnerBorder(painter, rect(), metrics().cornerRadius, accent_, QColor());
    // Only the fill fades while disabled: the dark title stays readable on it ("Sending…" while busy).
    painter.setOpacity(isDown() ? 0.8 : 1.0);
    QRectF labelArea = rect();
    if (busy_) {
        // The spinner leads the title; the pair is centred together.
        const qreal lead = spinnerSide + spinnerSpacing;
        // In a button 160 wide with a title of 70, the pair takes 87 and starts at 36.5. The label
        // area loses 17 on the leading side, so a title centred in what remains starts at 53.5,
        // right after the spinner and its gap.
        const qreal titleWidth = QFontMetricsF(font()).horizontalAdvance(text());
        const qreal start = (width() - lead - titleWidth) / 2;
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        const qreal spinnerX = rightToLeft ? width() - start - spinnerSide : start;
        const QRectF spinner(spinnerX, (height() - spinnerSide) / 2, spinnerSide, spinnerSide);
        painter.setPen(QPen(withOpacity(accentTitleColor, 0.25), 1.6));
        // The inset of 0.8 is half the pen's width, which keeps the whole stroke inside the
        // spinner's square.
        painter.drawEllipse(spinner.adjusted(0.8, 0.8, -0.8, -0.8));
        painter.setPen(QPen(accentTitleColor, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock.
        // Angle 0 therefore starts at twelve o'clock, the growing spinnerAngle_ turns it
        // clockwise, and the negative span draws 100 degrees clockwise from there.
        painter.drawArc(spinner.adjusted(0.8, 0.8, -0.8, -0.8), (90 - spinnerAngle_) * 16, -100 * 16);
        labelArea = rightToLeft ? labelArea.adjusted(0, 0, -lead, 0) : labelArea.adjusted(lead, 0, 0, 0);
    }
    paintLabel(painter, labelArea, accentTitleColor);
}

// The panel's width is the thumbnail's 112 plus a margin of 6 on both sides. `onRemove` must be
// set, since it is called without a check. The tile keeps no reference to `screenshot`: the
// decoded picture and the size text are its own.
ScreenshotTile::ScreenshotTile(const ZuvaFeedbackScreenshot& screenshot, std::function<void()> onRemove,
                               QWidget* parent)
    : RoundedPanel(T::surface1, 10, parent) {
    setObjectName("feedbackSheet.screenshot");
    setFixedWidth(tileWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(4);
    // The format is recognised from the bytes, not from the name or the MIME type. Data that
    // cannot be decoded gives a null image, and the tile then shows only its size and the remove
    // button.
    const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(screenshot.data.data()),
                                          static_cast<int>(screenshot.data.size()));
    if (!image.isNull()) {
        hasThumbnail_ = true;
        column->addWidget(new Thumbnail(image, thumbnailSize));
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    QLabel* size = styledLabel(toQString(screenshot.formattedSize()), ZuvaKitLook::monospacedFont(10), T::textMuted);
    size->setObjectName("feedbackSheet.screenshotSize");
    row->addWidget(size);
    row->addStretch(1);
    auto* remove = new ZuvaVersionSheetParts::SymbolButton("xmark.circle.fill", 12, T::danger);
    remove->setObjectName("feedbackSheet.removeScreenshot");
    QObject::connect(remove, &QAbstractButton::clicked, this, [onRemove = std::move(onRemove)] { onRemove(); });
    row->addWidget(remove);
    column->addLayout(row);
}

// The card is built without a parent, so the caller has to place it in a layout or delete it. It
// shows the receipt as it is now; another receipt needs a new card. `onSendAnother` must be set,
// while an empty `onDone` leaves out its button.
QWidget* receiptCard(const ZuvaFeedbackReceipt& receipt, ZuvaLanguage language, QColor accent,
                     std::function<void()> onSendAnother, std::function<void()> onDone) {
    const auto text = [language](std::string_view en, std::string_view tr) {
        return toQString(zuvaText(en, tr, {}, language));
    };
    auto* card = new ZuvaGlassCard(20, 14);
    card->setObjectName("feedbackSheet.receipt");
    QVBoxLayout* column = card->contentLayout();
    column->setSpacing(12);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto* seal = new QLabel;
    seal->setPixmap(ZuvaSymbols::pixmap("checkmark.seal.fill", T::success, QSizeF(22, 22), 2));
    seal->setFixedSize(22, 22);
    // Fits the pixmap into the fixed 22 × 22 label whatever its own pixel size is.
    seal->setScaledContents(true);
    heading->addWidget(seal);
    heading->addWidget(styledLabel(text("Thank you for sharing!", "Zaman ayırıp yazdığınız için teşekkürler!"),
                                   ZuvaKitLook::font(ZuvaTextStyle::headline), Qt::white, true),
                       1);
    column->addLayout(heading);

    QLabel* message =
        styledLabel(toQString(receipt.message), ZuvaKitLook::font(ZuvaTextStyle::callout), T::textSecondary, true);
    // A label guesses by default whether its text is rich text. The message comes from the
    // service, so it is shown literally and any markup in it stays visible as characters.
    message->setTextFormat(Qt::PlainText);
    message->setObjectName("feedbackSheet.receiptMessage");
    column->addWidget(message);

    auto* facts = new QHBoxLayout;
    facts->setSpacing(10);
    auto* pill = new RoundedPanel(T::surface2, 8);
    auto* pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(10, 5, 10, 5);
    QLabel* reference = styledLabel(text("Reference", "Takip Kodu") + ": " + toQString(receipt.referenceCode),
                                    ZuvaKitLook::monospacedFont(10, QFont::Bold), T::textPrimary);
    reference->setTextFormat(Qt::PlainText);
    reference->setObjectName("feedbackSheet.reference");
    // Lets the user select the code with the mouse and copy it.
    reference->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pillRow->addWidget(reference);
    // Keeps the pill as wide as its text; the stretch at the end of the row takes the spare width.
    pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    facts->addWidget(pill);
    if (receipt.attachmentsCount >= 1) {
        QLabel* count = styledLabel(QString::fromUtf8("\U0001F4F7 ") + QString::number(receipt.attachmentsCount),
                                    ZuvaKitLook::font(ZuvaTextStyle::caption), T::textSecondary);
        count->setObjectName("feedbackSheet.attachmentsCount");
        facts->addWidget(count);
    }
    facts->addStretch(1);
    column->addLayout(facts);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 4, 0, 0);
    auto* another = new ZuvaGlassButton(text("Send Another Note", "Yeni Bildirim Gönder"));
    another->setObjectName("feedbackSheet.sendAnother");
    another->setFont(ZuvaKitLook::font(ZuvaTextStyle::caption));
    // The callback is moved into the connection and lives as long as the card and the button do.
    QObject::connect(another, &QAbstractButton::clicked, card,
                     [onSendAnother = std::move(onSendAnother)] { onSendAnother(); });
    actions->addWidget(another);
    actions->addStretch(1);
    // Tested before the callback is moved from, so the handler can call it without a check of its
    // own.
    if (onDone) {
        auto* done = new AccentButton(text("Done", "Tamam"), accent);
        done->setObjectName("feedbackSheet.done");
        QObject::connect(done, &QAbstractButton::clicked, card, [onDone = std::move(onDone)] { onDone(); });
        actions->addWidget(done);
    }
    column->addLayout(actions);
    return card;
}

}  // namespace zuva::ZuvaFeedbackSheetParts
