#pragma once
// The one way the studio controller runs work for a document (the pivot, profiles, insights, cleaning steps,
// exports, queries): the guarantees live here, not in each action.
//
// runForDocument(session, how, prepare, apply):
// - raises the session's busy flag (`how.busy`) and, when `how.counted`, its count for isWorking();
// - once no projection is being computed, and while `session` is still the current one, calls `prepare()` on
//   the GUI thread, which takes what the work reads (a snapshot sharing the store's rows) and returns the work;
// - runs the work off the GUI thread, then, on the GUI thread, calls `apply(result)` only while `session` is
//   current and the store's data version is the one the work read (for a result that replaces the rows, text
//   left in an open cell editor is stored first and counts as a change); when the data changed meanwhile, the work
//   runs again over the new rows (OnDataChange::rerun; for `how.readsRowsShown`, when the rows shown changed or
//   are being computed too), a toast says the result was not applied (OnDataChange::refuse: the version is the
//   request's, and a change made before the work started refuses it then, unstarted), or the result applies all
//   the same (OnDataChange::apply); a result that stands for the rows it read (a written file) is reported even
//   when its document was replaced meanwhile;
// - when the document is replaced before the work starts, or before its result applies (unless the result applies
//   to a replaced document), runs `how.whenReplaced` instead;
// - ends the busy state however the work ends (applied, dropped, refused or failed, its application throwing
//   included), and reports a worker's failure through the result gate. Once the gate is closed at quit, nothing more
//   runs; the work itself stops where it is, as its engine finds the controller's quit token cancelled
//   (SheetWorkCancelled), and says so in the log.
// The returned future finishes once the result is applied (and the future `apply` returns, if any) or dropped.
#include <QFuture>
#include <type_traits>
#include <utility>

#include "app/controller/SheetStudioTasks.h"
#include "app/controller/SheetStudioViewModel.h"
#include "core/model/SheetWorkCancelled.h"

namespace zuva {

template <typename Prepare, typename Apply>
QFuture<void> SheetStudioViewModel::runForDocument(const Session& session, DocumentWork how, Prepare prepare,
                                                   Apply apply) {
    requireGUIThread();
    if (how.busy) (*session).*how.busy = true;
    if (how.counted) {
        beginWork(session);
        emit workingChanged();
    }
    // Once, however the work ends: a result whose application throws after the work ended is recovered from too.
    auto ended =
        std::make_shared<std::function<void()>>([this, session, busy = how.busy, counted = how.counted,
                                                 whenEnded = std::move(how.whenEnded), done = false]() mutable {
            if (std::exchange(done, true)) return;
            if (busy) (*session).*busy = false;
            if (counted) {
                endWork(session);
                if (isCurrent(session)) emit workingChanged();
            }
            if (whenEnded) whenEnded();
            giveBackOnceIdle();
        });
    how.whenEnded = nullptr;
    return attemptForDocument(session, std::make_shared<DocumentWork>(std::move(how)), std::move(prepare),
                              std::move(apply), std::move(ended), store_.dataVersion());
}

template <typename Prepare, typename Apply>
QFuture<void> SheetStudioViewModel::attemptForDocument(const Session& session, std::shared_ptr<DocumentWork> how,
                                                       Prepare prepare, Apply apply,
                                                       std::shared_ptr<std::function<void()>> ended,
                                                       std::uint64_t requestedVersion) {
    return afterProjection([=, this]() mutable -> QFuture<void> {
        using OnDataChange = DocumentWork::OnDataChange;
        if (!isCurrent(session)) {
            (*ended)();
            if (how->whenReplaced) how->whenReplaced();
            return QtFuture::makeReadyFuture();
        }
        const auto refuse = [this, how, ended] {
            (*ended)();
            showToast(how->refusal ? how->refusal() : std::string(), true);
            return QtFuture::makeReadyFuture();
        };
        // A refused work stands for the data it was asked over; a rerun or an applied one for the data it reads.
        const bool standsForRequest = how->onDataChange == OnDataChange::refuse;
        if (standsForRequest && store_.dataVersion() != requestedVersion) return refuse();
        const std::uint64_t readVersion = standsForRequest ? requestedVersion : store_.dataVersion();
        const std::uint64_t readShown = store_.version();
        using Result = std::invoke_result_t<std::invoke_result_t<Prepare&>>;
        return runThenApply(
            results_,
            [work = prepare(), logger = logger_]() mutable -> Result {
                try {
                    return work();
                } catch (const SheetWorkCancelled&) {
                    logger->log(ZuvaLogLevel::info, "work", "Work on a document stopped at quit");
                    throw;
                }
            },
            [=, this](Result result) mutable -> QFuture<void> {
                if (!isCurrent(session) && !how->appliesToReplacedDocument) {
                    (*ended)();
                    if (how->whenReplaced) how->whenReplaced();
                    return QtFuture::makeReadyFuture();
                }
                if (isCurrent(session) && how->onDataChange != OnDataChange::apply) {
                    // A result that replaces the rows: text still in an open cell editor is an edit made meanwhile,
                    // stored before the check, where the reload that follows the result would drop it.
                    if (how->onDataChange == OnDataChange::refuse) commitOpenEdits();
                    // The rows shown changed, or are about to (a search or filter still computed).
                    const bool rowsShownChanged = how->onDataChange == OnDataChange::rerun && how->readsRowsShown &&
                                                  (store_.version() != readShown || projectionWork().busy);
                    if (store_.dataVersion() != readVersion || rowsShownChanged) {
                        if (how->onDataChange == OnDataChange::rerun)
                            return attemptForDocument(session, how, std::move(prepare), std::move(apply), ended,
                                                      store_.dataVersion());
                        return refuse();
                    }
                }
                // The busy state ends once the result is in, so whoever follows it sees both at once.
                if constexpr (std::is_same_v<std::invoke_result_t<Apply&, Result>, QFuture<void>>) {
                    QFuture<void> followUp = apply(std::move(result));
                    (*ended)();
                    return followUp;
                } else {
                    apply(std::move(result));
                    (*ended)();
                    return QtFuture::makeReadyFuture();
                }
            },
            [ended] { (*ended)(); });
    });
}

}  // namespace zuva
