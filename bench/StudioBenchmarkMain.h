#pragma once
// The main of a benchmark that runs the studio's window: the studio's pinning to its CPU quota (Qt's pool keeping its
// size), its heap policy, a private home, the offscreen platform unless QT_QPA_PLATFORM names another, the kit look and
// the Qt main queue, then the benchmarks.
#include <QApplication>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "PrivateHome.h"
#include "core/model/SheetHeapPolicy.h"
#include "kit-ui/qt/ZuvaQtMainQueue.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit/platform/ZuvaParallel.h"

namespace zuva::bench {

inline int runStudioBenchmarks(int argc, char** argv, const char* homeName) {
    const std::size_t unpinnedCPUs = ZuvaParallel::pinToCPUQuota();
    SheetHeapPolicy::apply();
    usePrivateHome(homeName);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    if (unpinnedCPUs != 0) QThreadPool::globalInstance()->setMaxThreadCount(static_cast<int>(unpinnedCPUs));
    ZuvaKitLook::apply(application);
    ZuvaQtMainQueue::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace zuva::bench
