#pragma once
// How the studio controller runs work off the GUI thread: the work runs on Qt's thread pool over copies it
// owns, and its result is applied on the controller's thread in a later turn of the event loop, never inside
// the call that started it (so the "running" state is always seen first, even when the work is quick), and only
// through the controller's result gate. A worker that throws still finishes its future, with the error shown.
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "app/controller/SheetResultGate.h"

namespace zuva {

// Runs `work()` on the thread pool, then `apply(result)` on the gate's receiver's thread. `apply` may return a
// QFuture<void> of follow-up work. When `work` or `apply` throws, the gate reports the error and `recover()` runs
// (in the place of `apply`, or after it stopped), so whatever waits for the work goes on; a follow-up that fails,
// whatever it throws, is reported too, on the receiver's thread and only while the gate is open. The returned
// future finishes once `apply` (and its follow-up) or `recover` is done, and is cancelled, with neither called,
// when the gate is closed first (a follow-up that fails after, or outlives the receiver, cancels it too); on a
// closed gate the work does not start.
// The work runs on `pool`: a QThreadPool, or anything that runs a copyable task with submit().
template <typename Pool, typename Work, typename Apply, typename Recover>
QFuture<void> runThenApply(Pool* pool, const std::shared_ptr<SheetResultGate>& gate, Work&& work, Apply&& apply,
                           Recover&& recover) {
    using Result = std::invoke_result_t<Work>;
    SheetResultGate::Ticket ticket = gate->open();
    if (ticket.future.isFinished()) return ticket.future;
    auto task = [gate, id = ticket.id, work = std::forward<Work>(work), apply = std::forward<Apply>(apply),
                 recover = std::forward<Recover>(recover)]() mutable {
        std::optional<Result> result;
        std::string failure;
        try {
            result.emplace(work());
        } catch (...) {
            failure = SheetResultGate::failureText(std::current_exception());
        }
        if (!result) {
            gate->post(id, [gate, recover = std::move(recover),
                            failure = std::move(failure)](std::shared_ptr<QPromise<void>> promise) mutable {
                gate->reportFailure(failure);
                recover();
                promise->finish();
            });
            return;
        }
        // An `apply` that throws is the work's failure as well: the gate reports it and `recover()` runs.
        gate->post(
            id,
            [gate, apply = std::move(apply),
             result = std::move(*result)](std::shared_ptr<QPromise<void>> promise) mutable {
                if constexpr (std::is_same_v<std::invoke_result_t<Apply, Result>, QFuture<void>>) {
                    // The follow-up may end on a worker: what it leads to runs on the receiver's thread.
                    QObject* context = gate->context();
                    apply(std::move(result))
                        .then(context, [promise] { promise->finish(); })
                        .onFailed(context,
                                  [gate, promise] {
                                      if (gate->isOpen())
                                          gate->reportFailure(SheetResultGate::failureText(std::current_exception()));
                                      else
                                          promise->future().cancel();
                                      promise->finish();
                                  })
                        .onCanceled(context, [promise] {
                            promise->future().cancel();
                            promise->finish();
                        });
                } else {
                    apply(std::move(result));
                    promise->finish();
                }
            },
            std::move(recover));
    };
    if constexpr (std::is_same_v<Pool, QThreadPool>)
        (void)QtConcurrent::run(pool, std::move(task));
    else
        pool->submit(std::move(task));
    return ticket.future;
}

template <typename Work, typename Apply, typename Recover>
QFuture<void> runThenApply(const std::shared_ptr<SheetResultGate>& gate, Work&& work, Apply&& apply,
                           Recover&& recover) {
    return runThenApply(QThreadPool::globalInstance(), gate, std::forward<Work>(work), std::forward<Apply>(apply),
                        std::forward<Recover>(recover));
}

// The same for work whose failure needs nothing undone: the error is shown and the future finishes.
template <typename Work, typename Apply>
QFuture<void> runThenApply(const std::shared_ptr<SheetResultGate>& gate, Work&& work, Apply&& apply) {
    return runThenApply(gate, std::forward<Work>(work), std::forward<Apply>(apply), [] {});
}

// Runs `step` on `context`'s thread in a later turn of its event loop, so a long job split into steps never
// holds the loop for their sum. The turn is a timer's, not a posted call's: posted calls and the repaint they
// cause are handled in one batch, with no input or timer between them. The future finishes after `step` ran,
// and is cancelled when `context` goes first.
template <typename Step>
QFuture<void> inNextTurn(QObject* context, Step&& step) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    QTimer::singleShot(1, context, [promise, step = std::forward<Step>(step)]() mutable {
        step();
        promise->finish();
    });
    return done;
}

}  // namespace zuva
