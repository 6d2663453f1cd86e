#pragma once
// Shared pieces of the controller's tests: a scripted assistant, waiting for futures and signals with the
// event loop running, and small sheets loaded into the controller's store.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/controller/SheetProjectionRunner.h"
#include "app/controller/SheetStudioViewModel.h"
#include "support/ControllerInternals.h"
#include "support/SheetTestData.h"
#include "support/TestSupport.h"

namespace zuva::test {

// Runs the event loop until `done` or a generous safety limit; returns `done()`.
inline bool spinUntil(const std::function<bool()>& done, int limitMs = 120000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

inline bool finish(const QFuture<void>& future) {
    return spinUntil([&] { return future.isFinished(); });
}

// Qt's pool narrowed to one worker, held by a latch until release(): work started meanwhile waits in the queue
// behind it. The pool gets its workers back when this ends.
class HeldPool {
public:
    HeldPool()
        : pool_(*QThreadPool::globalInstance()), threads_(pool_.maxThreadCount()), drained_(pool_.waitForDone(60000)) {
        pool_.setMaxThreadCount(1);
        blocker_ = QtConcurrent::run([released = latch_.get_future().share()] { released.wait(); });
    }
    ~HeldPool() {
        release();
        pool_.setMaxThreadCount(threads_);
    }
    HeldPool(const HeldPool&) = delete;
    HeldPool& operator=(const HeldPool&) = delete;

    // Whether the work started before ended before the pool was held.
    bool drained() const { return drained_; }
    void release() {
        if (std::exchange(released_, true)) return;
        latch_.set_value();
    }
    bool blockerFinished() const { return blocker_.isFinished(); }

private:
    QThreadPool& pool_;
    const int threads_;
    const bool drained_;
    std::promise<void> latch_;
    bool released_ = false;
    QFuture<void> blocker_;
};

// Projections started while this holds wait on their worker until release() (or its end), or until they are
// cancelled: a slow projection, whatever the machine.
class HeldProjections {
public:
    HeldProjections() { SheetProjectionRunner::holdProjections(latch_.get_future().share()); }
    ~HeldProjections() { release(); }
    HeldProjections(const HeldProjections&) = delete;
    HeldProjections& operator=(const HeldProjections&) = delete;

    void release() {
        if (std::exchange(released_, true)) return;
        SheetProjectionRunner::holdProjections({});
        latch_.set_value();
    }

private:
    std::promise<void> latch_;
    bool released_ = false;
};

// Counts the emissions of one signal while it lives.
class SignalCounter {
public:
    template <typename Signal>
    SignalCounter(const SheetStudioViewModel* model, Signal signal) {
        QObject::connect(model, signal, &context_, [this] { ++count_; });
    }
    int count() const { return count_; }

private:
    QObject context_;
    int count_ = 0;
};

// An assistant asked only about the AI key in the keyring (which a subclass answers): a question fails.
class KeyringOnlyAssistant : public SheetAIAssistant {
public:
    std::string generateSQL(const std::string&, const std::vector<SheetColumnSchema>&, const SheetRows&,
                            const ZuvaTableSettings&, ZuvaLanguage,
                            const std::shared_ptr<ZuvaCancellationToken>&) override {
        throw SheetAIAssistantFailure("not asked here");
    }
    std::string summarizeInsights(const std::vector<SheetColumnSchema>&, const std::vector<SheetColumnProfile>&,
                                  std::int64_t, const ZuvaTableSettings&, ZuvaLanguage,
                                  const std::shared_ptr<ZuvaCancellationToken>&) override {
        throw SheetAIAssistantFailure("not asked here");
    }
};

// Answers from a script; a request can be held until the test releases it, or until its token is cancelled, when it
// fails as cancelled. Records every request.
class FakeAssistant final : public SheetAIAssistant {
public:
    struct Request {
        std::string kind;  // "sql" or "insights"
        std::string question;
        std::vector<SheetColumnSchema> columns;
        std::vector<std::vector<std::string>> sampleRows;
        std::vector<SheetColumnProfile> profiles;
        std::int64_t totalRows = 0;
        ZuvaTableSettings settings;
        ZuvaLanguage language = ZuvaLanguage::en;
        // The request's own token, as the service was given it.
        std::shared_ptr<ZuvaCancellationToken> cancellation{};
    };

    std::string reply = "SELECT 1";
    std::optional<std::string> failure;  // thrown instead of replying

    void hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        changed_.notify_all();
    }
    std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    std::string generateSQL(const std::string& question, const std::vector<SheetColumnSchema>& columns,
                            const SheetRows& sampleRows, const ZuvaTableSettings& settings, ZuvaLanguage language,
                            const std::shared_ptr<ZuvaCancellationToken>& cancellation) override {
        Request request{"sql", question, columns, sampleRows.toVectors(), {}, 0, settings, language, cancellation};
        return answer(std::move(request), *cancellation);
    }
    std::string summarizeInsights(const std::vector<SheetColumnSchema>& columns,
                                  const std::vector<SheetColumnProfile>& profiles, std::int64_t totalRows,
                                  const ZuvaTableSettings& settings, ZuvaLanguage language,
                                  const std::shared_ptr<ZuvaCancellationToken>& cancellation) override {
        Request request{"insights", {}, columns, {}, profiles, totalRows, settings, language, cancellation};
        return answer(std::move(request), *cancellation);
    }

private:
    std::string answer(Request request, const ZuvaCancellationToken& cancellation) {
        std::unique_lock lock(mutex_);
        requests_.push_back(std::move(request));
        // The token is looked at as the real service looks at it, every few milliseconds.
        while (!changed_.wait_for(lock, std::chrono::milliseconds(5),
                                  [&] { return !held_ || cancellation.isCancelled(); })) {}
        if (cancellation.isCancelled()) throw SheetAIAssistantFailure("The request was cancelled.");
        if (failure) throw SheetAIAssistantFailure(*failure);
        return reply;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    std::vector<Request> requests_;
};

// Answers the dialogs and the clipboard from fields the test sets, and records every call.
class RecordingPlatform final : public SheetStudioPlatform {
public:
    std::optional<std::filesystem::path> fileToOpen;
    std::optional<std::filesystem::path> saveLocation;
    std::vector<std::string> formats;
    std::optional<std::string> text;
    std::optional<std::string> clipboardFailure;  // thrown instead of reading the clipboard
    bool opensURLs = true;
    std::optional<std::string> revealFailure;  // thrown instead of showing the file
    // Runs while the save panel is open, as events handled by its own event loop would.
    std::function<void()> whileChoosingSaveLocation;

    int openDialogs = 0;
    std::vector<std::optional<std::filesystem::path>> openStartFolders;
    int textReads = 0;
    std::vector<std::filesystem::path> proposedPaths;
    std::vector<std::filesystem::path> revealed;
    std::thread::id revealThread;
    std::atomic<int> reveals = 0;              // counted once `revealed` and `revealThread` are written
    std::chrono::milliseconds revealTakes{0};  // as a file manager slow to answer on the session bus
    std::vector<std::string> openedURLs;
    std::thread::id openURLThread;

    std::optional<std::filesystem::path>
    chooseFileToOpen(const std::optional<std::filesystem::path>& startFolder) override {
        ++openDialogs;
        openStartFolders.push_back(startFolder);
        return fileToOpen;
    }
    std::optional<std::filesystem::path> chooseSaveLocation(const std::filesystem::path& proposed) override {
        proposedPaths.push_back(proposed);
        if (whileChoosingSaveLocation) whileChoosingSaveLocation();
        return saveLocation;
    }
    std::vector<std::string> clipboardFormats() override {
        if (clipboardFailure) throw std::runtime_error(*clipboardFailure);
        return formats;
    }
    std::optional<std::string> clipboardText() override {
        ++textReads;
        return text;
    }
    void revealFile(const std::filesystem::path& file) override {
        if (revealFailure) throw std::runtime_error(*revealFailure);
        std::this_thread::sleep_for(revealTakes);
        revealed.push_back(file);
        revealThread = std::this_thread::get_id();
        ++reveals;
    }
    bool openURL(const std::string& url) override {
        openedURLs.push_back(url);
        openURLThread = std::this_thread::get_id();
        return opensURLs;
    }
};

// Opens columns and rows as a document read from `title`, the way an open takes a document in: a new session, its
// default analysis, its pivot and its toast. Throws when the open does not finish.
inline void loadSheet(SheetStudioViewModel& model, std::vector<SheetColumnSchema> columns, SheetRows rows,
                      std::string title = "sales.csv") {
    LoadedSheetPayload payload;
    payload.columns = std::move(columns);
    payload.rows = std::move(rows);
    payload.metadata.title = std::move(title);
    if (!finish(model.perform(studioCommand::openDocument(std::move(payload)))))
        throw std::runtime_error("The sheet was not opened.");
}

inline std::vector<std::vector<std::string>> visibleRows(const SheetStudioViewModel& model) {
    return model.store().allVisibleRows().toVectors();
}

}  // namespace zuva::test
