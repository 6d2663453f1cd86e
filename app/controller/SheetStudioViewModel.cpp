#include "app/controller/SheetStudioViewModel.h"

#include <QLocale>
#include <QThread>
#include <algorithm>
#include <unistd.h>

#include "app/controller/SheetProjectionRunner.h"
#include "app/controller/SheetQuickStats.h"
#include "app/controller/SheetSibylAssistant.h"
#include "app/controller/SheetStudioTasks.h"
#include "core/model/SheetHeapPolicy.h"
#include "kit/platform/ZuvaNotificationCenter.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "kit/suite/bus/ZuvaSuiteTelemetryBus.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

namespace {

template <typename T>
bool assign(T& field, T value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}

}  // namespace

SheetStudioViewModel::SheetStudioViewModel(std::shared_ptr<SheetAIAssistant> assistant,
                                           std::shared_ptr<SheetStudioPlatform> platform, QObject* parent)
    : QObject(parent),
      aiService_(assistant ? std::move(assistant)
                           : std::make_shared<SheetSibylAssistant>(std::make_shared<ZuvaSibylSheetService>())),
      logger_(ZuvaAppLogger::shared(std::string(appName))), platform_(std::move(platform)),
      language_(ZuvaLanguages::current()) {
    settings_ = ZuvaTableSettings::load(&settingsUnread_);
    if (settingsUnread_)
        logger_->log(ZuvaLogLevel::error, "io", "The settings could not be read; they are not written until they are");
    settingsFailureToken_ = ZuvaNotificationCenter::shared().addObserver(
        std::string(ZuvaUserDefaults::writeFailedNotification),
        [gate = results_, this](const ZuvaNotification& notification) {
            const auto item = [&notification](const char* key) {
                const auto found = notification.userInfo.find(key);
                return found == notification.userInfo.end() ? std::string() : found->second;
            };
            gate->postPartial(
                [this, cause = item("cause"), reason = item("reason")] { settingsNotSaved(cause, reason); });
        });
    metadata_.title = appName;
    toastTimer_.setSingleShot(true);
    toastTimer_.setTimerType(Qt::PreciseTimer);
    connect(&toastTimer_, &QTimer::timeout, this, [this] {
        // Only the message goes; the error flag stays for the banner's fade-out.
        toastMessage_.reset();
        emit toastChanged();
    });
    readProgressTimer_.setInterval(loadProgressInterval);
    connect(&readProgressTimer_, &QTimer::timeout, this, &SheetStudioViewModel::showReadProgress);
    // However a load ends (read, failed, superseded, or waiting on the unsaved-edits question), its progress goes.
    connect(this, &SheetStudioViewModel::loadingChanged, this, [this] {
        if (!isLoadingFile_) followReadProgress(nullptr);
    });
    results_->setFailureReport([this](const std::string& error) {
        showToast(text("The work stopped with an error: " + error, "İşlem bir hatayla durdu: " + error), true);
    });
}

SheetStudioViewModel::~SheetStudioViewModel() {
    ZuvaNotificationCenter::shared().removeObserver(settingsFailureToken_);
    cancelWorkAtQuit();
}

void SheetStudioViewModel::settingsNotSaved(std::string_view cause, const std::string& reason) {
    requireGUIThread();
    logger_->log(ZuvaLogLevel::error, "io", "A setting could not be saved: " + reason);
    if (settingsFailureTold_ == cause) return;
    settingsFailureTold_ = std::string(cause);
    showToast(text("Settings could not be saved. Your changes last until you quit.",
                   "Ayarlar kaydedilemedi. Değişiklikleriniz uygulamadan çıkana dek geçerli."),
              true);
}

void SheetStudioViewModel::cancelWorkAtQuit() {
    results_->close();
    stopRunningRead();
    cancelRunningQuery(session_);
    aiCancellation_->cancel();
}

void SheetStudioViewModel::requireGUIThread() const {
    if (QThread::currentThread() != thread()) qFatal("SheetStudioViewModel used off its own thread");
}

std::string SheetStudioViewModel::text(std::string_view en, std::string_view tr) const {
    return zuvaText(en, tr, {}, language_);
}

// Setters.

void SheetStudioViewModel::setLanguage(ZuvaLanguage language) {
    requireGUIThread();
    if (!assign(language_, language)) return;
    emit languageChanged();
    recomputeQuickStats();
}

void SheetStudioViewModel::updateSettings(const ZuvaTableSettings& settings) {
    requireGUIThread();
    ZuvaTableSettings next = settings;
    if (settingsUnread_) {
        // The user's stored settings are known only once they read: then the fields this run changed go onto
        // them, those set back to what they were at start too.
        settingsChangedUnread_.merge(ZuvaTableSettings::changedFields(settings_, settings));
        bool unread = true;
        const ZuvaTableSettings stored = ZuvaTableSettings::load(&unread);
        if (!unread) {
            next = ZuvaTableSettings::merged(stored, settingsChangedUnread_, settings);
            settingsChangedUnread_.clear();
        }
        settingsUnread_ = unread;
    }
    const bool dockChanged = next.hideDockIcon != settings_.hideDockIcon;
    settings_ = std::move(next);
    if (settingsUnread_)
        settingsNotSaved(unreadSettings, "the settings file could not be read, so it is not written over");
    else if (settings_.save())  // a failure is reported by the defaults
        settingsFailureTold_.reset();
    emit settingsChanged();
    if (dockChanged && onHideDockIconChanged) onHideDockIconChanged(settings_.hideDockIcon);
}

void SheetStudioViewModel::setWorkspaceMode(SheetWorkspaceMode mode) {
    requireGUIThread();
    if (assign(workspaceMode_, mode)) emit workspaceModeChanged();
}

void SheetStudioViewModel::setSearchText(std::string text) {
    requireGUIThread();
    if (assign(searchText_, std::move(text))) emit searchTextChanged();
}

void SheetStudioViewModel::setSelectedColumnIndex(int index) {
    requireGUIThread();
    if (!assign(session_->selectedColumnIndex, index)) return;
    emit selectionChanged();
    recomputeQuickStats();
}

void SheetStudioViewModel::setSelectedRowIndex(std::optional<int> index) {
    requireGUIThread();
    if (assign(session_->selectedRowIndex, index)) emit selectionChanged();
}

void SheetStudioViewModel::setNewFilterColumnIndex(int index) {
    requireGUIThread();
    if (assign(session_->newFilterColumnIndex, index)) emit filterBuilderChanged();
}

void SheetStudioViewModel::setNewFilterOp(SheetFilterOperator op) {
    requireGUIThread();
    if (assign(session_->newFilterOp, op)) emit filterBuilderChanged();
}

void SheetStudioViewModel::setNewFilterValue(std::string value) {
    requireGUIThread();
    if (assign(session_->newFilterValue, std::move(value))) emit filterBuilderChanged();
}

void SheetStudioViewModel::setRegexPattern(std::string pattern) {
    requireGUIThread();
    if (assign(regexPattern_, std::move(pattern))) emit cleaningInputsChanged();
}

void SheetStudioViewModel::setRegexReplacement(std::string replacement) {
    requireGUIThread();
    if (assign(regexReplacement_, std::move(replacement))) emit cleaningInputsChanged();
}

void SheetStudioViewModel::setRegexColumnIndex(int index) {
    requireGUIThread();
    if (assign(session_->regexColumnIndex, index)) emit cleaningInputsChanged();
}

void SheetStudioViewModel::setDedupeColumnIndex(int index) {
    requireGUIThread();
    if (assign(session_->dedupeColumnIndex, index)) emit cleaningInputsChanged();
}

void SheetStudioViewModel::setSQLText(std::string text) {
    requireGUIThread();
    if (assign(sqlText_, std::move(text))) emit sqlChanged();
}

void SheetStudioViewModel::setAIPromptText(std::string text) {
    requireGUIThread();
    if (assign(aiPromptText_, std::move(text))) emit aiChanged();
}

void SheetStudioViewModel::setPivotSpec(const SheetPivotSpec& spec) {
    requireGUIThread();
    if (assign(session_->pivotSpec, spec)) emit pivotChanged();
}

void SheetStudioViewModel::setShowSettingsSheet(bool show) {
    requireGUIThread();
    if (assign(showSettingsSheet_, show)) emit sheetFlagsChanged();
}

void SheetStudioViewModel::setShowExportSheet(bool show) {
    requireGUIThread();
    const bool changed = assign(showExportSheet_, show);
    // Closed without a save: what waited for the export is dropped, the edits stay.
    if (!show && editsQuestion_ == EditsQuestion::exporting) settleUnsavedEdits(false);
    if (changed) emit sheetFlagsChanged();
}

void SheetStudioViewModel::setExportFormat(SheetExportFormat format) {
    requireGUIThread();
    if (assign(exportFormat_, format)) emit exportChoicesChanged();
}

void SheetStudioViewModel::setExportEncoding(SheetEncodingKind encoding) {
    requireGUIThread();
    if (assign(exportEncoding_, encoding)) emit exportChoicesChanged();
}

// Recent files.

QFuture<void> SheetStudioViewModel::recordRecentFile(const std::filesystem::path& file) {
    requireGUIThread();
    QFuture<void> stored = recentFiles_.record(file);
    emit recentFilesChanged();
    return stored;
}

// Refresh.

void SheetStudioViewModel::syncStateFromStore() {
    requireGUIThread();
    columns_ = store_.columns();
    metadata_ = store_.metadata();
    totalRowCount_ = store_.totalRowCount();
    visibleRowCount_ = store_.visibleRowCount();
    sortSpec_ = store_.sortSpec();
    filterRules_ = store_.filterRules();

    // Indices past the last column come back into range; negative ones are left alone.
    const int columnCount = static_cast<int>(columns_.size());
    bool selectionMoved = false, builderMoved = false, pivotMoved = false;
    if (session_->selectedColumnIndex >= columnCount)
        selectionMoved = assign(session_->selectedColumnIndex, std::max(columnCount - 1, 0));
    SheetPivotSpec& pivotSpec = session_->pivotSpec;
    if (session_->newFilterColumnIndex >= columnCount) builderMoved = assign(session_->newFilterColumnIndex, 0);
    // A cleaning choice past the last column falls back to every column, as the chip then reads.
    bool cleaningMoved = false;
    for (int* choice : {&session_->regexColumnIndex, &session_->dedupeColumnIndex})
        if (*choice >= columnCount) cleaningMoved = assign(*choice, -1) || cleaningMoved;
    if (pivotSpec.groupByColumnIndex >= columnCount) pivotMoved = assign(pivotSpec.groupByColumnIndex, 0);
    if (pivotSpec.valueColumnIndex >= columnCount) {
        int numeric = 0;
        for (int i = 0; i < columnCount; ++i) {
            const auto type = columns_[static_cast<std::size_t>(i)].inferredType;
            if (type == SheetColumnType::integer || type == SheetColumnType::decimal) {
                numeric = i;
                break;
            }
        }
        pivotMoved = assign(pivotSpec.valueColumnIndex, numeric) || pivotMoved;
    }
    ++dataRevision_;

    emit documentChanged();
    if (selectionMoved) emit selectionChanged();
    if (builderMoved) emit filterBuilderChanged();
    if (cleaningMoved) emit cleaningInputsChanged();
    if (pivotMoved) emit pivotChanged();
    recomputeQuickStats();
    publishLiveTile();
}

// Toast.

void SheetStudioViewModel::showToast(const std::string& message, bool isError) {
    requireGUIThread();
    // A newer toast replaces the shown one at once and gets its own full time; the older dismissal is gone.
    toastTimer_.stop();
    toastMessage_ = message;
    toastIsError_ = isError;
    emit toastChanged();
    toastTimer_.start(toastDuration_);
}

// Work in flight.

void SheetStudioViewModel::beginWork() {
    requireGUIThread();
    const bool was = isWorking();
    ++workInFlight_;
    if (!was) emit workingChanged();
}

void SheetStudioViewModel::endWork() {
    requireGUIThread();
    const bool was = isWorking();
    if (workInFlight_ > 0) --workInFlight_;
    if (was != isWorking()) emit workingChanged();
}

void SheetStudioViewModel::beginWork(const Session& session) {
    const bool was = isWorking();
    ++session->workInFlight;
    if (was != isWorking()) emit workingChanged();
}

void SheetStudioViewModel::endWork(const Session& session) {
    const bool was = isWorking();
    if (session->workInFlight > 0) --session->workInFlight;
    if (was != isWorking()) emit workingChanged();
}

QFuture<void> SheetStudioViewModel::projectStoreLater() {
    if (!store_.projectionIsStale()) return QtFuture::makeReadyFuture();
    return SheetProjectionRunner::of(*this).refresh();
}

QFuture<void> SheetStudioViewModel::afterProjection(std::function<QFuture<void>()> start) {
    SheetProjectionRunner& runner = SheetProjectionRunner::of(*this);
    if (!runner.isBusy()) return start();
    return runner.settled().then(this, std::move(start)).unwrap();
}

void SheetStudioViewModel::releaseOffThread(std::shared_ptr<void> held) {
    // Freeing a million rows takes a while, and glibc keeps freed pages unless asked to give them back.
    (void)QtConcurrent::run([held = std::move(held)]() mutable {
        held.reset();
        SheetHeapPolicy::giveBackFreedMemory();
    });
}

// Quick statistics: computed on a worker, and only when the column or the store changed.

void SheetStudioViewModel::recomputeQuickStats() {
    requireGUIThread();
    if (columns_.empty()) {
        quickStatsKey_.reset();
        if (assign(quickStatsText_, std::string())) emit quickStatsChanged();
        return;
    }
    const int column = std::clamp(session_->selectedColumnIndex, 0, static_cast<int>(columns_.size()) - 1);
    const std::pair<int, std::uint64_t> key{column, store_.version()};
    if (quickStatsKey_ == key) {
        if (!quickStatsRunning_) showQuickStats();  // the language may have changed
        return;
    }
    quickStatsKey_ = key;
    if (store_.visibleRowCount() <= SheetDataStore::immediateProjectionRows && !quickStatsRunning_) {
        // A small sheet costs less than the trip to a worker.
        quickSummary_ = store_.quickColumnSummary(column);
        showQuickStats();
        return;
    }
    // A summary still being computed starts again for the newest key when it ends.
    if (!quickStatsRunning_) startQuickStats();
}

void SheetStudioViewModel::startQuickStats() {
    quickStatsRunning_ = true;
    const std::pair<int, std::uint64_t> key = *quickStatsKey_;
    runThenApply(
        results_,
        [snapshot = store_.snapshot(), column = key.first] {
            return SheetDataStore::quickColumnSummary(snapshot, column);
        },
        [this, key](SheetQuickColumnSummary summary) {
            quickStatsRunning_ = false;
            if (!quickStatsKey_) return;  // the document was closed meanwhile
            if (*quickStatsKey_ != key) {
                startQuickStats();
                return;
            }
            quickSummary_ = summary;
            showQuickStats();
        },
        // The failure is shown; the next refresh tries again.
        [this] {
            quickStatsRunning_ = false;
            quickStatsKey_.reset();
        });
}

void SheetStudioViewModel::showQuickStats() {
    std::string next;
    if (quickStatsKey_ && static_cast<std::size_t>(quickStatsKey_->first) < columns_.size())
        next = zuva::quickStatsText(columns_[static_cast<std::size_t>(quickStatsKey_->first)].name, quickSummary_,
                                    language_);
    if (assign(quickStatsText_, std::move(next))) emit quickStatsChanged();
}

// Live tile.

void SheetStudioViewModel::publishLiveTile() {
    requireGUIThread();
    if (columns_.empty()) {
        clearLiveTile();
        return;
    }
    // The row count with the user's locale's grouping; the rest in plain digits and English in both languages.
    const std::string rows = QLocale().toString(static_cast<qlonglong>(visibleRowCount_)).toStdString() + " rows";
    const std::string shape = std::to_string(columns_.size()) + " cols · " + std::string(shortTag(metadata_.format));
    // A file name need not be UTF-8; the tile is text.
    const std::string title = ZuvaUnicode::repairedUTF8(metadata_.title);
    (void)liveTileWriter_.submit(
        [tile = ZuvaLiveActivityTile(ZuvaSuiteApp::zuvaTable, ZuvaClock::now(), static_cast<std::int32_t>(::getpid()),
                                     title, title, rows, shape, std::nullopt, std::nullopt,
                                     ZuvaLiveActivityTile::Tone::active, liveTilePriority)] {
            ZuvaSuiteTelemetryBus::shared().publishLiveTile(tile, false);
        });
}

void SheetStudioViewModel::clearLiveTile() {
    (void)liveTileWriter_.submit([] { ZuvaSuiteTelemetryBus::shared().clearLiveTile(ZuvaSuiteApp::zuvaTable); });
}

void SheetStudioViewModel::withdrawLiveTile() {
    requireGUIThread();
    clearLiveTile();
    liveTileWriter_.waitUntilWritten();
}

}  // namespace zuva
