#include "core/model/SheetOrderedRows.h"

#include <memory>

#include "core/model/LargeBufferAllocator.h"
#include "kit/platform/ZuvaParallel.h"
#include "kit/platform/ZuvaParallelSort.h"

namespace zuva {

namespace {

[[noreturn]] void refuseOrder() {
    throw std::out_of_range("Sheet row order names a row twice or past the end.");
}

}  // namespace

SheetOrderedRows::StoragePositions SheetOrderedRows::storagePositions() const {
    if (!order_) return {};
    return storagePositions(*order_, rows_->rowCount());
}

SheetOrderedRows::StoragePositions SheetOrderedRows::storagePositions(std::span<const std::uint32_t> order,
                                                                      std::size_t rowCount, std::size_t forcedPerPart) {
    StoragePositions positions(rowCount);
    const std::size_t count = order.size();
    // A position written straight to its storage index is a miss in cache and in the TLB once the positions outgrow
    // the cache; a small order is one plain pass.
    constexpr std::size_t minimumPerPart = std::size_t{1} << 20;
    const std::size_t parts = ZuvaParallel::partsFor(count, minimumPerPart, forcedPerPart);
    if (parts == 1) {
        // The rows of a short order may be a few of many.
        ZuvaParallel::forRanges(rowCount, minimumPerPart, [&](std::size_t, std::size_t begin, std::size_t end) {
            std::fill(positions.begin() + std::ptrdiff_t(begin), positions.begin() + std::ptrdiff_t(end), notInOrder);
        });
        for (std::size_t position = 0; position < count; ++position) {
            const std::uint32_t index = order[position];
            if (index >= rowCount || positions[index] != notInOrder) refuseOrder();
            positions[index] = static_cast<std::uint32_t>(position);
        }
        return positions;
    }
    // Otherwise the order is sorted by storage index into buckets first, each owning a range of indices whose
    // positions fit a core's cache: every part counts its rows per bucket, then copies (index, position) into the
    // bucket's runs, and each bucket writes its positions where no other bucket writes.
    constexpr unsigned bucketBits = 16;
    const std::size_t buckets = (rowCount >> bucketBits) + 1;
    const auto slice = [&](std::size_t part) { return ZuvaParallelSort::partStart(count, part, parts); };
    struct Placed {
        std::uint32_t index;
        std::uint32_t position;
    };
    // Fresh pages cost a fault each: the pairs take huge ones.
    LargeBufferAllocator<Placed> allocator;
    const auto release = [&](Placed* pairs) { allocator.deallocate(pairs, count); };
    const std::unique_ptr<Placed[], decltype(release)> placed(allocator.allocate(count), release);
    // Per part and bucket: rows counted, then where the part's run in the bucket starts.
    std::vector<std::size_t> runs(parts * buckets, 0);
    ZuvaParallel::forRanges(parts, 1, [&](std::size_t, std::size_t firstPart, std::size_t endPart) {
        for (std::size_t part = firstPart; part < endPart; ++part) {
            std::size_t* counts = runs.data() + part * buckets;
            const std::size_t end = slice(part + 1);
            // The pairs' pages are faulted in here, a part's share each, in order: faulted in by scattered writes
            // from every thread at once they cost several times more.
            std::fill(placed.get() + slice(part), placed.get() + end, Placed{});
            // So are the positions' pages, each marked unset.
            const auto [first, last] = ZuvaParallelSort::partRange(rowCount, part, parts);
            std::fill(positions.begin() + std::ptrdiff_t(first), positions.begin() + std::ptrdiff_t(last), notInOrder);
            for (std::size_t position = slice(part); position < end; ++position) {
                const std::uint32_t index = order[position];
                if (index >= rowCount) refuseOrder();
                ++counts[index >> bucketBits];
            }
        }
    });
    std::vector<std::size_t> bucketStarts(buckets + 1);
    std::size_t start = 0;
    for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
        bucketStarts[bucket] = start;
        for (std::size_t part = 0; part < parts; ++part) start += std::exchange(runs[part * buckets + bucket], start);
    }
    bucketStarts[buckets] = start;
    ZuvaParallel::forRanges(parts, 1, [&](std::size_t, std::size_t firstPart, std::size_t endPart) {
        for (std::size_t part = firstPart; part < endPart; ++part) {
            std::size_t* next = runs.data() + part * buckets;
            const std::size_t end = slice(part + 1);
            for (std::size_t position = slice(part); position < end; ++position) {
                const std::uint32_t index = order[position];
                placed[next[index >> bucketBits]++] = {index, static_cast<std::uint32_t>(position)};
            }
        }
    });
    ZuvaParallel::forRanges(buckets, 1, [&](std::size_t, std::size_t firstBucket, std::size_t endBucket) {
        std::uint32_t* const into = positions.data();
        const std::size_t end = bucketStarts[endBucket];
        for (std::size_t i = bucketStarts[firstBucket]; i < end; ++i) {
            const auto [index, position] = placed[i];
            if (into[index] != notInOrder) refuseOrder();
            into[index] = position;
        }
    });
    return positions;
}

}  // namespace zuva
