#pragma once
// The main of a benchmark that runs the studio's window: the studio's start with its heap asking for huge pages, its
// pinning to its CPU quota, Qt's pool sized as the studio's, its heap policy, a private home, the offscreen platform
// unless QT_QPA_PLATFORM names another, the kit look and the Qt main queue, then the benchmarks.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "PrivateHome.h"
#include "core/model/SheetHeapPolicy.h"
#include "kit-ui/qt/ZuvaQtMainQueue.h"
#include "kit-ui/qt/ZuvaQtThreadPool.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit/platform/ZuvaHugePageHeap.h"
#include "kit/platform/ZuvaParallel.h"

namespace zuva::bench {

inline int runStudioBenchmarks(int argc, char** argv, const char* homeName) {
    ZuvaHugePageHeap::startAsking(argv);
    const std::size_t unpinnedCPUs = ZuvaParallel::pinToCPUQuota();
    SheetHeapPolicy::apply();
    usePrivateHome(homeName);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    ZuvaQtThreadPool::size(unpinnedCPUs);
    ZuvaKitLook::apply(application);
    ZuvaQtMainQueue::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace zuva::bench
