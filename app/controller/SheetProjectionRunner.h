#pragma once
// Re-projects the controller's store off the GUI thread: after a search keystroke (about 150 ms of matching per
// keystroke at a million rows), a header sort (up to a second for text), and after the controller changed the
// store with SheetDataStore::Projection::later (filters, cleaning steps, promotions, undo and redo). The projection is
// computed on a worker from the store's input (rows shared, not copied) and applied on the GUI thread only if the store
// has not changed since; otherwise it is computed again. A newer wish supersedes one still waiting, and each applied
// projection is followed by the controller's syncStateFromStore(). The store's own rebuildProjection() gives the same
// rows.
//
// The search wish is the controller's search text, set at once so the field and "Reset" follow the typing; a
// search text changed by anyone else (a reset, a new document) is the wish from then on. The sort wish is the
// document session's (SheetDocumentSession::sortWish): it names its column by identity, stays on it through an undo
// or redo that changes the columns and goes with its column, and it is dropped when the store's sort was changed by
// someone else meanwhile, or a new document came (dropWishes(); a promotion, or the undo or redo of one, whose rows
// keep its column has it wished again).
//
// A sort or a search the store does not need can be cancelled while it is computed: the worker stops at its next
// block of rows, nothing of it applies, and the sort wish goes back to the store's sort. A cancelled search takes the
// search text back to the store's search; a search typed while a sort was computed stays wished, and is computed
// once the cancelled sort stopped. A projection the store needs (its rows, rules or columns changed) cannot: until it
// is applied the order shown is a provisional one. GUI thread only.
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/controller/SheetProjectionWork.h"
#include "core/model/SheetColumnId.h"
#include "kit/platform/ZuvaCancellationToken.h"

namespace zuva {

class SheetStudioViewModel;
struct SheetDocumentSession;

class SheetProjectionRunner : public QObject {
    Q_OBJECT

public:
    // Each future finishes once a projection holding this wish (or a newer one) is applied and synced.
    QFuture<void> setSearchText(std::string text);
    // No sort → ascending → descending → no sort on the same column; ascending on another one. A column the sheet
    // no longer has sorts nothing.
    QFuture<void> toggleSort(SheetColumnId column);
    QFuture<void> clearSort();
    // The store's projection as its search, rules and sort now ask.
    QFuture<void> refresh();
    // Finishes once no projection is being computed (at once when none is).
    QFuture<void> settled();
    // A new document: a sort still waiting belongs to the previous one and is dropped (the search wish follows the
    // controller's text, the rules are the store's), and a projection still computed for it stops, nothing of it
    // applied. The controller calls it whenever it starts a new session.
    void dropWishes();

    // While busy, the controller counts one piece of work in flight.
    bool isBusy() const { return running_; }

    // What the projection being computed is for.
    using Work = SheetProjectionWork::Kind;
    Work work() const;
    // All of it, as the controller shows it to the views.
    SheetProjectionWork status() const;
    // Whether the projection being computed is one the store does not need (a sort or a search).
    bool canCancel() const;
    // Stops it, as said above; nothing when it cannot be cancelled. Reached through the controller's command path.
    void cancel();
    // Busy only until the cancelled work stops: nothing wished since the Cancel.
    bool isCancelling() const;
    // At quit, once the controller's results no longer apply: the projection being computed stops, whatever it is
    // for, so that no worker outlives the application.
    void stopAtQuit();

    // For tests and the gallery, which need a projection that takes long: each projection started while `released`
    // is a valid future waits on its worker until it is ready, or until the projection is cancelled. An invalid
    // future ends the hold for projections started later.
    static void holdProjections(std::shared_future<void> released) { heldUntil_ = std::move(released); }

signals:
    // Busy or resting again, or the work being computed changed.
    void workChanged();

private:
    // The controller's one runner, made with it as its child; nothing else reaches it.
    friend class SheetStudioViewModel;
    explicit SheetProjectionRunner(SheetStudioViewModel& model);
    void beginWish();
    // Cancels the projection being computed: until a new wish, its end applies nothing (isCancelling()).
    void stopRunning();
    QFuture<void> wish();
    QFuture<void> waitForRest();
    void start();
    // After the last wish's projection was applied, or its work failed: the waiting futures finish.
    void rest();

    // The current document's session, which holds the sort wish.
    SheetDocumentSession& session() const;

    SheetStudioViewModel& model_;
    bool running_ = false;
    std::uint64_t wishes_ = 0;
    // The token of the projection being computed.
    std::shared_ptr<ZuvaCancellationToken> cancel_;
    std::uint64_t wishesAtCancel_ = 0;
    static inline std::shared_future<void> heldUntil_;
    std::vector<std::shared_ptr<QPromise<void>>> waiting_;
};

}  // namespace zuva
