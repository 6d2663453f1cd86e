#include "core/sql/SheetSQLReadAhead.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "kit/platform/ZuvaParallel.h"

namespace zuva {
namespace {

// A window holds about this many cells (16 bytes each), two windows at a time: a few MB, whatever the columns.
constexpr std::size_t cellsInAWindow = std::size_t{1} << 17;
constexpr std::size_t smallestWindow = 1024, largestWindow = std::size_t{1} << 15;
// Rows a thread reads at a time into a window, at least.
constexpr std::size_t minimumPartRows = 256;
// Rows for each thread started, at least: a thread costs about as much to start as a hundred rows to read, and
// a GROUP BY in a subquery may start a cursor for every row of the outer query.
constexpr std::size_t minimumRowsPerThread = std::size_t{1} << 13;
std::atomic<std::size_t> forcedWindowRows = 0;

}  // namespace

std::size_t SheetSQLReadAhead::threadsFor(std::size_t stepCount) {
    if (forcedWindowRows.load(std::memory_order_relaxed) != 0) return 2;
    // SQLite's own thread is busy stepping: the others read.
    return std::min(stepCount / minimumRowsPerThread, ZuvaParallel::threadCount() - 1);
}

void SheetSQLReadAhead::setWindowRowsForTesting(std::size_t rows) {
    forcedWindowRows = rows;
}

SheetSQLReadAhead::SheetSQLReadAhead(std::size_t stepCount, std::vector<int> columns, std::size_t columnCount,
                                     ReadRows read)
    : stepCount_(stepCount), columns_(std::move(columns)), slotOf_(columnCount, -1), read_(std::move(read)) {
    for (std::size_t slot = 0; slot < columns_.size(); ++slot)
        slotOf_[static_cast<std::size_t>(columns_[slot])] = static_cast<int>(slot);
    const std::size_t threads = std::max<std::size_t>(threadsFor(stepCount), 1);
    if (const std::size_t forced = forcedWindowRows.load(std::memory_order_relaxed)) {
        windowRows_ = forced;
        partRows_ = std::max<std::size_t>(forced / 2, 1);
    } else {
        windowRows_ =
            std::clamp(cellsInAWindow / std::max<std::size_t>(columns_.size(), 1), smallestWindow, largestWindow);
        // Two parts for each thread, so that one slow thread holds the window up less.
        partRows_ = std::max(windowRows_ / (2 * threads), minimumPartRows);
    }
    values_.resize(threads);
    for (Window& window : windows_)
        window.cells.reset(static_cast<Cell*>(::operator new(windowRows_* columns_.size() * sizeof(Cell))));
    {
        const std::lock_guard guard(lock_);
        fillAfter(current_);
    }
    try {
        for (std::size_t thread = 0; thread < threads; ++thread)
            threads_.emplace_back([this, thread] { work(thread); });
    } catch (...) {
        stop();
        throw;
    }
}

SheetSQLReadAhead::~SheetSQLReadAhead() {
    stop();
}

void SheetSQLReadAhead::stop() {
    {
        const std::lock_guard guard(lock_);
        stopping_ = true;
    }
    work_.notify_all();
    for (auto& thread : threads_) thread.join();
}

bool SheetSQLReadAhead::has(std::size_t step) {
    while (step >= windows_[current_].end && windows_[current_].end < stepCount_) {
        std::unique_lock guard(lock_);
        Window& next = windows_[1 - current_];
        done_.wait(guard, [&] { return next.partsLeft == 0; });
        current_ = 1 - current_;
        fillAfter(current_);
        guard.unlock();
        work_.notify_all();
    }
    const Window& window = windows_[current_];
    return step >= window.begin && step < window.end && window.read[step - window.begin];
}

void SheetSQLReadAhead::fillAfter(std::size_t after) {
    Window& next = windows_[1 - after];
    next.begin = windows_[after].end;
    next.end = std::min(stepCount_, next.begin + windowRows_);
    const std::size_t rows = next.end - std::min(next.begin, next.end);
    next.read.assign(rows, 0);
    next.parts = (rows + partRows_ - 1) / partRows_;
    next.partsTaken = 0;
    next.partsLeft = next.parts;
}

void SheetSQLReadAhead::work(std::size_t thread) {
    std::unique_lock guard(lock_);
    for (;;) {
        Window& window = windows_[1 - current_];
        if (stopping_) return;
        if (window.partsTaken == window.parts) {
            work_.wait(guard);
            continue;
        }
        const std::size_t part = window.partsTaken++;
        guard.unlock();
        fillPart(window, part, values_[thread]);
        guard.lock();
        if (--window.partsLeft == 0) done_.notify_one();
    }
}

void SheetSQLReadAhead::shareRepeatedText(std::span<const Cell> above, std::span<Cell> cells) {
    for (std::size_t slot = 0; slot < cells.size(); ++slot) {
        Cell& cell = cells[slot];
        if (cell.kind == SQLiteTypedCell::Kind::text && above[slot].kind == SQLiteTypedCell::Kind::text &&
            cell.size == above[slot].size && cell.text != above[slot].text &&
            (cell.size == 0 || std::memcmp(cell.text, above[slot].text, cell.size) == 0))
            cell.text = above[slot].text;
    }
}

void SheetSQLReadAhead::fillPart(Window& window, std::size_t part, SheetSQLStoredValue& values) {
    const std::size_t width = columns_.size();
    const std::size_t begin = part * partRows_, end = std::min(begin + partRows_, window.read.size());
    const std::span<char> read(window.read.data() + begin, end - begin);
    // A part that fails is left unread: the cursor reads its rows and meets the failure where it always has.
    try {
        read_(values, window.begin + begin, columns_,
              std::span(window.cells.get() + begin * width, (end - begin) * width), read);
    } catch (...) {
        std::fill(read.begin(), read.end(), 0);
    }
    for (std::size_t row = begin + 1; row < end; ++row)
        if (window.read[row] && window.read[row - 1])
            shareRepeatedText(std::span(window.cells.get() + (row - 1) * width, width),
                              std::span(window.cells.get() + row * width, width));
}

}  // namespace zuva
