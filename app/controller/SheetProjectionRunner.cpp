#include "app/controller/SheetProjectionRunner.h"

#include "app/controller/SheetStudioTasks.h"
#include "app/controller/SheetStudioViewModel.h"
#include "core/store/SheetDataStore.h"

#include <QScopeGuard>
#include <algorithm>
#include <chrono>
#include <exception>

namespace zuva {
namespace {

void waitUnlessCancelled(const std::shared_future<void>& released, const ZuvaCancellationToken& cancel) {
    while (released.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        if (cancel.isCancelled()) throw SheetProjectionCancelled();
}

}  // namespace

SheetProjectionRunner::SheetProjectionRunner(SheetStudioViewModel& model) : QObject(&model), model_(model) {}

QFuture<void> SheetProjectionRunner::setSearchText(std::string text) {
    beginWish();
    model_.setSearchText(std::move(text));
    return wish();
}

QFuture<void> SheetProjectionRunner::toggleSort(SheetColumnId column) {
    // A header that has gone with its column meanwhile sorts nothing.
    if (!positionOfColumn(model_.store_.columns(), column)) return settled();
    beginWish();
    session().sortWish = SheetDataStore::toggledSort(session().sortWish, column);
    return wish();
}

QFuture<void> SheetProjectionRunner::clearSort() {
    beginWish();
    session().sortWish.reset();
    return wish();
}

QFuture<void> SheetProjectionRunner::refresh() {
    beginWish();
    return wish();
}

QFuture<void> SheetProjectionRunner::settled() {
    if (!running_) return QtFuture::makeReadyFuture();
    return waitForRest();
}

void SheetProjectionRunner::dropWishes() {
    session().sortWish = session().sortWishBase = model_.store_.sortSpec();
    // What runs was wished for the document that went: it stops, and nothing of it applies.
    if (running_ && cancel_) {
        stopRunning();
        emit workChanged();
    }
}

SheetDocumentSession& SheetProjectionRunner::session() const {
    return *model_.session_;
}

void SheetProjectionRunner::beginWish() {
    // The first wish after a rest starts from the store's sort; later ones build on the wishes still waiting.
    if (!running_) session().sortWish = session().sortWishBase = model_.store_.sortSpec();
}

QFuture<void> SheetProjectionRunner::waitForRest() {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    waiting_.push_back(promise);
    return promise->future();
}

QFuture<void> SheetProjectionRunner::wish() {
    QFuture<void> done = waitForRest();
    ++wishes_;
    if (!running_) {
        running_ = true;
        model_.beginWork();
        start();
    }
    emit workChanged();
    return done;
}

SheetProjectionRunner::Work SheetProjectionRunner::work() const {
    const SheetDataStore& store = model_.store_;
    if (store.projectionIsStale()) return Work::update;
    if (session().sortWish != store.sortSpec()) return Work::sort;
    if (model_.searchText() != store.searchQuery()) return Work::search;
    return Work::update;
}

SheetProjectionWork SheetProjectionRunner::status() const {
    if (!running_) return {};
    return {.busy = true, .cancelling = isCancelling(), .cancellable = canCancel(), .kind = work()};
}

bool SheetProjectionRunner::canCancel() const {
    return running_ && work() != Work::update;
}

bool SheetProjectionRunner::isCancelling() const {
    return running_ && ZuvaCancellationToken::cancelled(cancel_.get()) && wishes_ == wishesAtCancel_;
}

void SheetProjectionRunner::cancel() {
    if (!canCancel()) return;
    const bool sorting = work() == Work::sort;
    stopRunning();
    const SheetDataStore& store = model_.store_;
    session().sortWish = session().sortWishBase = store.sortSpec();
    // The Cancel of a sort stops the sort: text typed into the search field meanwhile is the user's, and is
    // searched for once the sort stopped, over the order shown. The Cancel of a search takes the field back.
    if (sorting && model_.searchText() != store.searchQuery())
        ++wishes_;
    else
        model_.setSearchText(store.searchQuery());
    emit workChanged();
}

void SheetProjectionRunner::stopRunning() {
    cancel_->cancel();
    wishesAtCancel_ = wishes_;
}

void SheetProjectionRunner::start() {
    const SheetDataStore& store = model_.store_;
    if (store.sortSpec() != session().sortWishBase)
        session().sortWish = session().sortWishBase = store.sortSpec();  // someone else sorted meanwhile
    SheetProjectionInput input = store.projectionInput();
    input.searchQuery = model_.searchText();
    input.sortSpec = session().sortWish;
    cancel_ = ZuvaCancellationToken::make();
    input.cancel = cancel_;
    const std::uint64_t wishes = wishes_;
    // The selected row's new position is found on the worker too: on the GUI thread a pass over millions of rows.
    const std::optional<std::uint32_t> selected = session().selectedRow.row();
    struct Projected {
        SheetProjectionInput input;
        std::shared_ptr<const std::vector<std::uint32_t>> visible;
        std::optional<int> selectedAt;
    };
    using Computed = std::optional<Projected>;
    runThenApply(
        model_.resultGate(),
        [input, selected, held = heldUntil_]() mutable -> Computed {
            try {
                if (held.valid()) waitUnlessCancelled(held, *input.cancel);
                Projected projected{input, SheetDataStore::computeProjection(input), std::nullopt};
                if (selected) {
                    const auto& visible = *projected.visible;
                    const auto found = std::find(visible.begin(), visible.end(), *selected);
                    if (found != visible.end()) projected.selectedAt = static_cast<int>(found - visible.begin());
                }
                return projected;
            } catch (const SheetProjectionCancelled&) {
                return std::nullopt;
            }
        },
        [this, wishes, selected](Computed computed) {
            // The rows shown until now, and those computed when they do not apply, go on a worker: at 20M rows a
            // list of them is 80 MB to unmap.
            auto previous = model_.store_.snapshot().visible;
            const auto dropOffThread = qScopeGuard([&] {
                SheetStudioViewModel::releaseOffThread(
                    std::make_shared<std::pair<decltype(previous), Computed>>(std::move(previous), std::move(computed)),
                    false);
            });
            // Cancelled, and nothing wished since: nothing applies, not even a projection finished just before.
            if (isCancelling()) {
                rest();
                return;
            }
            // Superseded by a newer wish (one made after a cancel too): once more, as now.
            if (wishes != wishes_ || !computed) {
                start();
                return;
            }
            // Text still in an open cell editor goes into the row it was typed in, in the order shown until now:
            // the grid's reload that follows would drop it.
            model_.commitOpenEdits();
            // Computed from rows that have changed since (an edit just committed, say): once more, as now.
            if (!model_.store_.applyProjection(computed->input, std::move(computed->visible))) {
                start();
                return;
            }
            if (selected) session().selectedRow.carry(*selected, computed->selectedAt, model_.store_.version());
            rest();
        },
        // The error is shown; the provisional order stays, and whatever waits for the projection goes on. A run that
        // rested before it failed (a view throwing as the projection was shown) is not rested again. Nothing thrown
        // leaves here: a view that throws again as it is refreshed is reported as well.
        [this] {
            try {
                if (running_)
                    rest();
                else
                    emit workChanged();
            } catch (...) {
                model_.resultGate()->reportFailure(SheetResultGate::failureText(std::current_exception()));
            }
        });
}

void SheetProjectionRunner::stopAtQuit() {
    if (cancel_) cancel_->cancel();
}

void SheetProjectionRunner::rest() {
    // Text still in an open cell editor is kept: the grid's reload after the sync would drop it. An editor that
    // fails to hand it on fails the projection, once the run has ended all the same.
    std::exception_ptr uncommitted;
    try {
        model_.commitOpenEdits();
    } catch (...) {
        uncommitted = std::current_exception();
    }
    running_ = false;
    cancel_.reset();
    auto done = std::move(waiting_);
    waiting_.clear();
    // Whoever waits for the projection goes on however the refresh of the views ends: a view that throws is the
    // projection's failure, which the result gate reports.
    const auto release = qScopeGuard([&done] {
        for (auto& promise : done) promise->finish();
    });
    model_.endWork();
    model_.syncStateFromStore();
    emit workChanged();
    if (uncommitted) std::rethrow_exception(uncommitted);
}

}  // namespace zuva
