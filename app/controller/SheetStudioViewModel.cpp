#include "app/controller/SheetStudioViewModel.h"

#include <QLocale>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <optional>
#include <unistd.h>

#include "app/controller/SheetProjectionRunner.h"
#include "app/controller/SheetQuickStats.h"
#include "app/controller/SheetSibylAssistant.h"
#include "app/controller/SheetStudioDocumentWork.h"
#include "app/controller/SheetStudioTasks.h"
#include "core/model/SheetHeapPolicy.h"
#include "core/sql/SheetSQLParsedColumns.h"
#include "kit/platform/ZuvaUnicode.h"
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
      language_(ZuvaLanguages::current()), runner_(new SheetProjectionRunner(*this)) {
    connect(runner_, &SheetProjectionRunner::workChanged, this, &SheetStudioViewModel::projectionWorkChanged);
    giveBack_.setSingleShot(true);
    giveBack_.setInterval(giveBackPauseMs);
    connect(&giveBack_, &QTimer::timeout, this, [this] {
        if (!isWorking()) giveBackSoon();
    });
    shown_.metadata.title = appName;
    results_->setFailureReport([this](const std::string& error) {
        showToast(text("The work stopped with an error: " + error, "İşlem bir hatayla durdu: " + error), true);
    });
}

SheetStudioViewModel::~SheetStudioViewModel() {
    cancelWorkAtQuit();
    // Not started yet, it is dropped rather than run here.
    collationPrepared_.cancel();
    collationPrepared_.waitForFinished();
}

void SheetStudioViewModel::tellSettingsNotSaved() {
    showToast(text("Settings could not be saved. Your changes last until you quit.",
                   "Ayarlar kaydedilemedi. Değişiklikleriniz uygulamadan çıkana dek geçerli."),
              true);
}

void SheetStudioViewModel::cancelWorkAtQuit() {
    results_->close();
    runner_->stopAtQuit();
    open_.stopRead();
    cancelRunningQuery(session_);
    if (session_->runningAIRequest) session_->runningAIRequest->cancel();
    quitting_->cancel();
    session_->quickStats.forget();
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
    const bool hidden = settings_.current().hideDockIcon;
    settings_.update(settings);
    emit settingsChanged();
    if (settings_.current().hideDockIcon != hidden && onHideDockIconChanged)
        onHideDockIconChanged(settings_.current().hideDockIcon);
}

QFuture<void> SheetStudioViewModel::doStoreAPIKey(std::optional<std::string> key) {
    requireGUIThread();
    const ZuvaAIConfig config = settings().aiConfig();
    // Dropped at quit while an earlier keyring call waits at the unlock prompt, or cut off there itself: the log
    // says so.
    SheetKeyringCallNoting noted(keyring_, [logger = logger_, saving = key.has_value()](bool started) {
        if (started)
            logger->log(ZuvaLogLevel::error, "keyring",
                        saving ? "The API key may not have been saved: the studio quit before the keyring answered. "
                                 "Save it again after the next start."
                               : "The API key may not have been removed: the studio quit before the keyring "
                                 "answered. Remove it again after the next start.");
        else
            logger->log(ZuvaLogLevel::error, "keyring",
                        saving ? "The API key was not saved: the studio quit while an earlier keyring call waited. "
                                 "Nothing was written to the keyring."
                               : "The API key was not removed: the studio quit while an earlier keyring call waited. "
                                 "Nothing was removed from the keyring.");
    });
    QFuture<void> stored = runThenApply(
        &noted, results_,
        [assistant = aiService_, key, provider = config.provider, endpoint = config.endpointURL] {
            return key ? assistant->saveAPIKey(*key, provider, endpoint) : assistant->deleteAPIKey(provider);
        },
        [this, saving = key.has_value()](const std::optional<std::string>& failure) {
            studioWork_.isStoringAPIKey = false;
            if (failure)
                showToast(*failure, true);
            else if (saving)
                showToast(text("Saved API key securely in the system keyring",
                               "API anahtarı sistem anahtarlığına güvenle kaydedildi"));
            else
                showToast(
                    text("Removed API key from the system keyring", "API anahtarı sistem anahtarlığından silindi"));
            emit apiKeyStored(!failure);
        },
        [this] {
            // Failed before its outcome was told: the waiting card is told now.
            if (std::exchange(studioWork_.isStoringAPIKey, false)) emit apiKeyStored(false);
        });
    // Raised once the work is on its way, whose end lowers it in a later turn; a request that never started (a throw
    // before, a closed gate) leaves it down.
    if (!stored.isFinished()) studioWork_.isStoringAPIKey = true;
    return stored;
}

QFuture<void> SheetStudioViewModel::doFindSavedAPIKey() {
    requireGUIThread();
    const ZuvaAIProvider provider = settings().aiProvider;
    const std::uint64_t asked = ++studioWork_.savedKeyLookUps;
    return runThenApply(
        &keyring_, results_, [assistant = aiService_, provider] { return assistant->apiKeyHost(provider); },
        [this, provider, asked](const std::optional<std::string>& host) {
            if (asked != studioWork_.savedKeyLookUps || settings().aiProvider != provider) return;
            emit apiKeyHostFound(host.value_or(std::string()));
        },
        [] {});
}

void SheetStudioViewModel::setWorkspaceMode(SheetWorkspaceMode mode) {
    requireGUIThread();
    if (!assign(workspaceMode_, mode)) return;
    emit workspaceModeChanged();
    recomputeQuickStats();
}

void SheetStudioViewModel::setSearchText(std::string text) {
    requireGUIThread();
    if (assign(session_->searchText, std::move(text))) emit searchTextChanged();
}

bool SheetStudioViewModel::choosesColumn(SheetColumnId column) const {
    return positionOfColumn(shown_.columns, column).has_value();
}

void SheetStudioViewModel::setSelectedColumn(SheetColumnId column) {
    requireGUIThread();
    if (!choosesColumn(column)) return;
    if (assign(session_->selectedColumn, column)) emit selectionChanged();
    recomputeQuickStats();
}

void SheetStudioViewModel::setSelectedRowIndex(std::optional<int> index) {
    requireGUIThread();
    if (session_->selectedRow.pick(index, store_)) emit selectionChanged();
}

void SheetStudioViewModel::setNewFilterColumn(SheetColumnId column) {
    requireGUIThread();
    if (choosesColumn(column) && assign(session_->newFilterColumn, column)) emit filterBuilderChanged();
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

void SheetStudioViewModel::setRegexColumn(SheetColumnId column) {
    requireGUIThread();
    if ((!column || choosesColumn(column)) && assign(session_->regexColumn, column)) emit cleaningInputsChanged();
}

void SheetStudioViewModel::setDedupeColumn(SheetColumnId column) {
    requireGUIThread();
    if ((!column || choosesColumn(column)) && assign(session_->dedupeColumn, column)) emit cleaningInputsChanged();
}

void SheetStudioViewModel::setSQLText(std::string text) {
    requireGUIThread();
    if (assign(query_.text, std::move(text))) emit sqlChanged();
}

void SheetStudioViewModel::setAIPromptText(std::string text) {
    requireGUIThread();
    if (assign(aiPromptText_, std::move(text))) emit aiChanged();
}

void SheetStudioViewModel::setPivotChoice(const SheetPivotChoice& choice) {
    requireGUIThread();
    if (choosesColumn(choice.groupBy) && choosesColumn(choice.value) && assign(session_->pivotChoice, choice))
        emit pivotChanged();
}

void SheetStudioViewModel::setShowSettingsSheet(bool show) {
    requireGUIThread();
    if (assign(showSettingsSheet_, show)) emit sheetFlagsChanged();
}

void SheetStudioViewModel::setShowExportSheet(bool show) {
    requireGUIThread();
    const bool changed = assign(export_.showSheet, show);
    if (changed && show) ++export_.openings;
    // Closed without a save: what waited for the export is dropped, the edits stay.
    if (!show && exportsWholeSheet()) settleUnsavedEdits(false);
    if (changed) emit sheetFlagsChanged();
}

void SheetStudioViewModel::setExportFormat(SheetExportFormat format) {
    requireGUIThread();
    if (assign(export_.format, format)) emit exportChoicesChanged();
}

void SheetStudioViewModel::setExportEncoding(SheetEncodingKind encoding) {
    requireGUIThread();
    if (assign(export_.encoding, encoding)) emit exportChoicesChanged();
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
    shown_.refresh(store_);

    // The selected row is shown where the rows shown now put it, or no longer selected.
    bool selectionMoved = session_->selectedRow.refresh(store_);
    // A column choice whose column is gone (or that a new document has not made yet) goes back to its default,
    // the first column. A cleaning step's column stays chosen when it goes, so that the step refuses rather than
    // run on every column, and is valid again when a redo brings it back.
    const SheetColumnId first = shown_.columns.empty() ? SheetColumnId() : shown_.columns.front().identity;
    const auto settle = [&](SheetColumnId& choice, SheetColumnId fallback) {
        return !(choice && choosesColumn(choice)) && assign(choice, fallback);
    };
    selectionMoved = settle(session_->selectedColumn, first) || selectionMoved;
    const bool builderMoved = settle(session_->newFilterColumn, first);
    // The pivot's value column falls back to the first numeric column, or the first column when none is.
    SheetPivotChoice& pivot = session_->pivotChoice;
    bool pivotMoved = settle(pivot.groupBy, first);
    if (!choosesColumn(pivot.value)) {
        const auto numeric = std::find_if(shown_.columns.begin(), shown_.columns.end(), [](const auto& column) {
            return column.inferredType == SheetColumnType::integer || column.inferredType == SheetColumnType::decimal;
        });
        pivotMoved = settle(pivot.value, numeric == shown_.columns.end() ? first : numeric->identity) || pivotMoved;
    }
    emit documentChanged();
    if (selectionMoved) emit selectionChanged();
    if (builderMoved) emit filterBuilderChanged();
    if (pivotMoved) emit pivotChanged();
    recomputeQuickStats();
    publishLiveTile();
}

// Toast.

void SheetStudioViewModel::showToast(const std::string& message, bool isError) {
    requireGUIThread();
    toast_.show(message, isError);
}

// Work in flight.

void SheetStudioViewModel::beginWork() {
    requireGUIThread();
    const bool was = isWorking();
    ++workInFlight_;
    stopQuickStatsForWork();
    if (!was) emit workingChanged();
}

void SheetStudioViewModel::endWork() {
    requireGUIThread();
    const bool was = isWorking();
    if (workInFlight_ > 0) --workInFlight_;
    if (was != isWorking()) emit workingChanged();
    resumeQuickStats();
    giveBackOnceIdle();
}

void SheetStudioViewModel::beginWork(const Session& session) {
    const bool was = isWorking();
    ++session->workInFlight;
    stopQuickStatsForWork();
    if (was != isWorking()) emit workingChanged();
}

void SheetStudioViewModel::endWork(const Session& session) {
    const bool was = isWorking();
    if (session->workInFlight > 0) --session->workInFlight;
    if (was != isWorking()) emit workingChanged();
    resumeQuickStats();
}

SheetProjectionWork SheetStudioViewModel::projectionWork() const {
    return runner_->status();
}

QFuture<void> SheetStudioViewModel::projectStoreLater() {
    if (!store_.projectionIsStale()) return QtFuture::makeReadyFuture();
    return runner_->refresh();
}

QFuture<void> SheetStudioViewModel::afterProjection(std::function<QFuture<void>()> start) {
    SheetProjectionRunner& runner = *runner_;
    if (!runner.isBusy()) return start();
    return runner.settled().then(this, std::move(start)).unwrap();
}

void SheetStudioViewModel::releaseOffThread(std::shared_ptr<void> held, bool giveBack) {
    // Freeing a million rows takes a while, and glibc keeps freed pages unless asked to give them back.
    (void)QtConcurrent::run([held = std::move(held), giveBack]() mutable {
        held.reset();
        if (giveBack) giveBackSoon();
    });
}

void SheetStudioViewModel::giveBackOnceIdle() {
    if (!SheetHeapPolicy::active || isWorking()) return;
    // Once the user has paused: the trim holds each heap's lock while it walks it (tens of milliseconds after a
    // large piece of work), and a click just after the result would wait for it on its first allocation. Each
    // work that ends starts the pause again; work still going when it ends gives back when it ends.
    // Right away while the sheet is smaller than one it replaced: the larger one's work left free
    // space all through the heaps, held in place by the small blocks each thread keeps cached for reuse. The smaller
    // sheet's work allocates there instead of at the heaps' tops; clicking on with no pause after five million rows,
    // a million's sort alone then left 20-25 MB resident, and its session peaked at 2.6 times its file (alone 2.3).
    // There no click waited on the trim; trimming right away after the largest sheet's profiles made one wait 40 ms.
    // A step that only shrinks the sheet held is no such case.
    const std::size_t cells = store_.totalRowCount() * std::max<std::size_t>(store_.columnCount(), 1);
    documentCells_ = std::max(documentCells_, cells);
    if (cells < largestReplacedCells_) {
        giveBack_.stop();
        giveBackSoon();
        return;
    }
    giveBack_.start();
}

void SheetStudioViewModel::giveBackSoon() {
    // One trim at a time: asked for while one runs, it runs once more when that one ends, for what was freed since.
    static std::atomic<unsigned> asked{0};
    if (asked.fetch_add(1) != 0) return;
    (void)QtConcurrent::run([] {
        unsigned seen = 0;
        do {
            seen = asked.load();
            SheetSQLParsedColumns::shared().dropGone();
            SheetHeapPolicy::giveBackFreedMemory();
        } while (!asked.compare_exchange_strong(seen, 0));
    });
}

// Quick statistics: computed on a worker, and only when the column or the store changed, while the grid's footer
// shows them; elsewhere they would take every core from the work asked for (a query, a profile).

void SheetStudioViewModel::recomputeQuickStats() {
    requireGUIThread();
    SheetQuickStats& stats = session_->quickStats;
    const auto& columns = shown_.columns;
    if (columns.empty()) {
        stats.forget();
        if (stats.setText({})) emit quickStatsChanged();
        return;
    }
    if (workspaceMode_ != SheetWorkspaceMode::grid) {
        // What the footer said would be of rows the grid may no longer show when it comes back.
        stats.forget();
        if (stats.setText({})) emit quickStatsChanged();
        return;
    }
    const int column = static_cast<int>(positionOfColumn(columns, session_->selectedColumn).value_or(0));
    const SheetQuickStats::Key key{column, store_.version()};
    switch (stats.want(key, store_.visibleRowCount() <= SheetDataStore::immediateProjectionRows)) {
        case SheetQuickStats::Step::none: return;
        case SheetQuickStats::Step::show: showQuickStats(); return;
        case SheetQuickStats::Step::computeHere:
            stats.arrived(key, store_.quickColumnSummary(column));
            showQuickStats();
            return;
        case SheetQuickStats::Step::startWork: startQuickStats(); return;
    }
}

void SheetStudioViewModel::startQuickStats() {
    SheetQuickStats& stats = session_->quickStats;
    // The summary is of the document's visible rows once the projection pending is shown, for the newest wish
    // then; one that arrives for an older wish starts the next run when it ends. The run starts in a later turn:
    // the repaint of whatever asked for it (a document just opened) goes first, before its workers take every
    // core from the GUI thread.
    stats.started();
    (void)inNextTurn(this, [this, session = session_] { runQuickStats(session); });
}

void SheetStudioViewModel::runQuickStats(const Session& session) {
    SheetQuickStats& stats = session->quickStats;
    // Wished for and dropped within one turn (the grid left): nothing to compute.
    if (!stats.wanted()) {
        stats.ended(true);
        return;
    }
    if (isWorking()) {
        quickStatsWaiting_ = session;
        return;
    }
    (void)runForDocument(
        session,
        {.onDataChange = DocumentWork::OnDataChange::apply,
         .counted = false,
         .whenEnded =
             [this, session] {
                 // A replaced document's summary is wanted by nobody: its session's statistics went with it. One
                 // that ends with the summary wanted kept (a run stopped, or of another) shows it: the footer may
                 // have been emptied meanwhile, off the grid.
                 const bool again = session->quickStats.ended(!isCurrent(session));
                 if (!isCurrent(session)) return;
                 if (again)
                     startQuickStats();
                 else if (session->quickStats.wanted())
                     showQuickStats();
             }},
        [this, session] {
            // Nothing wanted any more: whatever this computes is not kept.
            const SheetQuickStats::Key key = session->quickStats.wanted().value_or(SheetQuickStats::Key{0, 0});
            return [snapshot = store_.snapshot(), key, stop = session->quickStats.stop(), quit = quitting_] {
                if (quit->isCancelled()) throw SheetWorkCancelled();
                try {
                    return std::make_pair(
                        key, std::optional(SheetDataStore::quickColumnSummary(snapshot, key.first, stop.get())));
                } catch (const SheetWorkCancelled&) {
                    // The footer went: the run stops quietly, unlike one stopped at quit.
                    if (quit->isCancelled()) throw;
                    return std::make_pair(key, std::optional<SheetQuickColumnSummary>());
                }
            };
        },
        [this, session](std::pair<SheetQuickStats::Key, std::optional<SheetQuickColumnSummary>> computed) {
            if (computed.second && session->quickStats.arrived(computed.first, std::move(*computed.second)))
                showQuickStats();
        });
}

// Beside the work asked for, the summary would take cores from it (under a quota of one CPU, its processor): a run
// going on stops, and starts again for the newest wish once the work ended.
void SheetStudioViewModel::stopQuickStatsForWork() {
    if (quickStatsWaiting_.lock() == session_) return;
    if (const auto& stop = session_->quickStats.stop()) stop->cancel();
}

void SheetStudioViewModel::resumeQuickStats() {
    if (isWorking()) return;
    if (Session session = std::exchange(quickStatsWaiting_, {}).lock())
        (void)inNextTurn(this, [this, session = std::move(session)] { runQuickStats(session); });
}

void SheetStudioViewModel::showQuickStats() {
    SheetQuickStats& stats = session_->quickStats;
    std::string next;
    const auto& wanted = stats.wanted();
    if (wanted && static_cast<std::size_t>(wanted->first) < shown_.columns.size())
        next = zuva::quickStatsText(shown_.columns[static_cast<std::size_t>(wanted->first)].name, stats.summary(),
                                    language_);
    if (stats.setText(std::move(next))) emit quickStatsChanged();
}

// Live tile.

void SheetStudioViewModel::publishLiveTile() {
    requireGUIThread();
    if (shown_.columns.empty()) {
        clearLiveTile();
        return;
    }
    // The row count with the user's locale's grouping; the rest in plain digits and English in both languages.
    const std::string rows = QLocale().toString(static_cast<qlonglong>(shown_.visibleRowCount)).toStdString() + " rows";
    const std::string shape =
        std::to_string(shown_.columns.size()) + " cols · " + std::string(shortTag(shown_.metadata.format));
    // A file name need not be UTF-8; the tile is text.
    const std::string title = ZuvaUnicode::repairedUTF8(shown_.metadata.title);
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
