// Gallery states of the suite widgets: the virtual-memory header pill and gauge card, the quick actions strip
// and the offload banner.
#include <QVBoxLayout>
#include <set>

#include "GalleryState.h"
#include "kit-ui/suite/ZuvaOffloadProgressBanner.h"
#include "kit-ui/suite/ZuvaSuiteQuickActionsStrip.h"
#include "kit-ui/suite/ZuvaVirtualMemoryGaugeCard.h"
#include "kit-ui/suite/ZuvaVirtualMemoryHeaderPill.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"

namespace zuva::gallery {
namespace {

using A = ZuvaSuiteApp;
// Decimal gigabytes, not 2^30 bytes: 16 * GB is 16,000,000,000. The 64-bit type is needed, as that
// product does not fit in 32 bits.
constexpr std::int64_t GB = 1'000'000'000;

// A widget at the top of the picture, full width inside `margin`.
QWidget* onTop(QWidget* child, int margin = 16) {
    // The holder has no parent and passes to the caller. Adding `child` to its layout makes the
    // holder the child's parent, so deleting the holder deletes both.
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(child);
    // The stretch takes the height left over, which keeps a child shorter than the picture at the
    // top.
    layout->addStretch(1);
    return holder;
}

// Little memory pressure: 7.4 of 16 GB is about 46%, and swap has a size but no use is given.
// Fields not named here keep the type's defaults.
ZuvaVirtualMemorySummary standby() {
    return {.physicalTotalBytes = 16 * GB,
            .physicalUsedBytes = 7'400'000'000,
            .compressedBytes = 800'000'000,
            .swapTotalBytes = 2 * GB,
            .swapEncrypted = true};
}

// Fills the pool, sparse disk, RAM disk and frozen app fields together. The counts are stored
// apart from the lists and must be kept in step by hand: 2 pools with 2 names, 3 frozen apps with
// 3 PIDs. Memory is at 13.9 / 16, about 87%, and swap at 1.25 / 4, about 31%. Designated
// initializers must stay in the order in which the struct declares its fields.
ZuvaVirtualMemorySummary active() {
    return {.physicalTotalBytes = 16 * GB,
            .physicalUsedBytes = 13'900'000'000,
            .compressedBytes = 2'100'000'000,
            .swapTotalBytes = 4 * GB,
            .swapUsedBytes = 1'250'000'000,
            .swapFileCount = 2,
            .swapEncrypted = true,
            .pressureLevel = "warning",
            .isZuvaMnemoRunning = true,
            .activeDiskPoolCount = 2,
            .diskPoolVirtualBytes = 8 * GB,
            .diskPoolActualDiskBytes = 2'100'000'000,
            .diskPoolNames = {"scratch-pool", "build-cache"},
            .mountedSparseDiskCount = 1,
            .sparseDiskVirtualBytes = 20 * GB,
            .sparseDiskActualBytes = 3'400'000'000,
            .sparseDiskNames = {"ZuvaMnemo-Overflow-2026-12"},
            .mountedRAMDiskCount = 1,
            .ramDiskTotalBytes = GB,
            .ramDiskNames = {"FastTemp"},
            .frozenAppCount = 3,
            .frozenPIDs = {4211, 4388, 5120},
            .reclaimedFromFrozenBytes = 1'800'000'000};
}

// Built on active(), so a change there shows here too. Memory rises to 15.7 / 16, about 98%, and
// the three frozen apps stay while the bytes reclaimed from them drop to 0.
ZuvaVirtualMemorySummary critical() {
    auto summary = active();
    summary.pressureLevel = "critical";
    summary.physicalUsedBytes = 15'700'000'000;
    summary.reclaimedFromFrozenBytes = 0;
    return summary;
}

ZuvaSuiteWidgetServices installedMemoryApp() {
    // Presence is given as fixed sets naming one app, so the card does not depend on what is
    // installed on the machine that draws it.
    return {.presence = ZuvaSuitePresenceProvider::fixed({A::zuvaMnemo}, {A::zuvaMnemo}),
            .executor = ZuvaSuiteCommandExecutor::bus()};
}

QWidget* card(const GalleryContext& context, ZuvaVirtualMemorySummary summary) {
    // The string callback does nothing with what it is given, so the picture needs no handler
    // behind the card.
    return onTop(new ZuvaVirtualMemoryGaugeCard(
        std::move(summary), context.language, ZuvaGlassTokens::accentCyan, A::zuvaTable, [](const std::string&) {},
        installedMemoryApp()));
}

GalleryState pill(const char* name, ZuvaVirtualMemorySummary summary) {
    // The picture is built after this function has returned, so the lambda keeps its own copy of
    // `summary`; a reference to the parameter would dangle by then.
    return {name, {420, 60}, GalleryBackground::ground(), [summary](const GalleryContext& context) {
                return GalleryScene{centered(new ZuvaVirtualMemoryHeaderPill(
                    summary, context.language, [] {}, ZuvaSuitePresenceProvider::fixed({}, {})))};
            }};
}

// `compact` sets both the widget's form and the margin around it: a compact strip in a picture 760
// wide has 760 - 2 * 16 = 728 left, while a full one runs from edge to edge. The same three apps
// fill both presence sets; zuvaReap as `currentApp` is among them, zuvaTable is not.
GalleryState strip(const char* name, QSize size, A currentApp, bool compact) {
    return {name, size, GalleryBackground::ground(), [currentApp, compact](const GalleryContext& context) {
                ZuvaVirtualMemorySummary summary;
                summary.frozenAppCount = 3;
                ZuvaReapLiveStatus reap{};
                reap.problematicCount = 2;
                const auto all = std::set<A>{A::zuvaMnemo, A::zuvaReap, A::zuvaVitals};
                return GalleryScene{
                    onTop(new ZuvaSuiteQuickActionsStrip(currentApp, summary, reap, context.language, compact,
                                                         [](const std::string&) {},
                                                         {ZuvaSuitePresenceProvider::fixed(all, all), nullptr}),
                          compact ? 16 : 0)};
            }};
}

// The texts depend on `completed` alone and `running` plays no part in them, so the stopped state,
// with both false, carries the same "Freezing idle apps" texts as a running one. English and
// Turkish are both passed, and the banner gets the language separately.
ZuvaMnemoOffloadLiveProgress offload(bool running, bool completed, std::int64_t step, double fraction,
                                     const char* pressure) {
    // A default time instead of the present one keeps this value the same from run to run.
    return ZuvaMnemoOffloadLiveProgress(
        ZuvaClock::WallTime{}, running, completed, step, 4, fraction,
        completed ? "Offload complete" : "Freezing idle apps",
        completed ? "Rahatlatma tamamlandı" : "Pasif uygulamalar donduruluyor",
        completed ? "Reclaimed 3.20 GB; 4 apps frozen, swap wave settled"
                  : "Suspending Browser Helper (PID 4211), Chat (PID 4388) and Music (PID 5120)",
        completed ? "3.20 GB geri kazanıldı; 4 uygulama donduruldu, swap dalgası durdu"
                  : "Browser Helper (PID 4211), Chat (PID 4388) ve Music (PID 5120) askıya alınıyor",
        1'500'000'000, 4'000'000'000, {"Browser Helper", "Chat", "Music"}, pressure);
}

// The progress is made once, when the list is built, and copied into the lambda, so each banner
// starts from the same values. Both callbacks are empty.
GalleryState banner(const char* name, QSize size, ZuvaMnemoOffloadLiveProgress progress, bool compact) {
    return {name, size, GalleryBackground::ground(), [progress, compact](const GalleryContext& context) {
                return GalleryScene{onTop(new ZuvaOffloadProgressBanner(
                    progress, context.language, compact, [] {}, [] {}))};
            }};
}

// Each summary is copied from the one before, so the order of these lines matters: a field set on
// swapOnly after poolWarning is made would not reach it. The critical pill thus has 0.512 of 2 GB
// swap in use, 25.6%, and one pool.
const GalleryRegistrar registrar([] {
    ZuvaVirtualMemorySummary swapOnly;
    swapOnly.swapTotalBytes = 2 * GB;
    swapOnly.swapUsedBytes = 512'000'000;
    ZuvaVirtualMemorySummary poolWarning = swapOnly;
    poolWarning.pressureLevel = "warning";
    poolWarning.activeDiskPoolCount = 1;
    poolWarning.diskPoolVirtualBytes = 2'100'000'000;
    ZuvaVirtualMemorySummary criticalPill = poolWarning;
    criticalPill.pressureLevel = "critical";
    // Some states differ in one respect and should keep the rest equal: the active and narrow
    // cards share a summary at widths 760 and 360, and the running and critical banners differ
    // only in pressure. The compact banner's 0.004 is a share of 0.4%, next to nothing.
    return std::vector<GalleryState>{
        pill("suite.vm-header-pill.swap", swapOnly),
        pill("suite.vm-header-pill.pool-warning", poolWarning),
        pill("suite.vm-header-pill.critical", criticalPill),
        pill("suite.vm-header-pill.on", ZuvaVirtualMemorySummary{}),
        {"suite.vm-gauge-card.standby",
         {760, 300},
         GalleryBackground::ground(),
         [](const GalleryContext& context) { return GalleryScene{card(context, standby())}; }},
        {"suite.vm-gauge-card.active",
         {760, 320},
         GalleryBackground::ground(),
         [](const GalleryContext& context) { return GalleryScene{card(context, active())}; }},
        {"suite.vm-gauge-card.narrow",
         {360, 760},
         GalleryBackground::ground(),
         [](const GalleryContext& context) { return GalleryScene{card(context, active())}; }},
        {"suite.vm-gauge-card.critical",
         {760, 320},
         GalleryBackground::ground(),
         [](const GalleryContext& context) { return GalleryScene{card(context, critical())}; }},
        strip("suite.quick-actions-strip.studio", {1260, 60}, A::zuvaTable, false),
        strip("suite.quick-actions-strip.compact", {760, 70}, A::zuvaTable, true),
        strip("suite.quick-actions-strip.reap-host", {860, 60}, A::zuvaReap, false),
        banner("suite.offload-banner.running", {640, 170}, offload(true, false, 2, 0.375, "normal"), false),
        banner("suite.offload-banner.critical", {640, 170}, offload(true, false, 2, 0.375, "critical"), false),
        banner("suite.offload-banner.done", {640, 170}, offload(false, true, 4, 1, "normal"), false),
        banner("suite.offload-banner.stopped", {640, 170}, offload(false, false, 3, 0.6, "warning"), false),
        banner("suite.offload-banner.compact", {420, 130}, offload(true, false, 3, 0.004, "normal"), true),
    };
});

}  // namespace
}  // namespace zuva::gallery
