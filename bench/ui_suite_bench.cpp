// The virtual-memory summary read from this machine (hosts call it on the GUI thread), and the gauge card
// rebuilt with a new summary, laid out and painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "kit-ui/suite/ZuvaVirtualMemoryGaugeCard.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit/suite/bus/ZuvaSuiteTelemetryBus.h"

namespace {

using namespace zuva;

// The function-local static builds the application on the first call only; later calls return at
// once, and the object is never deleted.
void ensureApplication() {
    static QApplication* application = [] {
        // Qt picks its platform plugin while QApplication is constructed, so the variable has to
        // be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps referring to argc and argv for as long as it lives, hence static
        // storage.
        static int argc = 1;
        static char name[] = "bench_ui_suite";
        static char* argv[] = {name, nullptr};
        auto* app = new QApplication(argc, argv);
        ZuvaKitLook::apply(*app);
        return app;
    }();
    (void)application;
}

void BM_ReadVirtualMemorySummary(benchmark::State& state) {
    const ZuvaSuiteTelemetryBus bus;
    for (auto _ : state) benchmark::DoNotOptimize(bus.readVirtualMemorySummary(ZuvaClock::now()));
}
BENCHMARK(BM_ReadVirtualMemorySummary)->Unit(benchmark::kMillisecond);

void BM_GaugeCardRebuildLayoutAndPaint(benchmark::State& state) {
    ensureApplication();
    // 64-bit, since 16 * GB is 16,000,000,000 and would overflow 32 bits.
    const std::int64_t GB = 1'000'000'000;
    ZuvaVirtualMemorySummary summaries[2];
    summaries[0] = {.physicalTotalBytes = 16 * GB, .physicalUsedBytes = 7 * GB, .swapTotalBytes = 2 * GB};
    summaries[1] = summaries[0];
    summaries[1].swapUsedBytes = GB;
    summaries[1].activeDiskPoolCount = 1;
    summaries[1].diskPoolVirtualBytes = 8 * GB;
    summaries[1].diskPoolNames = {"scratch"};
    summaries[1].frozenAppCount = 2;
    ZuvaVirtualMemoryGaugeCard card(summaries[0], ZuvaLanguage::en, ZuvaGlassTokens::accentCyan,
                                    ZuvaSuiteApp::zuvaTable, {},
                                    {ZuvaSuitePresenceProvider::fixed({ZuvaSuiteApp::zuvaMnemo}, {}), nullptr});
    QImage image(720, 320, QImage::Format_ARGB32_Premultiplied);
    // The card was built with summaries[0], so starting at 1 makes even the first pass a change;
    // the index then runs 1, 0, 1, 0.
    int next = 1;
    for (auto _ : state) {
        card.setSummary(summaries[next]);
        next = 1 - next;
        // The height is asked for after the new summary is set, so it belongs to the content about
        // to be painted.
        card.resize(720, card.heightForWidth(720));
        card.ensurePolished();
        card.render(&image);
        // No event loop runs between passes, so objects released with deleteLater would pile up;
        // this deletes them within the timed pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_GaugeCardRebuildLayoutAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace
