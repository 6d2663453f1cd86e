/*
 * Offers the commands of the sibling apps as a row of clickable chips and reports how each command
 * went. make() picks the chips from the inputs and the siblings' presence, rebuild() turns them
 * into buttons in a scroll area, and trigger() runs a clicked one and hands a text to the feedback
 * callback. setInputs() rebuilds at once, while paintEvent() and showEvent() lead to refresh(),
 * which rebuilds when the set of chips has changed. With no chips to offer the strip hides itself
 * and remembers that it did.
 */
#include "kit-ui/suite/ZuvaSuiteQuickActionsStrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/suite/ZuvaCapsuleButton.h"
#include "kit-ui/suite/ZuvaSuiteColors.h"
#include "kit-ui/suite/ZuvaSuiteLabel.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

namespace T = ZuvaGlassTokens;
using A = ZuvaSuiteApp;
using K = ZuvaSuiteCommandKind;

// The strip's object name, and the prefix of the caption's and the chips' object names.
constexpr const char* name = "suiteQuickActionsStrip";

// The sibling groups, in the order they are shown.
constexpr A groups[] = {A::zuvaMnemo, A::zuvaReap, A::zuvaVitals};

// One text in English and Turkish; the language is chosen when the model is made.
struct Texts {
    const char* en;
    const char* tr;
};

// The chips whose title does not depend on a count.
struct ChipSpec {
    K kind;
    A target;
    Texts title;
    Texts help;
    const char* symbol;
    QColor tint;
    // True runs the command in the background and reports its result; false sends it directly and
    // reports whether it was delivered.
    bool viaExecutor;
    bool hiddenWhenCompact;
    // Shown on success, though for an executor command a summary in the result takes its place.
    Texts success;
};

// Finds the fixed part of a chip by a linear search. The table is static, so the returned
// reference stays valid. A kind without an entry gets the first one, so a new kind passed to add()
// needs its own entry here.
const ChipSpec& spec(K kind) {
    static const ChipSpec specs[] = {
        {K::mnemoSmartOffload,
         A::zuvaMnemo,
         {"Smart RAM Offload", "Akıllı RAM Aç"},
         {"Trigger ZuvaMnemo smart memory offload in the background",
          "Arka planda ZuvaMnemo akıllı bellek rahatlatmayı çalıştır"},
         "bolt.fill",
         ZuvaSuiteColors::poolViolet,
         true,
         false,
         {"Sent Smart RAM Offload to ZuvaMnemo", "ZuvaMnemo Akıllı RAM Açma tetiklendi"}},
        {K::mnemoThawAll,
         A::zuvaMnemo,
         {"Thaw Apps", "Donukları Uyandır"},
         {"Resume all apps frozen by ZuvaMnemo", "ZuvaMnemo tarafından dondurulan tüm uygulamaları uyandır"},
         "sun.max.fill",
         T::warning,
         true,
         false,
         {"Sent Thaw All command to ZuvaMnemo", "ZuvaMnemo tüm donukları uyandırma komutu gönderildi"}},
        {K::mnemoOpenDiskLab,
         A::zuvaMnemo,
         {"Virtual Disk Lab", "Sanal Disk Lab"},
         {"Open ZuvaMnemo Virtual Disk & mmap Pool Lab", "ZuvaMnemo Sanal Disk ve Bellek Havuzu Laboratuvarını aç"},
         "externaldrive.badge.timemachine",
         ZuvaSuiteColors::poolViolet,
         false,
         true,
         {"Opening ZuvaMnemo Virtual Disk Lab", "ZuvaMnemo Sanal Disk Laboratuvarı açılıyor"}},
        {K::reapAllFrozen,
         A::zuvaReap,
         {"Kill Frozen", "Donmuşları Öldür"},
         {"Terminate unresponsive or frozen apps via ZuvaReap",
          "Yanıt vermeyen/donmuş uygulamaları ZuvaReap ile sonlandır"},
         "xmark.octagon.fill",
         T::danger,
         true,
         false,
         {"Sent Kill All Frozen command to ZuvaReap", "ZuvaReap'e donmuş uygulamaları öldürme komutu gönderildi"}},
        {K::reapOpenCrosshair,
         A::zuvaReap,
         {"Target Window", "Pencere Hedefle"},
         {"Activate ZuvaReap crosshair to click-kill any frozen window",
          "Herhangi bir donmuş pencereyi tıklayıp öldürmek için ZuvaReap nişangahını aç"},
         "scope",
         ZuvaSuiteColors::rose,
         false,
         false,
         {"ZuvaReap window targeter activated", "ZuvaReap pencere hedefleme nişangahı açıldı"}},
        {K::reapToggleQuickHUD,
         A::zuvaReap,
         {"Quick Kill HUD", "Hızlı Öldür HUD"},
         {"Toggle ZuvaReap floating Quick Kill HUD", "ZuvaReap yüzen Hızlı Öldürme panelini aç/kapat"},
         "bolt.circle.fill",
         ZuvaSuiteColors::rose,
         false,
         false,
         {"Toggled ZuvaReap Quick HUD", "ZuvaReap Hızlı Öldür HUD açıldı/kapatıldı"}},
        {K::reapOpenAnalytics24h,
         A::zuvaReap,
         {"24h Usage", "24s Analiz"},
         {"Open ZuvaReap 24h CPU / RAM / Disk analytics", "ZuvaReap 24 saatlik CPU / RAM / Disk analizini aç"},
         "chart.bar.xaxis",
         ZuvaSuiteColors::rose,
         false,
         true,
         {"Opening ZuvaReap 24h Analytics", "ZuvaReap 24 Saatlik Analiz açılıyor"}},
        {K::vitalsToggleHUD,
         A::zuvaVitals,
         {"Vitals HUD", "Vitals HUD"},
         {"Show or hide the ZuvaVitals floating desktop telemetry HUD",
          "ZuvaVitals masaüstü yüzen sensör HUD'unu aç/kapat"},
         "rectangle.inset.topright.filled",
         ZuvaSuiteColors::swapCyan,
         false,
         false,
         {"Toggled ZuvaVitals Floating HUD", "ZuvaVitals Masaüstü HUD açıldı/kapatıldı"}},
        {K::vitalsOpenThermalsPower,
         A::zuvaVitals,
         {"Thermals & Fan", "Sıcaklık & Fan"},
         {"Open ZuvaVitals live thermal sensors, fan RPM & power view",
          "ZuvaVitals canlı sıcaklık sensörleri, fan RPM ve güç ekranını aç"},
         "thermometer.medium",
         ZuvaSuiteColors::swapCyan,
         false,
         true,
         {"Opening ZuvaVitals Thermals & Power", "ZuvaVitals Sıcaklık ve Fan ekranı açılıyor"}},
    };
    for (const auto& s : specs)
        if (s.kind == kind) return s;
    return specs[0];
}

// Decides whether a sibling gets its group of chips. The current app is refused before anything is
// asked, and an unset callback counts as a no. An app whose command-line program is found is
// available even if isInstalled would say no.
bool isAvailable(A app, A currentApp, const ZuvaSuitePresenceProvider& presence) {
    if (app == currentApp) return false;
    // The program is asked first; installation only when there is none.
    if (presence.isCLIAvailable && presence.isCLIAvailable(app)) return true;
    return presence.isInstalled && presence.isInstalled(app);
}

}  // namespace

// Asks `presence` on each call, so equal inputs can give different chips when an app was installed
// or removed in between. Missing status records do not hide a group; they just leave out what
// depends on a count.
ZuvaSuiteQuickActionsStripModel
ZuvaSuiteQuickActionsStripModel::make(ZuvaSuiteApp currentApp, const std::optional<ZuvaVirtualMemorySummary>& vmSummary,
                                      const std::optional<ZuvaReapLiveStatus>& reapStatus, ZuvaLanguage language,
                                      bool compact, const ZuvaSuitePresenceProvider& presence) {
    const auto text = [language](const std::string& en, const std::string& tr) {
        return zuvaText(en, tr, {}, language);
    };
    ZuvaSuiteQuickActionsStripModel model;
    model.compact = compact;
    model.caption = text("Suite Actions", "Suite Hızlı İşlemler");
    // Appends one chip from its table entry, unless the strip is compact and the entry is left out
    // there. The suffix goes after the translated title, so it must not need translation itself.
    const auto add = [&](K kind, std::string suffix = {}, bool emphasized = false) {
        const ChipSpec& s = spec(kind);
        if (compact && s.hiddenWhenCompact) return;
        model.chips.push_back({.kind = kind,
                               .target = s.target,
                               .title = text(s.title.en, s.title.tr) + suffix,
                               .helpText = text(s.help.en, s.help.tr),
                               .symbol = s.symbol,
                               .tint = s.tint,
                               .emphasized = emphasized,
                               .viaExecutor = s.viaExecutor,
                               .successText = text(s.success.en, s.success.tr)});
    };
    for (A group : groups) {
        if (!isAvailable(group, currentApp, presence)) continue;
        switch (group) {
            case A::zuvaMnemo:
                add(K::mnemoSmartOffload);
                // Thawing is offered when something is frozen: a count of 3 gives "Thaw Apps (3)",
                // while zero or no summary gives no chip.
                if (vmSummary && vmSummary->frozenAppCount >= 1)
                    add(K::mnemoThawAll, " (" + ZuvaNumbers::integer(vmSummary->frozenAppCount) + ")");
                add(K::mnemoOpenDiskLab);
                break;
            case A::zuvaReap: {
                // Unlike thawing, this chip stays without a count: 2 problematic apps give an
                // emphasized "Kill Frozen (2)", zero or no status a plain "Kill Frozen".
                const bool counted = reapStatus && reapStatus->problematicCount >= 1;
                add(K::reapAllFrozen, counted ? " (" + ZuvaNumbers::integer(reapStatus->problematicCount) + ")" : "",
                    counted);
                add(K::reapOpenCrosshair);
                add(K::reapToggleQuickHUD);
                add(K::reapOpenAnalytics24h);
                break;
            }
            // Of the apps in `groups`, just zuvaVitals arrives here. An app added there needs its
            // own case, or it would show these chips.
            default:
                add(K::vitalsToggleHUD);
                add(K::vitalsOpenThermalsPower);
                break;
        }
    }
    return model;
}

// The command's own summary wins on success and failure alike. Without one, success gives the
// chip's text and any failure is reported as an unavailable CLI.
std::string ZuvaSuiteQuickActionsStripModel::executorFeedback(const ZuvaSuiteCommandResult& result,
                                                              const ZuvaQuickActionChip& chip, ZuvaLanguage language) {
    if (!result.summary.empty()) return result.summary;
    if (result.succeeded) return chip.successText;
    const std::string app(rawValue(chip.target));
    return zuvaText(app + " CLI is unavailable", app + " CLI bulunamadı", {}, language);
}

std::string ZuvaSuiteQuickActionsStripModel::directFeedback(bool delivered, const ZuvaQuickActionChip& chip,
                                                            ZuvaLanguage language) {
    if (delivered) return chip.successText;
    const std::string app(rawValue(chip.target));
    return zuvaText(app + " is not installed", app + " kurulu değil", {}, language);
}

ZuvaSuiteQuickActionsStrip::ZuvaSuiteQuickActionsStrip(ZuvaSuiteApp currentApp,
                                                       std::optional<ZuvaVirtualMemorySummary> vmSummary,
                                                       std::optional<ZuvaReapLiveStatus> reapStatus,
                                                       ZuvaLanguage language, bool compact, Feedback onFeedback,
                                                       ZuvaSuiteWidgetServices services, QWidget* parent)
    : QWidget(parent), currentApp_(currentApp), vmSummary_(std::move(vmSummary)), reapStatus_(std::move(reapStatus)),
      language_(language), compact_(compact), onFeedback_(std::move(onFeedback)), services_(std::move(services)) {
    setObjectName(QString::fromLatin1(name));
    // Filled in before any chip exists, so trigger() can use the executor without a check.
    if (!services_.executor) services_.executor = ZuvaSuiteCommandExecutor::bus();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the row grow to the width of the viewport when the chips need less; when they need
    // more, it keeps its size and can be scrolled.
    scroll_->setWidgetResizable(true);
    // Viewport and scroll area stay unfilled so that the background painted by the strip shows
    // through.
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    // Comes last because rebuild() puts the row into scroll_.
    rebuild();
}

// Replaces everything but the services. It rebuilds without comparing, since a new count, language
// or callback can matter even when the same chips remain.
void ZuvaSuiteQuickActionsStrip::setInputs(ZuvaSuiteApp currentApp, std::optional<ZuvaVirtualMemorySummary> vmSummary,
                                           std::optional<ZuvaReapLiveStatus> reapStatus, ZuvaLanguage language,
                                           bool compact, Feedback onFeedback) {
    currentApp_ = currentApp;
    vmSummary_ = std::move(vmSummary);
    reapStatus_ = std::move(reapStatus);
    language_ = language;
    compact_ = compact;
    onFeedback_ = std::move(onFeedback);
    rebuild();
}

// Compares the kinds alone: the stored inputs have not changed since the last rebuild, so presence
// is what can differ, and that adds or removes whole groups. An unchanged row is left alone, so a
// refresh does not cause another paint and with it an endless round of refreshes.
void ZuvaSuiteQuickActionsStrip::refresh() {
    // Cleared first, so that a paint following a rebuild can queue the next check.
    refreshQueued_ = false;
    const auto fresh = ZuvaSuiteQuickActionsStripModel::make(currentApp_, vmSummary_, reapStatus_, language_, compact_,
                                                             services_.presence);
    std::vector<K> before, after;
    for (const auto& chip : model_.chips) before.push_back(chip.kind);
    for (const auto& chip : fresh.chips) after.push_back(chip.kind);
    if (before != after) rebuild();
}

void ZuvaSuiteQuickActionsStrip::rebuild() {
    model_ = ZuvaSuiteQuickActionsStripModel::make(currentApp_, vmSummary_, reapStatus_, language_, compact_,
                                                   services_.presence);
    if (row_) {
        // A chip of the old row may be the sender of the click being handled.
        QWidget* old = scroll_->takeWidget();
        // takeWidget() gives up ownership, so the old row is detached here and deleted once
        // control is back in the event loop.
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
        row_ = nullptr;
    }
    // Nothing to offer: nothing drawn, no room taken.
    if (!model_.isVisible()) {
        // Marks the hide as the strip's own. Without the mark, the branch below would also show a
        // strip that its owner had hidden.
        hiddenForNothing_ = true;
        hide();
        updateGeometry();
        return;
    }
    if (hiddenForNothing_) {
        hiddenForNothing_ = false;
        // A strip without a parent yet is shown by the layout it goes into.
        if (parentWidget())
            show();
        else
            setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    }
    // Has no parent yet; setWidget() below takes ownership. The row is filled first because
    // QScrollArea expects the layout to be in place by then.
    row_ = new QWidget;
    row_->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(row_);
    row->setSpacing(compact_ ? 6 : 8);
    if (compact_) {
        row->setContentsMargins(2, 0, 2, 0);
    } else {
        row->setContentsMargins(14, 7, 14, 7);
        auto* caption = new QWidget(row_);
        caption->setObjectName(QString::fromLatin1(name) + QStringLiteral(".caption"));
        auto* captionRow = new QHBoxLayout(caption);
        captionRow->setContentsMargins(0, 0, 2, 0);
        captionRow->setSpacing(5);
        captionRow->addWidget(new ZuvaSymbolView("square.grid.2x2.fill", T::textMuted, 10, caption));
        captionRow->addWidget(
            makeSuiteLabel(model_.caption, ZuvaKitLook::font(10.5, QFont::Bold), T::textMuted, caption));
        row->addWidget(caption);
    }
    for (const auto& chip : model_.chips) {
        // An emphasized chip has a stronger fill in its tint, so its text and symbol turn white to
        // stand out from it.
        const QColor content = chip.emphasized ? QColor(Qt::white) : chip.tint;
        auto* button = new ZuvaCapsuleButton(toQString(chip.title),
                                             {.tint = chip.tint,
                                              .fillOpacity = chip.emphasized ? 0.30 : 0.14,
                                              .borderOpacity = chip.emphasized ? 0.65 : 0.32,
                                              .content = content,
                                              .symbol = chip.symbol,
                                              .symbolSize = compact_ ? 9.5 : 10.5,
                                              .titleFont = ZuvaKitLook::font(compact_ ? 10 : 11, QFont::DemiBold),
                                              .horizontalInset = compact_ ? 8.0 : 10.0,
                                              .verticalInset = compact_ ? 4.0 : 5.0,
                                              .spacing = 5},
                                             row_);
        button->setObjectName(QString::fromLatin1(name) + QLatin1Char('.') + QLatin1String(rawValue(chip.kind)));
        button->setToolTip(toQString(chip.helpText));
        // Captures the chip by value, because a rebuild replaces model_.chips. The copy lives with
        // the button's connection, so it survives a feedback callback that calls setInputs()
        // during the click.
        connect(button, &QAbstractButton::clicked, this, [this, chip] { trigger(chip); });
        row->addWidget(button);
    }
    // Takes up the spare width, so the chips stay together at the leading edge.
    row->addStretch(1);
    scroll_->setWidget(row_);
    row_->setAutoFillBackground(false);  // setWidget turns it on; the strip paints its own background
    // Fits the scroll area to the row's height, as there is no vertical scroll bar to reach
    // anything cut off.
    scroll_->setFixedHeight(row_->sizeHint().height());
    updateGeometry();
}

// Runs the chip's command by one of two roads. The executor road returns at once and reports later
// on the main queue; the direct road reports before this method returns.
void ZuvaSuiteQuickActionsStrip::trigger(const ZuvaQuickActionChip& chip) {
    if (chip.viaExecutor) {
        // Reports through what it captured: the strip may be gone when the command ends.
        executeInBackground(services_.executor, chip.kind, currentApp_, chip.target,
                            [onFeedback = onFeedback_, chip, language = language_](const ZuvaSuiteCommandResult& r) {
                                if (onFeedback)
                                    onFeedback(ZuvaSuiteQuickActionsStripModel::executorFeedback(r, chip, language));
                            });
        return;
    }
    // The two true arguments are launchIfNeeded and bringToFront: these chips open something in
    // the sibling app, whereas the background commands pass false for both.
    const bool delivered = services_.executor->send(chip.kind, currentApp_, chip.target, std::nullopt, std::nullopt,
                                                    std::nullopt, true, true);
    if (onFeedback_) onFeedback_(ZuvaSuiteQuickActionsStripModel::directFeedback(delivered, chip, language_));
}

// Zero in both directions when there is no row, so a layout reserves no room for the strip.
QSize ZuvaSuiteQuickActionsStrip::sizeHint() const {
    if (!model_.isVisible() || !row_) return QSize(0, 0);
    return QSize(row_->sizeHint().width(), row_->sizeHint().height());
}

QSize ZuvaSuiteQuickActionsStrip::minimumSizeHint() const {
    if (!model_.isVisible() || !row_) return QSize(0, 0);
    // No minimum width, so the strip can be narrower than its chips, which then scroll. The height
    // is kept so that they are not cut.
    return QSize(0, row_->sizeHint().height());
}

void ZuvaSuiteQuickActionsStrip::paintEvent(QPaintEvent*) {
    // A compact strip paints no background, so whatever lies behind it stays visible.
    if (!model_.compact) {
        QPainter painter(this);
        painter.fillRect(rect(), T::surface1);
    }
    // The siblings' presence is asked again at every redraw; a change rebuilds the row after this paint.
    if (!refreshQueued_) {
        refreshQueued_ = true;
        QTimer::singleShot(0, this, &ZuvaSuiteQuickActionsStrip::refresh);
    }
}

void ZuvaSuiteQuickActionsStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A hidden strip gets no paints and so queues no checks; asking here catches up on changes
    // before it is first drawn.
    refresh();
}

}  // namespace zuva
