/*
 * Sets the thread limit of Qt's global pool: 0 on one CPU gives max(1, 4) = 4, and 16 gives 16.
 */
#include "kit-ui/qt/ZuvaQtThreadPool.h"

#include <QThreadPool>
#include <algorithm>

namespace zuva {

void ZuvaQtThreadPool::size(std::size_t unpinnedCPUs) {
    QThreadPool* const pool = QThreadPool::globalInstance();
    const int wanted = unpinnedCPUs != 0 ? static_cast<int>(unpinnedCPUs) : pool->maxThreadCount();
    pool->setMaxThreadCount(std::max(wanted, minimumThreads));
}

}  // namespace zuva
