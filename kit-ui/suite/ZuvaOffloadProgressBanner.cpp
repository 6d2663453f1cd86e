/*
 * Shows the progress of an offload run as a banner: a header row, a gauge bar, an optional detail
 * line and, unless compact, four step pills. ZuvaOffloadProgressBannerModel::make() first turns
 * the raw progress into texts, colours and flags, and rebuild() then creates the child widgets
 * from that model, the compact flag and the callbacks. The constructor and setInputs() both store
 * the inputs and call rebuild(), which replaces the old content instead of updating it. The banner
 * paints its own background, and the children lie on top of it.
 */
#include "kit-ui/suite/ZuvaOffloadProgressBanner.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "kit-ui/qt/ZuvaLocaleNumbers.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/suite/ZuvaAdaptiveGridLayout.h"
#include "kit-ui/suite/ZuvaCapsule.h"
#include "kit-ui/suite/ZuvaElidedLabel.h"
#include "kit-ui/suite/ZuvaGaugeBar.h"
#include "kit-ui/suite/ZuvaSuiteColors.h"
#include "kit-ui/suite/ZuvaSuiteLabel.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit-ui/toolkit/ZuvaTextLine.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/suite/status/ZuvaLiveStatusClamps.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

namespace T = ZuvaGlassTokens;
using State = ZuvaOffloadStepPill::State;

constexpr const char* name = "offloadProgressBanner";

// Builds a child's object name, such as "offloadProgressBanner.bar". The result holds its own copy
// of the text, so the suffix may come from a temporary.
QString part(const char* suffix) {
    return QString::fromLatin1(name) + QLatin1Char('.') + QLatin1String(suffix);
}

// The small indeterminate indicator: an arc turning once a second (still when animations are off).
class Spinner final : public QWidget {
public:
    Spinner(int size, QColor color, QWidget* parent) : QWidget(parent), color_(color) {
        setFixedSize(size, size);
        // Read once, when the spinner is made; a change of the setting shows only in a spinner
        // built later.
        if (ZuvaKitLook::animationsEnabled()) {
            auto* timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, [this] {
                // Twelve steps of 30° at 83 ms each make a turn in 996 ms; the modulo keeps the
                // angle below 360.
                angle_ = (angle_ + 30) % 360;
                update();
            });
            timer->start(83);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A spinner of 14 gets a pen of 2; the floor of 1.5 applies below a size of 10.5.
        const qreal pen = std::max<qreal>(1.5, width() / 7.0);
        // A stroke lies half outside its path, so the circle is inset to keep it within the
        // widget.
        const QRectF circle = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
        painter.setPen(QPen(ZuvaSuiteColors::withOpacity(color_, 0.25), pen));
        painter.drawEllipse(circle);
        painter.setPen(QPen(color_, pen, Qt::SolidLine, Qt::RoundCap));
        // Qt counts in sixteenths of a degree, anticlockwise from three o'clock. Starting at 90 −
        // angle_ puts the arc's start at the top for 0 and moves it clockwise as the angle grows;
        // the negative span runs 100° clockwise.
        painter.drawArc(circle, (90 - angle_) * 16, -100 * 16);
    }

private:
    QColor color_;
    int angle_ = 0;
};

// A symbol alone as a plain button.
class SymbolButton final : public QAbstractButton {
public:
    SymbolButton(std::string symbol, qreal size, QColor color, QWidget* parent)
        : QAbstractButton(parent), symbol_(std::move(symbol)), size_(size), color_(color) {
        setCursor(Qt::PointingHandCursor);
        // The widget is larger than the symbol, which widens the clickable area: 9.5 + 6 = 15.5
        // becomes 16.
        setFixedSize(static_cast<int>(std::ceil(size_ + 6)), static_cast<int>(std::ceil(size_ + 6)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(isDown() ? 0.6 : 1.0);
        const QRectF area((width() - size_) / 2, (height() - size_) / 2, size_, size_);
        ZuvaSymbols::paint(painter, symbol_, area, color_);
    }

private:
    std::string symbol_;
    qreal size_;
    QColor color_;
};

// One step pill: symbol and title centred on a capsule that fills its cell.
class StepPillView final : public QWidget {
public:
    StepPillView(ZuvaOffloadStepPill pill, QWidget* parent)
        : QWidget(parent), pill_(std::move(pill)),
          font_(ZuvaKitLook::font(9.5, pill_.semibold ? QFont::DemiBold : QFont::Normal)) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QFontMetricsF metrics(font_);
        // The 14 is the 7 on each side that paintEvent() takes off; the two must change together,
        // or the title could be cut even at its own hint.
        return QSize(static_cast<int>(std::ceil(symbolSize + spacing + metrics.horizontalAdvance(title()) + 14)),
                     static_cast<int>(std::ceil(std::max(metrics.height(), symbolSize) + 6)));
    }
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ZuvaCapsule::paint(painter, rect(), pill_.color, pill_.backgroundOpacity);
        const QFontMetricsF metrics(font_);
        const QRectF area = QRectF(rect()).adjusted(7, 0, -7, 0);
        // The symbol and its spacing keep their room, so only the title gets shorter.
        const QString shown =
            metrics.elidedText(title(), Qt::ElideRight, std::max<qreal>(0, area.width() - symbolSize - spacing));
        const qreal textWidth = metrics.horizontalAdvance(shown);
        const qreal total = symbolSize + spacing + textWidth;
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        // Symbol, spacing and title are centred as one group; right to left, the group stays where
        // it is and only the order within it flips.
        const qreal start = area.center().x() - total / 2;
        const qreal symbolX = rightToLeft ? start + total - symbolSize : start;
        const qreal textX = rightToLeft ? start : start + symbolSize + spacing;
        ZuvaSymbols::paint(painter, pill_.symbol,
                           QRectF(symbolX, area.center().y() - symbolSize / 2, symbolSize, symbolSize), pill_.color);
        painter.setFont(font_);
        painter.setPen(pill_.color);
        // The title reads in its own direction; only its place follows the layout.
        ZuvaTextLine::paint(painter, QRectF(textX, area.top(), textWidth + 1, area.height()), shown);
    }

private:
    static constexpr qreal symbolSize = 9.5;
    static constexpr qreal spacing = 4;
    QString title() const { return toQString(pill_.title); }

    // Must stay declared before font_, whose initialiser reads pill_.semibold.
    ZuvaOffloadStepPill pill_;
    QFont font_;
};

// A parenthesised aside such as "(PID 5120)" stays whole on its line: its spaces do not break.
QString withWholeAsides(QString text) {
    // Counts the open parentheses, so nested ones work. A stray ")" cannot push the count below 0,
    // and a "(" without its partner binds the rest of the text.
    int depth = 0;
    for (QChar& c : text) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            depth = std::max(0, depth - 1);
        else if (c == QLatin1Char(' ') && depth > 0)
            c = QChar(QChar::Nbsp);
    }
    return text;
}

}  // namespace

ZuvaOffloadProgressBannerModel ZuvaOffloadProgressBannerModel::make(const ZuvaMnemoOffloadLiveProgress& p,
                                                                    ZuvaLanguage language, bool compact, bool hasCancel,
                                                                    bool hasDismiss) {
    const auto text = [language](const std::string& en, const std::string& tr) {
        return zuvaText(en, tr, {}, language);
    };
    ZuvaOffloadProgressBannerModel m;
    // The first match wins: a finished run is shown in the success colour even if the pressure is
    // still critical.
    m.accent = p.isCompletedSummary           ? T::success
               : p.livePressure == "critical" ? T::danger
               : p.livePressure == "warning"  ? T::warning
                                              : ZuvaSuiteColors::poolViolet;
    m.isRunning = p.isRunning;
    const std::string step = ZuvaNumbers::integer(p.stepIndex) + "/" + ZuvaNumbers::integer(p.totalSteps);
    m.stepBadge = p.isCompletedSummary ? text("DONE", "TAMAMLANDI") : text("STEP " + step, "ADIM " + step);
    m.phaseTitle = text(p.phaseTitleEN, p.phaseTitleTR);
    // Without a running process and a target the field stays unset, and rebuild() then leaves the
    // label out.
    if (p.isRunning && p.targetBytes > 0)
        m.bytes =
            toUTF8(zuvaLocaleByteCount(p.allocatedBytes) + QStringLiteral(" / ") + zuvaLocaleByteCount(p.targetBytes));
    // Clamped before rounding, so a fraction that is not finite or far too large still gives a percentage.
    m.fraction = liveStatusClamps::clamped(p.fractionCompleted, 0, 1, 0);
    // Rounded to the nearest whole number, so 0.996 already reads 100.
    m.percent = std::llround(m.fraction * 100);
    // The two flags exclude each other, since one needs a running process and the other a stopped
    // one. Each also needs its callback, which rebuild() relies on when it connects the button.
    m.showsCancel = p.isRunning && hasCancel;
    m.showsDismiss = !p.isRunning && hasDismiss;
    m.cancelTitle = text("Cancel", "İptal");
    m.detail = text(p.detailEN, p.detailTR);
    m.showsPills = !compact;
    static const char* titles[4][2] = {{"1. Measure RAM", "1. Bellek Ölçümü"},
                                       {"2. Freeze Idle Apps", "2. Pasifleri Dondur"},
                                       {"3. Swap Wave", "3. Swap Dalgası"},
                                       {"4. Release & Verify", "4. İade & Sonuç"}};
    // n counts from 1 like stepIndex, the arrays from 0. At step 3 of a running process, pills 1
    // and 2 are done, 3 is current and 4 is pending.
    for (std::int64_t n = 1; n <= 4; ++n) {
        ZuvaOffloadStepPill& pill = m.pills[static_cast<std::size_t>(n - 1)];
        pill.title = text(titles[n - 1][0], titles[n - 1][1]);
        const bool done = p.isCompletedSummary || n < p.stepIndex;
        const bool current = p.isRunning && n == p.stepIndex;
        if (done) {
            // A step before stepIndex is never the current one, so this state comes up only when
            // the progress is both completed and still marked as running.
            pill.state = current ? State::doneAndCurrent : State::done;
            pill.color = T::success;
            pill.backgroundOpacity = current ? 0.22 : 0.14;
            pill.symbol = "checkmark.circle.fill";
            pill.semibold = true;
        } else if (current) {
            pill.state = State::current;
            pill.color = m.accent;
            pill.backgroundOpacity = 0.22;
            pill.symbol = "bolt.circle.fill";
            pill.semibold = true;
        } else {
            pill.state = State::pending;
            pill.color = T::textMuted;
            pill.backgroundOpacity = 0.06;
            pill.symbol = "circle";
            pill.semibold = false;
        }
    }
    return m;
}

ZuvaOffloadProgressBanner::ZuvaOffloadProgressBanner(ZuvaMnemoOffloadLiveProgress progress, ZuvaLanguage language,
                                                     bool compact, Action onCancel, Action onDismiss, QWidget* parent)
    : QWidget(parent), progress_(std::move(progress)), language_(language), compact_(compact),
      onCancel_(std::move(onCancel)), onDismiss_(std::move(onDismiss)) {
    setObjectName(QString::fromLatin1(name));
    // The outer layout has to exist before rebuild(), which adds the content to it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Replaces all the inputs, callbacks included; passing an empty callback removes its button.
void ZuvaOffloadProgressBanner::setInputs(ZuvaMnemoOffloadLiveProgress progress, ZuvaLanguage language, bool compact,
                                          Action onCancel, Action onDismiss) {
    progress_ = std::move(progress);
    language_ = language;
    compact_ = compact;
    onCancel_ = std::move(onCancel);
    onDismiss_ = std::move(onDismiss);
    rebuild();
}

void ZuvaOffloadProgressBanner::rebuild() {
    model_ = ZuvaOffloadProgressBannerModel::make(progress_, language_, compact_, static_cast<bool>(onCancel_),
                                                  static_cast<bool>(onDismiss_));
    if (content_) {
        // Cancel or close of the old content may be the sender of the click being handled.
        content_->hide();
        // Detaching takes the old content out of the layout and the child list now, so a lookup by
        // object name from the banner finds only the new widgets, though the deletion waits for
        // the event loop.
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    const bool c = compact_;
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(c ? 10 : 14, c ? 8 : 10, c ? 10 : 14, c ? 8 : 10);
    column->setSpacing(c ? 6 : 8);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    if (model_.isRunning)
        header->addWidget(new Spinner(c ? 12 : 14, T::textSecondary, content_));
    else
        header->addWidget(new ZuvaSymbolView("checkmark.seal.fill", T::success, c ? 12 : 14, content_));
    auto* badge = new ZuvaCapsuleBadge(toQString(model_.stepBadge),
                                       {ZuvaKitLook::monospacedFont(c ? 9 : 9.5, QFont::Bold), model_.accent,
                                        ZuvaSuiteColors::withOpacity(model_.accent, 0.24), 6, 2},
                                       content_);
    badge->setObjectName(part("stepBadge"));
    header->addWidget(badge);
    // Two lines in the compact banner, whose header leaves the title little room beside the figures.
    auto* phase = new ZuvaElidedLabel(toQString(model_.phaseTitle), ZuvaKitLook::font(c ? 11 : 12.5, QFont::DemiBold),
                                      T::textPrimary, c ? 2 : 1, Qt::ElideRight, content_);
    phase->setObjectName(part("phaseTitle"));
    // The only header widget with a stretch: it takes up the spare width, and its minimum width of
    // 0 lets it give way when the header is tight.
    header->addWidget(phase, 1);
    header->addSpacing(4);
    if (model_.bytes) {
        auto* bytes = makeSuiteLabel(*model_.bytes, ZuvaKitLook::monospacedFont(c ? 9.5 : 10.5, QFont::DemiBold),
                                     T::textSecondary, content_);
        bytes->setObjectName(part("bytes"));
        header->addWidget(bytes);
    }
    auto* percent = makeSuiteLabel(ZuvaNumbers::integer(model_.percent) + "%",
                                   ZuvaKitLook::monospacedFont(c ? 10.5 : 11.5, QFont::Bold), model_.accent, content_);
    percent->setObjectName(part("percent"));
    header->addWidget(percent);
    if (model_.showsCancel) {
        auto* cancel = new ZuvaGlassButton(toQString(model_.cancelTitle), content_);
        cancel->setFont(ZuvaKitLook::font(c ? 9.5 : 10.5, QFont::DemiBold));
        cancel->setObjectName(part("cancel"));
        cancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The lambda keeps its own copy of the callback, so a callback that calls setInputs() and
        // replaces onCancel_ does not destroy itself while it runs. showsCancel already implies
        // that it is not empty.
        connect(cancel, &QAbstractButton::clicked, this, [onCancel = onCancel_] { onCancel(); });
        header->addWidget(cancel);
    } else if (model_.showsDismiss) {
        auto* dismiss = new SymbolButton("xmark", 9.5, T::textMuted, content_);
        dismiss->setObjectName(part("dismiss"));
        connect(dismiss, &QAbstractButton::clicked, this, [onDismiss = onDismiss_] { onDismiss(); });
        header->addWidget(dismiss);
    }
    column->addLayout(header);

    // At 1 % a bar 300 wide would fill 3, raised to 6; at 0 only the track shows.
    auto* bar = new ZuvaGaugeBar(model_.fraction,
                                 {.height = c ? 5.0 : 7.0,
                                  .trackOpacity = 0.1,
                                  .startColor = ZuvaSuiteColors::withOpacity(model_.accent, 0.75),
                                  .endColor = model_.accent,
                                  .minimumFill = 6},
                                 content_);
    bar->setObjectName(part("bar"));
    column->addWidget(bar);

    if (!model_.detail.empty()) {
        auto* detail =
            new ZuvaElidedLabel(withWholeAsides(toQString(model_.detail)), ZuvaKitLook::monospacedFont(c ? 9.5 : 10.5),
                                T::textSecondary, c ? 2 : 1, Qt::ElideRight, content_);
        detail->setObjectName(part("detail"));
        column->addWidget(detail);
    }
    if (model_.showsPills) {
        auto* pills = new QWidget(content_);
        std::vector<StepPillView*> views;
        // The floor for a column. With it and a spacing of 6, four pills need 4 × 135 + 3 × 6 =
        // 558; at 557 the fourth moves to a second row.
        int widest = 135;
        for (std::size_t i = 0; i < model_.pills.size(); ++i) {
            auto* pill = new StepPillView(model_.pills[i], pills);
            pill->setObjectName(part(("step" + std::to_string(i + 1)).c_str()));
            // All titles are measured before the grid is made, because its column width is fixed
            // at construction.
            widest = std::max(widest, pill->sizeHint().width());
            views.push_back(pill);
        }
        // A column is as wide as the longest step title: titles too long for four in a row take a second row
        // rather than being cut.
        auto* grid = new ZuvaAdaptiveGridLayout(widest, 6, 6, pills);
        for (auto* pill : views) grid->addWidget(pill);
        column->addWidget(pills);
    }
    layout()->addWidget(content_);
    // Shown now rather than on the next turn, so the banner's size is that of the new content at once.
    content_->show();
    // The background depends on the model's accent and on compact_, so the banner itself has to
    // repaint, not just its children.
    update();
}

// Fill and border take the same accent as the badge and the bar, so the pressure tints the whole
// banner. model_ is set before the first paint because the constructor calls rebuild().
void ZuvaOffloadProgressBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ZuvaGlassShapes::fillWithInnerBorder(painter, rect(), compact_ ? 10 : 11,
                                         ZuvaSuiteColors::withOpacity(model_.accent, 0.12),
                                         ZuvaSuiteColors::withOpacity(model_.accent, 0.4));
}

}  // namespace zuva
