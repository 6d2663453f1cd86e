#pragma once
// The state of the question asked before unsaved edits would be lost: whether it, or the export sheet it
// opened, waits for the user; how many questions were asked so far (the open one is the last, and only its own
// reply answers it); the actions that wait for its answer; and whether the action now running was let through
// by it. Actions wait only while the question is open: settling it hands them over, to run or to drop (their
// futures are then cancelled). GUI thread only.
#include <QFuture>
#include <QPromise>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zuva {

// What the user chose for unsaved edits before the document is closed or replaced.
enum class SheetUnsavedEditsAnswer { exportFirst, discard, cancel };

class SheetUnsavedEditsQuestion {
public:
    enum class Stage { none, asking, exporting };
    using Action = std::function<QFuture<void>()>;
    using Waiting = std::vector<std::pair<Action, std::shared_ptr<QPromise<void>>>>;

    Stage stage() const { return stage_; }
    bool isOpen() const { return stage_ != Stage::none; }
    // The questions asked so far; the open one's number is the last.
    std::uint64_t count() const { return count_; }
    // Whether `question` is open and not yet answered.
    bool isAsking(std::uint64_t question) const { return stage_ == Stage::asking && count_ == question; }

    // `action` waits for the answer; the future follows it. Opens a question when none is open: `opened` is
    // then true, and the caller asks it.
    QFuture<void> wait(Action action, bool& opened);
    // Export… was chosen: the export sheet now answers for the question.
    void exportFirst() { stage_ = Stage::exporting; }
    // The question is answered; the waiting actions stay until settle().
    void close() { stage_ = Stage::none; }
    // Closes the question and hands over what waited for it.
    Waiting settle();

    // The next action that asks is let through once, the question having been answered for it.
    void letThrough() { letThrough_ = true; }
    bool isLetThrough() const { return letThrough_; }
    bool takeLetThrough() { return std::exchange(letThrough_, false); }

private:
    Stage stage_ = Stage::none;
    std::uint64_t count_ = 0;
    Waiting waiting_;
    bool letThrough_ = false;
};

}  // namespace zuva
