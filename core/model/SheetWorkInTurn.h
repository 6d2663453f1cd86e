#pragma once
// Work cut into pieces that are made side by side and handed on in order, by the profiles and the exports.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

#include "kit/platform/ZuvaParallel.h"

namespace zuva::SheetWorkInTurn {

// Makes pieces [0, count) on `threads` threads and hands each on in order. Each thread makes its maker once,
// `makeMaker()`, a callable (std::size_t i, Made& piece) that makes piece i into `piece` (one handed on before, its
// room kept, or a new one); hand(i, piece) is then called for every i in order. The thread that ends the piece next
// in turn hands it on with those after it that are made, while the others go on to later pieces, so no thread waits
// on another that the system has paused. At most `ahead` pieces are begun and not yet handed on. The first failure
// stops every thread and passes on.
template <typename Made, typename MakeMaker, typename Hand>
void makeSideBySideHandInOrder(std::size_t count, std::size_t threads, std::size_t ahead, MakeMaker&& makeMaker,
                               Hand&& hand) {
    std::mutex lock;
    std::condition_variable handedOn;   // a piece was handed on, or the work failed
    std::size_t taken = 0, handed = 0;  // pieces begun and pieces handed on, under lock
    bool failed = false, handing = false;
    // Under lock: piece i at i % ahead once made, and pieces handed on, kept for their room.
    std::vector<Made> made(ahead);
    std::vector<char> isMade(ahead);
    std::vector<Made> spare;
    ZuvaParallel::forRanges(threads, 1, [&](std::size_t, std::size_t, std::size_t) {
        auto make = makeMaker();
        Made piece{};
        std::unique_lock guard(lock);
        try {
            while (!failed && taken < count) {
                if (taken - handed >= ahead) {
                    handedOn.wait(guard);
                    continue;
                }
                const std::size_t i = taken++;
                if (!spare.empty()) {
                    piece = std::move(spare.back());
                    spare.pop_back();
                }
                guard.unlock();
                make(i, piece);
                guard.lock();
                made[i % ahead] = std::move(piece);
                isMade[i % ahead] = 1;
                piece = {};
                if (handing) continue;  // the thread handing on takes it when its turn comes
                handing = true;
                while (!failed && isMade[handed % ahead]) {
                    const std::size_t next = handed;
                    Made ready = std::move(made[next % ahead]);
                    isMade[next % ahead] = 0;
                    guard.unlock();
                    hand(next, ready);
                    guard.lock();
                    ++handed;
                    spare.push_back(std::move(ready));
                    handedOn.notify_all();
                }
                handing = false;
            }
        } catch (...) {
            if (!guard.owns_lock()) guard.lock();
            failed = true;
            handedOn.notify_all();
            throw;
        }
    });
}

}  // namespace zuva::SheetWorkInTurn
