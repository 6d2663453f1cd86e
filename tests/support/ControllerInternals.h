#pragma once
// What the controller keeps from its views and the gallery, reached by its tests and benchmarks: the store
// itself, the refresh from it, the projection runner, the way back from the workers, the recent files, the
// settings' writes, the keyring's calls, the assistant and the toast's and query's time limits.
#include <QFuture>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/controller/SheetProjectionRunner.h"
#include "app/controller/SheetStudioViewModel.h"

namespace zuva {

struct SheetStudioViewModelTesting {
    static SheetDataStore& store(SheetStudioViewModel& model) { return model.store_; }
    static void syncStateFromStore(SheetStudioViewModel& model) { model.syncStateFromStore(); }
    static SheetProjectionRunner& runner(SheetStudioViewModel& model) { return *model.runner_; }
    static const std::shared_ptr<SheetResultGate>& resultGate(SheetStudioViewModel& model) { return model.results_; }
    static void setSearchText(SheetStudioViewModel& model, std::string text) { model.setSearchText(std::move(text)); }
    static QFuture<void> recordRecentFile(SheetStudioViewModel& model, const std::filesystem::path& file) {
        return model.recordRecentFile(file);
    }
    static void waitUntilSettingsWritten(SheetStudioViewModel& model) { model.settings_.waitUntilWritten(); }
    static std::shared_ptr<SheetReadProgress> runningRead(SheetStudioViewModel& model) {
        return model.open_.runningRead();
    }
    static SheetKeyringCalls& keyringCalls(SheetStudioViewModel& model) { return model.keyring_; }
    static SheetAIAssistant* assistant(SheetStudioViewModel& model) { return model.aiService_.get(); }
    static void setToastDuration(SheetStudioViewModel& model, std::chrono::milliseconds duration) {
        model.toast_.setDuration(duration);
    }
    static void setQueryTimeLimit(SheetStudioViewModel& model, std::chrono::milliseconds limit) {
        model.queryTimeLimit_ = limit;
    }
    static const QFuture<void>& collationPrepared(SheetStudioViewModel& model) { return model.collationPrepared_; }
};

}  // namespace zuva

namespace zuva::test {

inline SheetDataStore& storeOf(SheetStudioViewModel& model) {
    return SheetStudioViewModelTesting::store(model);
}
inline void syncFromStore(SheetStudioViewModel& model) {
    SheetStudioViewModelTesting::syncStateFromStore(model);
}
inline SheetProjectionRunner& runnerOf(SheetStudioViewModel& model) {
    return SheetStudioViewModelTesting::runner(model);
}
inline const std::shared_ptr<SheetResultGate>& resultGateOf(SheetStudioViewModel& model) {
    return SheetStudioViewModelTesting::resultGate(model);
}
inline void setSearchTextOf(SheetStudioViewModel& model, std::string text) {
    SheetStudioViewModelTesting::setSearchText(model, std::move(text));
}
// The open's or paste's read while it may run, when it takes a progress.
inline std::shared_ptr<SheetReadProgress> runningReadOf(SheetStudioViewModel& model) {
    return SheetStudioViewModelTesting::runningRead(model);
}
// The calls to the keyring, in the order asked.
inline SheetKeyringCalls& keyringCallsOf(SheetStudioViewModel& model) {
    return SheetStudioViewModelTesting::keyringCalls(model);
}
// The assistant the controller asks.
inline SheetAIAssistant* assistantOf(SheetStudioViewModel& model) {
    return SheetStudioViewModelTesting::assistant(model);
}
// How long a toast stays, and how long a query may run.
inline void setToastDurationOf(SheetStudioViewModel& model, std::chrono::milliseconds duration) {
    SheetStudioViewModelTesting::setToastDuration(model, duration);
}
inline void setQueryTimeLimitOf(SheetStudioViewModel& model, std::chrono::milliseconds limit) {
    SheetStudioViewModelTesting::setQueryTimeLimit(model, limit);
}
// Puts `file` first in the recent files, as an open of it does.
inline QFuture<void> recordRecentFileOf(SheetStudioViewModel& model, const std::filesystem::path& file) {
    return SheetStudioViewModelTesting::recordRecentFile(model, file);
}
// Blocks until the settings' writes submitted so far are on disk; what they report arrives through the gate.
inline void waitUntilSettingsWrittenOf(SheetStudioViewModel& model) {
    SheetStudioViewModelTesting::waitUntilSettingsWritten(model);
}

// The collator's tables being made ahead for the sorts: a cancelled future until they are started.
inline const QFuture<void>& collationPreparedOf(SheetStudioViewModel& model) {
    return SheetStudioViewModelTesting::collationPrepared(model);
}

}  // namespace zuva::test
