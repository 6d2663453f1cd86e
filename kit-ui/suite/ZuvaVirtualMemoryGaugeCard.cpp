/*
 * Turns a memory summary into a glass card with a header of badges and optional buttons, two
 * gauges and four tiles. make() does the formatting and the decisions, and the build functions lay
 * out what it left in model_. rebuild() recomputes that model and swaps the whole content widget;
 * it runs at construction, on setSummary(), and when refreshActions() finds that a button should
 * appear or go. Painting queues that check, so presence is followed without a notification. Button
 * clicks reach the executor through runCommand(), which reports a result to the feedback callback,
 * or through openDiskLab(), which reports none.
 */
#include "kit-ui/suite/ZuvaVirtualMemoryGaugeCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "kit-ui/qt/ZuvaLocaleNumbers.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/suite/ZuvaAdaptiveGridLayout.h"
#include "kit-ui/suite/ZuvaAdaptiveHeaderLayout.h"
#include "kit-ui/suite/ZuvaCapsule.h"
#include "kit-ui/suite/ZuvaElidedLabel.h"
#include "kit-ui/suite/ZuvaGaugeBar.h"
#include "kit-ui/suite/ZuvaStatTile.h"
#include "kit-ui/suite/ZuvaSuiteColors.h"
#include "kit-ui/suite/ZuvaSuiteLabel.h"
#include "kit-ui/toolkit/ZuvaFlowLayout.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

namespace T = ZuvaGlassTokens;

// The card's own object name and, through part(), the prefix of its named children. Both uses
// decode it as Latin-1, so keep it ASCII.
constexpr const char* name = "virtualMemoryGaugeCard";
// Used by both the title's icon and the Disk Lab button.
constexpr const char* diskSymbol = "externaldrive.badge.timemachine";

// With the language's decimal point, as every size the views show.
std::string fmt(std::int64_t bytes) {
    return toUTF8(zuvaLocaleByteCount(bytes));
}

// A percentage rounded half away from zero.
std::string percent(double value) {
    // 62.5 gives "63" and 62.4 gives "62". The value must be finite, since llround has no defined
    // result for NaN or infinity.
    return ZuvaNumbers::integer(std::llround(value));
}

// {"a", "b"} gives "a, b" and an empty list gives "". The separator depends on the text so far,
// not on the position, so a leading empty name leaves no stray comma: {"", "b"} gives "b".
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& item : names) text += (text.empty() ? "" : ", ") + item;
    return text;
}

// Builds a child's object name: part("thaw") is "virtualMemoryGaugeCard.thaw". Lookups by name
// depend on these strings staying unchanged.
QString part(const char* suffix) {
    return QString::fromLatin1(name) + QLatin1Char('.') + QLatin1String(suffix);
}

}  // namespace

// Depends only on its arguments and on what the presence callbacks answer at that moment. That is
// why refreshActions() can build a second model and compare it with the one on show.
ZuvaVirtualMemoryGaugeCardModel ZuvaVirtualMemoryGaugeCardModel::make(const ZuvaVirtualMemorySummary& s,
                                                                      ZuvaLanguage language, QColor accentColor,
                                                                      const ZuvaSuitePresenceProvider& presence) {
    // Both wordings are built before one is picked, so calls with formatted numbers format them
    // for each language.
    const auto text = [language](const std::string& en, const std::string& tr) {
        return zuvaText(en, tr, {}, language);
    };
    ZuvaVirtualMemoryGaugeCardModel m;
    // Here vmActive decides only the badge's wording. The colour is chosen separately and the
    // first match wins: critical pressure beats an active expansion, which beats swap in use. With
    // critical pressure and 2 GB of swap used, the card is in the danger colour, not cyan.
    m.vmActive = s.isAnyVirtualMemoryActive();
    // A warning level alone does not change the card's colour.
    m.statusColor = s.pressureLevel == "critical"           ? T::danger
                    : s.isZuvaMnemoVirtualExpansionActive() ? ZuvaSuiteColors::poolViolet
                    : s.swapUsedBytes >= 1                  ? ZuvaSuiteColors::swapCyan
                                                            : T::success;
    m.title = text("Virtual Memory & ZuvaMnemo Pools", "Sanal Bellek & ZuvaMnemo Havuzları");
    m.stateBadge = m.vmActive ? text("ACTIVE", "AÇIK") : text("STANDBY", "HAZIR");
    // Stays unset when the app is not running, and buildHeader() then adds no badge. The text is
    // the same in both languages.
    if (s.isZuvaMnemoRunning) m.liveBadge = "ZuvaMnemo Live";
    // With nothing allocated there is no capacity badge, and the virtual gauge shows its standby
    // text in place of "used / allocated".
    const std::int64_t allocated = s.totalVirtualAllocatedBytes();
    if (allocated >= 1) {
        const std::string effective = fmt(s.totalEffectiveMemoryCapacityBytes());
        m.capacityBadge = text("Effective: " + effective, "Efektif: " + effective);
    }

    // The text shows a rounded percentage while the bar gets the unrounded fraction: 62.5 reads
    // "63%" and fills 0.625. This gauge keeps the caller's accent colour; only the virtual one
    // follows the status colour.
    m.physicalGauge = {text("Physical RAM", "Fiziksel RAM"),
                       fmt(s.physicalUsedBytes) + " / " + fmt(s.physicalTotalBytes) + " (" +
                           percent(s.physicalUsedPercent()) + "%)",
                       s.physicalUsedPercent() / 100, accentColor};
    // The standby case replaces the text only; the bar's fraction still comes from
    // virtualUsedPercent().
    m.virtualGauge = {text("Virtual RAM Area (Swap + ZuvaMnemo)", "Sanal RAM Alanı (Swap + ZuvaMnemo)"),
                      allocated < 1 ? text("0 B (Standby)", "0 B (Boşta)")
                                    : fmt(s.totalVirtualUsedBytes()) + " / " + fmt(allocated) + " (" +
                                          percent(s.virtualUsedPercent()) + "%)",
                      s.virtualUsedPercent() / 100, m.statusColor};

    // The file count appears in the label only from one file up, and the detail stays empty
    // without any swap. Three files, a quarter used and encrypted, give the label "Linux Swap (3)"
    // and the detail "25% • AES-XTS".
    m.swapTile = {
        s.swapFileCount >= 1 ? "Linux Swap (" + ZuvaNumbers::integer(s.swapFileCount) + ")" : "Linux Swap",
        fmt(s.swapUsedBytes) + " / " + fmt(s.swapTotalBytes),
        s.swapTotalBytes < 1 ? "" : percent(s.swapUsedPercent()) + "% • " + (s.swapEncrypted ? "AES-XTS" : "Plain"),
        s.swapUsedBytes >= 1 ? ZuvaSuiteColors::swapCyan : T::textSecondary};
    const std::string off = text("Off", "Kapalı");
    // The pool count, not the list of names, decides between "Off" and the sizes. The sizes read
    // as space really taken on disk, then virtual size.
    m.poolsTile = {text("mmap Disk Pools", "Disk Bellek Havuzu"),
                   s.activeDiskPoolCount < 1 ? off
                                             : fmt(s.diskPoolActualDiskBytes) + " / " + fmt(s.diskPoolVirtualBytes),
                   joined(s.diskPoolNames), s.activeDiskPoolCount >= 1 ? ZuvaSuiteColors::poolViolet : T::textMuted};
    // Follows the pools tile: the mounted count switches value and tint, and the names are listed
    // as given.
    m.diskTile = {text("Virtual Disk", "Sanal Disk"),
                  s.mountedSparseDiskCount < 1 ? off
                                               : fmt(s.sparseDiskActualBytes) + " / " + fmt(s.sparseDiskVirtualBytes),
                  joined(s.sparseDiskNames), s.mountedSparseDiskCount >= 1 ? ZuvaSuiteColors::diskTeal : T::textMuted};
    // One tile serves two subjects. Without a mounted RAM disk the value is the number of frozen
    // apps, such as "3 frozen"; with one mounted it is the total size and the count is not shown
    // here. In the detail, reclaimed memory takes precedence over the disk names. Either subject
    // is enough for the warning tint.
    m.ramDiskTile = {text("RAM-Disk / Frozen", "RAM-Disk / Donuk"),
                     s.mountedRAMDiskCount < 1 ? text(ZuvaNumbers::integer(s.frozenAppCount) + " frozen",
                                                      ZuvaNumbers::integer(s.frozenAppCount) + " donuk")
                                               : fmt(s.ramDiskTotalBytes),
                     s.reclaimedFromFrozenBytes >= 1 ? "↓ " + fmt(s.reclaimedFromFrozenBytes) : joined(s.ramDiskNames),
                     s.mountedRAMDiskCount >= 1 || s.frozenAppCount >= 1 ? T::warning : T::textMuted};

    const ZuvaSuiteApp mnemo = ZuvaSuiteApp::zuvaMnemo;
    // A presence callback may be unset; testing it before the call makes that count as "not
    // present".
    const bool cli = presence.isCLIAvailable && presence.isCLIAvailable(mnemo);
    const bool installed = presence.isInstalled && presence.isInstalled(mnemo);
    // Either the command-line program or the installed app is enough for the button group as a
    // whole.
    m.showsActions = cli || installed;
    m.showsThaw = m.showsActions && s.frozenAppCount >= 1;
    // Disk Lab needs the installed app. With the command-line program alone the group holds Smart
    // Offload and, if apps are frozen, Thaw.
    m.showsDiskLab = m.showsActions && installed;
    m.smartOffloadTitle = text("Smart Offload", "Akıllı RAM Aç");
    // The Thaw title is built even for a count of 0; showsThaw keeps it off the card then.
    const std::string frozen = ZuvaNumbers::integer(s.frozenAppCount);
    m.thawTitle = text("Thaw (" + frozen + ")", "Uyandır (" + frozen + ")");
    m.diskLabTitle = text("Disk Lab", "Disk Lab");
    return m;
}

// The summary and services must be in place before rebuild(), because the first model reads both.
ZuvaVirtualMemoryGaugeCard::ZuvaVirtualMemoryGaugeCard(ZuvaVirtualMemorySummary summary, ZuvaLanguage language,
                                                       QColor accentColor, ZuvaSuiteApp sourceApp, Feedback onFeedback,
                                                       ZuvaSuiteWidgetServices services, QWidget* parent)
    : ZuvaGlassCard(14, 13, parent), summary_(std::move(summary)), language_(language), accentColor_(accentColor),
      sourceApp_(sourceApp), onFeedback_(std::move(onFeedback)), services_(std::move(services)) {
    setObjectName(QString::fromLatin1(name));
    // openDiskLab() uses the executor without testing it, so an unset one is replaced here, once,
    // for the card's lifetime.
    if (!services_.executor) services_.executor = ZuvaSuiteCommandExecutor::bus();
    contentLayout()->setSpacing(0);
    rebuild();
}

// Language, accent colour and source app stay as given at construction. The content is rebuilt
// even when the new summary equals the old, so pointers to child widgets do not survive this call.
void ZuvaVirtualMemoryGaugeCard::setSummary(ZuvaVirtualMemorySummary summary) {
    summary_ = std::move(summary);
    rebuild();
}

// A failed command returns its own summary, even an empty one, so the completion text can never be
// shown for a failure. That text stands in only for a success without a summary.
std::string ZuvaVirtualMemoryGaugeCard::feedbackText(const ZuvaSuiteCommandResult& result,
                                                     const std::string& completionEN, const std::string& completionTR,
                                                     ZuvaLanguage language) {
    if (!result.succeeded || !result.summary.empty()) return result.summary;
    return zuvaText(completionEN, completionTR, {}, language);
}

// The model is computed first, since the three build functions read model_ and not the summary.
void ZuvaVirtualMemoryGaugeCard::rebuild() {
    model_ = ZuvaVirtualMemoryGaugeCardModel::make(summary_, language_, accentColor_, services_.presence);
    if (content_) {
        // A button of the old content may be the sender of the click being handled.
        content_->hide();
        // Unparenting takes the old content out of the card's layout at once, so it and its
        // replacement never share the space.
        content_->setParent(nullptr);
        // Without a parent the old content is no longer deleted along with the card; this call is
        // what frees it, once the event loop gets to it.
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(buildHeader(content_));
    column->addWidget(buildGauges(content_));
    column->addWidget(buildTiles(content_));
    contentLayout()->addWidget(content_);
}

// Lays out the badges on one side and the buttons, if there are any, on the other.
QWidget* ZuvaVirtualMemoryGaugeCard::buildHeader(QWidget* parent) {
    auto* header = new QWidget(parent);
    header->setObjectName(part("header"));

    auto* badges = new QWidget(header);
    auto* flow = new ZuvaFlowLayout(7, 5, badges);
    flow->setContentsMargins(0, 0, 0, 0);
    // Icon and title form a single flow item, so wrapping moves them together and never parts
    // them.
    auto* title = new QWidget(badges);
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(6);
    titleRow->addWidget(new ZuvaSymbolView(diskSymbol, model_.statusColor, 13, title));
    auto* titleText =
        makeSuiteLabel(model_.title, ZuvaKitLook::font(ZuvaTextStyle::subheadline, QFont::Bold), T::textPrimary, title);
    titleText->setObjectName(part("title"));
    titleRow->addWidget(titleText);
    title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    flow->addWidget(title);

    // The look's braces give font, text colour, fill and two padding numbers; the state and live
    // badges fill with a fainter shade of their own text colour.
    const auto badge = [&](const std::string& text, const char* suffix, ZuvaCapsuleBadge::Look look) {
        auto* view = new ZuvaCapsuleBadge(toQString(text), std::move(look), badges);
        view->setObjectName(part(suffix));
        flow->addWidget(view);
    };
    badge(model_.stateBadge, "stateBadge",
          {ZuvaKitLook::monospacedFont(9.5, QFont::Bold), model_.statusColor,
           ZuvaSuiteColors::withOpacity(model_.statusColor, 0.22), 7, 2});
    if (model_.liveBadge)
        badge(*model_.liveBadge, "liveBadge",
              {ZuvaKitLook::font(9.5, QFont::DemiBold), T::success, ZuvaSuiteColors::withOpacity(T::success, 0.18), 6,
               2});
    if (model_.capacityBadge)
        badge(*model_.capacityBadge, "capacityBadge",
              {ZuvaKitLook::monospacedFont(9.5, QFont::DemiBold), T::textSecondary, T::surface2, 6, 2});

    // Stays null when no button applies, and the header layout is handed that null in place of an
    // empty widget.
    QWidget* actions = nullptr;
    if (model_.showsActions) {
        actions = new QWidget(header);
        // A narrow card wraps its actions onto more lines rather than running them out of it.
        auto* row = new ZuvaFlowLayout(6, 6, actions);
        // Returns the button so that each caller can connect its own click.
        const auto button = [&](const std::string& text, const char* symbol, bool active, const char* suffix) {
            auto* view = new ZuvaGlassButton(toQString(text), actions);
            const QFont font = ZuvaKitLook::font(ZuvaTextStyle::caption2, QFont::Bold);
            view->setFont(font);
            // An icon as tall as the font's ascent keeps in proportion to the title when the font
            // size changes.
            const int side = QFontMetrics(font).ascent();
            view->setIconSize(QSize(side, side));
            view->setIcon(ZuvaSymbols::icon(symbol, T::textPrimary));
            view->setActive(active);
            view->setObjectName(part(suffix));
            view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            row->addWidget(view);
            return view;
        };
        // Passing the card as context ends the connection with it, so the captured pointer is not
        // used after the card is gone.
        connect(button(model_.smartOffloadTitle, "bolt.fill", true, "smartOffload"), &QAbstractButton::clicked, this,
                [this] {
                    runCommand(ZuvaSuiteCommandKind::mnemoSmartOffload, "Completed ZuvaMnemo Smart RAM Offload",
                               "ZuvaMnemo Akıllı RAM Açma tamamlandı");
                });
        if (model_.showsThaw)
            connect(button(model_.thawTitle, "sun.max.fill", false, "thaw"), &QAbstractButton::clicked, this, [this] {
                runCommand(ZuvaSuiteCommandKind::mnemoThawAll, "Thawed all frozen apps via ZuvaMnemo CLI",
                           "ZuvaMnemo CLI ile donuk uygulamalar uyandırıldı");
            });
        if (model_.showsDiskLab)
            connect(button(model_.diskLabTitle, diskSymbol, false, "diskLab"), &QAbstractButton::clicked, this,
                    [this] { openDiskLab(); });
    }
    auto* layout = new ZuvaAdaptiveHeaderLayout(badges, actions, 8, 8, header);
    layout->setObjectName(part("headerLayout"));
    return header;
}

QWidget* ZuvaVirtualMemoryGaugeCard::buildGauges(QWidget* parent) {
    auto* grid = new QWidget(parent);
    auto* layout = new ZuvaAdaptiveGridLayout(256, 14, 10, grid);
    // Each part gets a name below its gauge's, such as
    // "virtualMemoryGaugeCard.physicalGauge.title".
    const auto gauge = [&](const ZuvaGaugeCardGauge& model, const char* suffix) {
        auto* view = new QWidget(grid);
        view->setObjectName(part(suffix));
        auto* column = new QVBoxLayout(view);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(5);
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        // Up to two lines: beside its figures a gauge's title has little room in a two-column or narrow card.
        auto* title =
            new ZuvaElidedLabel(toQString(model.title), ZuvaKitLook::font(ZuvaTextStyle::caption2, QFont::Bold),
                                T::textSecondary, 2, Qt::ElideRight, view);
        title->setObjectName(part(suffix) + QStringLiteral(".title"));
        // The title takes all the spare width and is the part that wraps or is cut; the figures
        // have no stretch.
        row->addWidget(title, 1);
        auto* value =
            makeSuiteLabel(model.valueText, ZuvaKitLook::monospacedFont(10.5, QFont::DemiBold), T::textPrimary, view);
        value->setObjectName(part(suffix) + QStringLiteral(".value"));
        // Top alignment keeps the figures beside the title's first line when it wraps to two.
        row->addWidget(value, 0, Qt::AlignTop);
        column->addLayout(row);
        auto* bar = new ZuvaGaugeBar(model.fraction,
                                     {.height = 6,
                                      .trackOpacity = 0.08,
                                      .startColor = model.tint,
                                      .endColor = ZuvaSuiteColors::withOpacity(model.tint, 0.55),
                                      .minimumFill = 4},
                                     view);
        bar->setObjectName(part(suffix) + QStringLiteral(".bar"));
        column->addWidget(bar);
        layout->addWidget(view);
    };
    gauge(model_.physicalGauge, "physicalGauge");
    gauge(model_.virtualGauge, "virtualGauge");
    return grid;
}

QWidget* ZuvaVirtualMemoryGaugeCard::buildTiles(QWidget* parent) {
    auto* grid = new QWidget(parent);
    auto* layout = new ZuvaAdaptiveGridLayout(155, 8, 8, grid);
    // Tiles are placed in the order of the calls below, so reordering those reorders the card.
    const auto tile = [&](const ZuvaGaugeCardTile& model, const char* suffix) {
        auto* view =
            new ZuvaStatTile(toQString(model.label), toQString(model.value), toQString(model.detail), model.tint, grid);
        view->setObjectName(part(suffix));
        layout->addWidget(view);
    };
    tile(model_.swapTile, "swapTile");
    tile(model_.poolsTile, "poolsTile");
    tile(model_.diskTile, "diskTile");
    tile(model_.ramDiskTile, "ramDiskTile");
    return grid;
}

void ZuvaVirtualMemoryGaugeCard::paintEvent(QPaintEvent* event) {
    ZuvaGlassCard::paintEvent(event);
    // The memory app's presence is asked again at every redraw; a change rebuilds the card after this paint.
    if (!refreshQueued_) {
        // Lets one check at most wait in the event loop however often the card is painted;
        // refreshActions() lowers the flag again.
        refreshQueued_ = true;
        QTimer::singleShot(0, this, &ZuvaVirtualMemoryGaugeCard::refreshActions);
    }
}

// Lowers the flag first, so that the repaint after a rebuild can queue the next check. An
// unchanged result rebuilds nothing, which keeps painting and checking from feeding each other
// without end.
void ZuvaVirtualMemoryGaugeCard::refreshActions() {
    refreshQueued_ = false;
    // Only the three button flags can differ, as the summary, language and colour are the card's
    // current ones. This model is then dropped: rebuild() makes its own and asks presence once
    // more.
    const auto fresh = ZuvaVirtualMemoryGaugeCardModel::make(summary_, language_, accentColor_, services_.presence);
    if (fresh.showsActions != model_.showsActions || fresh.showsThaw != model_.showsThaw ||
        fresh.showsDiskLab != model_.showsDiskLab)
        rebuild();
}

// The completion texts are taken by value and moved into the callback, which can outlive this
// call. With no feedback callback set, the command still runs and its result is dropped.
void ZuvaVirtualMemoryGaugeCard::runCommand(ZuvaSuiteCommandKind kind, std::string completionEN,
                                            std::string completionTR) {
    // The finished command reports through what it captured, never through the card.
    executeInBackground(services_.executor, kind, sourceApp_, ZuvaSuiteApp::zuvaMnemo,
                        [onFeedback = onFeedback_, language = language_, completionEN = std::move(completionEN),
                         completionTR = std::move(completionTR)](const ZuvaSuiteCommandResult& result) {
                            if (onFeedback) onFeedback(feedbackText(result, completionEN, completionTR, language));
                        });
}

// Unlike runCommand(), this sends from the calling thread and passes nothing to onFeedback_.
void ZuvaVirtualMemoryGaugeCard::openDiskLab() {
    services_.executor->send(ZuvaSuiteCommandKind::mnemoOpenDiskLab, sourceApp_, ZuvaSuiteApp::zuvaMnemo, std::nullopt,
                             std::nullopt, std::nullopt, true, true);
}

}  // namespace zuva
