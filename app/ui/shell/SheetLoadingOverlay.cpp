/*
 * A dark veil with a centred card that covers the parent widget while the view model has an open
 * or a paste in flight. One path, follow(), redraws the texts and shows or hides the whole overlay
 * on loading and language changes; a lighter one, followProgress(), touches just the bar and the
 * percentage as the share done moves. Both read the state afresh from the view model, so the
 * overlay keeps no copy of it beyond what its widgets show. The bar sweeps while the share is
 * unknown and fills once it is known.
 */
#include "app/ui/shell/SheetLoadingOverlay.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <system_error>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/look/SheetElidedLabel.h"
#include "app/ui/look/SheetPanel.h"
#include "app/ui/look/SheetSpinner.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "kit-ui/qt/ZuvaLocaleNumbers.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

constexpr qreal veilOpacity = 0.6;
constexpr QColor cardFill = zuvaHexColor(0x0D2630);

// A capsule track with an accent segment sweeping from the leading edge to the trailing one and back: work
// going on, of no known length. Still, at the leading edge, when the kit's animations are off. Given the share
// done, the track fills from its leading edge instead.
class BusyBar : public QWidget {
public:
    static constexpr int height = 6;
    static constexpr qreal segmentShare = 0.3;
    static constexpr int stepMs = 30;
    static constexpr int stepsPerSweep = 50;

    explicit BusyBar(QWidget* parent) : QWidget(parent) {
        setObjectName("loadingOverlay.progress");
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        timer_.setInterval(stepMs);
        connect(&timer_, &QTimer::timeout, this, [this] {
            // Steps run 0 to 99 and wrap: 50 ticks of 30 ms out and 50 back, so a full round takes
            // about 3 seconds.
            step_ = (step_ + 1) % (2 * stepsPerSweep);
            update();
        });
    }

    void setDone(std::optional<double> done) {
        // An unchanged share must not reach sweep(), since starting a running timer again would
        // put off its next tick.
        if (done == done_) return;
        done_ = done;
        sweep();
        update();
    }
    std::optional<double> done() const { return done_; }

protected:
    // Each showing begins at the leading edge. The timer is decided here too, because a setDone()
    // made while the bar was hidden left it stopped.
    void showEvent(QShowEvent*) override {
        step_ = 0;
        sweep();
    }
    void hideEvent(QHideEvent*) override { timer_.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(ZuvaGlassShapes::capsule(QRectF(rect())), zuvaWhite(0.10));
        if (done_) {
            // At least a dot, so a read just begun shows as begun.
            const qreal filled = std::max<qreal>(height, width() * std::clamp(*done_, 0.0, 1.0));
            // Right to left, the fill is anchored at the right: 200 wide and a quarter done gives
            // 50 filled, starting at x = 150.
            const qreal left = layoutDirection() == Qt::RightToLeft ? width() - filled : 0;
            painter.fillPath(ZuvaGlassShapes::capsule(QRectF(left, 0, filled, height)), SheetVisualStyle::accent());
            return;
        }
        const qreal segment = width() * segmentShare;
        // Folds the second half of the round back, so step 75 stands where step 25 did. With a
        // width of 200 the segment is 60 and has 140 to travel: step 10 puts its left at 28, or at
        // 112 when mirrored.
        const int along = step_ <= stepsPerSweep ? step_ : 2 * stepsPerSweep - step_;
        qreal left = (width() - segment) * along / stepsPerSweep;
        if (layoutDirection() == Qt::RightToLeft) left = width() - segment - left;
        painter.fillPath(ZuvaGlassShapes::capsule(QRectF(left, 0, segment, height)), SheetVisualStyle::accent());
    }

private:
    // The one place that starts the timer: it runs only while the bar is visible, the share is
    // unknown and animations are on. Call it after any of the first two changes.
    void sweep() {
        if (isVisible() && !done_ && ZuvaKitLook::animationsEnabled())
            timer_.start();
        else
            timer_.stop();
    }

    QTimer timer_;
    int step_ = 0;
    // Empty while the length is unknown, which selects the sweep in paintEvent().
    std::optional<double> done_;
};

}  // namespace

SheetLoadingOverlay::SheetLoadingOverlay(SheetStudioViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    setObjectName("loadingOverlay");
    // No layout of the parent places the overlay, so it watches the parent's resizes and copies
    // its size. The parent must not be null.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    auto* centre = new QVBoxLayout(this);
    centre->addStretch(1);
    // Opaque: what lies under the veil must not read through the card.
    auto* card = new SheetPanel({cardFill, 14, false, ZuvaGlassTokens::borderSubtle, 1}, this);
    card->setObjectName("loadingOverlay.card");
    // The width is fixed, so long names and folders are elided instead of stretching the card.
    card->setFixedWidth(cardWidth);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 16, 18, 18);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(new SheetSpinner(Qt::white, card), 0, Qt::AlignVCenter);
    caption_ = new SheetElidedLabel(ZuvaKitLook::font(ZuvaTextStyle::caption, QFont::DemiBold),
                                    ZuvaGlassTokens::textSecondary, card);
    caption_->setObjectName("loadingOverlay.caption");
    top->addWidget(caption_, 1);
    percent_ = new QLabel(card);
    percent_->setObjectName("loadingOverlay.percent");
    percent_->setFont(ZuvaKitLook::font(ZuvaTextStyle::caption, QFont::DemiBold));
    QPalette palette = percent_->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    percent_->setPalette(palette);
    top->addWidget(percent_, 0, Qt::AlignVCenter);
    column->addLayout(top);

    // A file name keeps its start and its extension.
    name_ = new SheetElidedLabel(ZuvaKitLook::font(ZuvaTextStyle::headline), Qt::white, card);
    name_->setObjectName("loadingOverlay.name");
    name_->setElideMode(Qt::ElideMiddle);
    column->addWidget(name_);
    detail_ = new SheetElidedLabel(ZuvaKitLook::font(ZuvaTextStyle::caption), ZuvaGlassTokens::textMuted, card);
    detail_->setObjectName("loadingOverlay.detail");
    detail_->setElideMode(Qt::ElideMiddle);
    column->addWidget(detail_);
    column->addSpacing(4);
    bar_ = new BusyBar(card);
    column->addWidget(bar_);
    column->addSpacing(4);
    cancel_ = new ZuvaGlassButton(QString(), card);
    cancel_->setObjectName("loadingOverlay.cancel");
    // Only asks for the cancel. The card stays up until the view model reports that loading has
    // ended and follow() hides it.
    connect(cancel_, &QAbstractButton::clicked, this,
            [this] { viewModel_.perform({SheetStudioCommandKind::cancelOpen}); });
    column->addWidget(cancel_, 0, Qt::AlignRight);

    centre->addWidget(card, 0, Qt::AlignHCenter);
    centre->addStretch(1);

    connect(&viewModel_, &SheetStudioViewModel::loadingChanged, this, &SheetLoadingOverlay::follow);
    connect(&viewModel_, &SheetStudioViewModel::languageChanged, this, &SheetLoadingOverlay::follow);
    connect(&viewModel_, &SheetStudioViewModel::loadProgressChanged, this, &SheetLoadingOverlay::followProgress);
    // The signals tell of changes only, so the starting state is taken here, after every widget
    // that follow() touches has been made.
    follow();
}

void SheetLoadingOverlay::followProgress() {
    const std::optional<double> done = viewModel_.openInFlight().progress();
    // The cast holds because the constructor puts a BusyBar in bar_ and nothing here replaces it.
    static_cast<BusyBar*>(bar_)->setDone(done);
    if (done) {
        // Whole percents, never rounded up to 100 before the end.
        percent_->setText(zuvaLocalePercent(std::floor(std::clamp(*done, 0.0, 1.0) * 100.0), 0));
    }
    percent_->setVisible(done.has_value());
}

void SheetLoadingOverlay::follow() {
    const bool loading = viewModel_.openInFlight().isLoading();
    // When nothing is loading the texts are left as they were, since the overlay is about to be
    // hidden.
    if (loading) {
        const ZuvaLanguage language = viewModel_.language();
        const auto text = [language](std::string_view en, std::string_view tr) {
            return toQString(zuvaText(en, tr, {}, language));
        };
        cancel_->setText(text("Cancel", "İptal"));
        const auto& file = viewModel_.openInFlight().file();
        // A load without a file is a paste from the clipboard, with fixed texts in place of name,
        // size and folder.
        if (file) {
            caption_->setText(text("Opening", "Açılıyor"));
            name_->setText(toQString(file->filename().string()));
            // Read here, once per open: the size the reader will get through.
            std::error_code error;
            // The error overload doesn't throw for a file that is gone or unreadable; `bytes`
            // means nothing then, and the detail line shows the folder alone.
            const auto bytes = std::filesystem::file_size(*file, error);
            const QString folder = toQString(file->parent_path().string());
            detail_->setText(error ? folder
                                   : zuvaLocaleByteCount(static_cast<std::int64_t>(bytes)) + QStringLiteral(" · ") +
                                         folder);
        } else {
            caption_->setText(text("Pasting", "Yapıştırılıyor"));
            name_->setText(text("Table from the clipboard", "Panodaki tablo"));
            detail_->setText(text("Reading the copied cells", "Kopyalanan hücreler okunuyor"));
        }
    }
    // Before the overlay is shown, so the bar and the percentage don't appear with the previous
    // load's share. It also rewrites the percentage after a language change.
    followProgress();
    // Over the page the stack shows, whichever it raised last.
    if (loading) raise();
    setVisible(loading);
}

bool SheetLoadingOverlay::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: it is passed on to the base class, so the parent still handles
    // its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void SheetLoadingOverlay::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), zuvaBlack(veilOpacity));
}

}  // namespace zuva
