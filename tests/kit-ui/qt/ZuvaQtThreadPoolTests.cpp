#include <QImage>
#include <QSemaphore>
#include <QThreadPool>
#include <gtest/gtest.h>

#include "kit-ui/qt/ZuvaQtThreadPool.h"

namespace zuva {
namespace {

// When the tests share one process (ctest gives each its own), an earlier test's application may have ended it.
constexpr const char* poolGone = "Qt's pool ended with an earlier test's application";

// On one CPU Qt makes its pool one thread. Long work holding it (here a task that ends only once the image is
// converted, or after ten seconds) must not keep the image conversions the painting waits for from running.
TEST(ZuvaQtThreadPoolTests, ImageConversionsRunBesideLongWorkOnOneCPU) {
    QThreadPool* const pool = QThreadPool::globalInstance();
    if (pool == nullptr) GTEST_SKIP() << poolGone;
    const int before = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    ZuvaQtThreadPool::size(0);
    EXPECT_GE(pool->maxThreadCount(), ZuvaQtThreadPool::minimumThreads);

    QSemaphore converted;
    QSemaphore longWorkEnded;
    bool waitedInVain = false;
    pool->start([&] {
        waitedInVain = !converted.tryAcquire(1, 10'000);
        longWorkEnded.release();
    });
    QImage image(2048, 2048, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    converted.release();
    longWorkEnded.acquire();
    EXPECT_FALSE(waitedInVain) << "the conversion waited for the long work to end";
    EXPECT_EQ(rgb.pixelColor(2047, 2047), QColor(Qt::red));
    pool->setMaxThreadCount(before);
}

TEST(ZuvaQtThreadPoolTests, APinnedProcessKeepsThePoolOfItsCPUsBeforeThePin) {
    QThreadPool* const pool = QThreadPool::globalInstance();
    if (pool == nullptr) GTEST_SKIP() << poolGone;
    const int before = pool->maxThreadCount();
    for (const auto& [unpinned, expected] : {std::pair{std::size_t{12}, 12}, std::pair{std::size_t{2}, 4}}) {
        pool->setMaxThreadCount(1);
        ZuvaQtThreadPool::size(unpinned);
        EXPECT_EQ(pool->maxThreadCount(), expected) << unpinned;
    }
    pool->setMaxThreadCount(before);
}

}  // namespace
}  // namespace zuva
