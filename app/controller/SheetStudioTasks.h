#pragma once
// How the studio controller runs work off the GUI thread: the work runs on Qt's thread pool over copies it
// owns, and its result is applied on the controller's thread in a later turn of the event loop, never inside
// the call that started it (so the "running" state is always seen first, even when the work is quick), and only
// through the controller's result gate.
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <type_traits>
#include <utility>

#include "app/controller/SheetResultGate.h"

namespace zuva {

// Runs `work()` on the thread pool, then `apply(result)` on the gate's receiver's thread. `apply` may return a
// QFuture<void> of follow-up work. The returned future finishes once `apply` (and its follow-up) is done, and
// is cancelled, with `apply` never called, when the gate is closed first; on a closed gate the work does not
// start.
template <typename Work, typename Apply>
QFuture<void> runThenApply(const std::shared_ptr<SheetResultGate>& gate, Work&& work, Apply&& apply) {
    using Result = std::invoke_result_t<Work>;
    SheetResultGate::Ticket ticket = gate->open();
    if (ticket.future.isFinished()) return ticket.future;
    QtConcurrent::run(std::forward<Work>(work))
        .then([gate, id = ticket.id, apply = std::forward<Apply>(apply)](Result result) mutable {
            gate->post(id, [apply = std::move(apply),
                            result = std::move(result)](std::shared_ptr<QPromise<void>> promise) mutable {
                if constexpr (std::is_same_v<std::invoke_result_t<Apply, Result>, QFuture<void>>) {
                    apply(std::move(result)).then([promise] { promise->finish(); }).onCanceled([promise] {
                        promise->future().cancel();
                        promise->finish();
                    });
                } else {
                    apply(std::move(result));
                    promise->finish();
                }
            });
        });
    return ticket.future;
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
