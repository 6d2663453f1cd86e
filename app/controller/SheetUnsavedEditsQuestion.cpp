/*
 * Queues actions behind a single question and hands them all over when it settles.
 */
#include "app/controller/SheetUnsavedEditsQuestion.h"

namespace zuva {

QFuture<void> SheetUnsavedEditsQuestion::wait(Action action, bool& opened) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    waiting_.emplace_back(std::move(action), std::move(promise));
    // Only a caller that finds no open question asks; later ones just join the queue.
    opened = stage_ == Stage::none;
    if (opened) {
        stage_ = Stage::asking;
        ++count_;
    }
    return done;
}

SheetUnsavedEditsQuestion::Waiting SheetUnsavedEditsQuestion::settle() {
    stage_ = Stage::none;
    return std::exchange(waiting_, {});
}

}  // namespace zuva
