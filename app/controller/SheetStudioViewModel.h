#pragma once
// The studio controller: the one object through which every view, menu, link and suite command reaches the
// data engine. It owns the active document (the data store), the engine services and the AI assistant, and
// holds the state the views show: what belongs to the open document in its session (SheetDocumentSession), the
// rest in the members below, pieces that belong together as a type of their own that keeps its rules. Views
// read that state, const, from the types that own it, follow its change signals, and act through perform()
// (SheetStudioCommand), a cell edit and a search keystroke too.
//
// Threads: everything here runs on the thread that owns the controller (the GUI thread) and checks that it
// does. Anything that touches every row runs on a worker over a snapshot that shares the sheet's storage:
// reading a file, the projection after a filter change, a cleaning step, a promotion or an undo (through
// SheetProjectionRunner), the pivot, profiles, the quick column summary, a query, an export, freeing a closed
// document; so does an AI request. Results are applied back on the GUI thread, in the controller's context, and
// only to the document session they were asked for (SheetDocumentSession); a result that arrives after quit or
// while the controller is destroyed is dropped (SheetResultGate). Such actions return a future that finishes
// once the result is applied (or dropped, or its work failed, which a toast reports); callers may ignore it. Work
// for a document runs through runForDocument (SheetStudioDocumentWork.h). A request for work already running for
// the same document joins it or is refused with a toast (SheetStudioCommand).
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/controller/SheetAIAssistant.h"
#include "app/controller/SheetDocumentSession.h"
#include "app/controller/SheetDocumentWork.h"
#include "app/controller/SheetExportChoices.h"
#include "app/controller/SheetExportRequest.h"
#include "app/controller/SheetExportsWriting.h"
#include "app/controller/SheetKeyringCalls.h"
#include "app/controller/SheetLatestWriter.h"
#include "app/controller/SheetOpenInFlight.h"
#include "app/controller/SheetProjectionWork.h"
#include "app/controller/SheetQueryEditor.h"
#include "app/controller/SheetQuickStats.h"
#include "app/controller/SheetRecentFiles.h"
#include "app/controller/SheetResultGate.h"
#include "app/controller/SheetShownDocument.h"
#include "app/controller/SheetStudioCommand.h"
#include "app/controller/SheetStudioPlatform.h"
#include "app/controller/SheetStudioSettings.h"
#include "app/controller/SheetToast.h"
#include "app/controller/SheetUnsavedEditsQuestion.h"
#include "core/export/SheetExportFormat.h"
#include "core/read/SheetReadProgress.h"
#include "core/read/TabularFileReader.h"
#include "core/sql/SheetSQLEngine.h"
#include "core/sql/SheetSQLResult.h"
#include "core/store/SheetDataStore.h"
#include "core/studio/SheetURLCommand.h"
#include "core/studio/SheetWorkspaceMode.h"
#include "core/studio/ZuvaTableSettings.h"
#include "core/transform/SheetColumnProfile.h"
#include "core/transform/SheetPivotResult.h"
#include "core/transform/SheetPivotSpec.h"
#include "kit/logging/ZuvaAppLogger.h"
#include "kit/platform/ZuvaCancellationToken.h"
#include "kit/suite/ZuvaSuiteCommandEnvelope.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

class SheetProjectionRunner;

class SheetStudioViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::string_view recentFilesKey = SheetRecentFiles::defaultsKey;
    static constexpr std::size_t recentFileLimit = SheetRecentFiles::limit;
    static constexpr std::int64_t sqlResultCap = 50000;
    static constexpr std::size_t promotionTypeSample = 400;
    static constexpr std::size_t aiSampleRowCount = 5;
    static constexpr std::chrono::milliseconds defaultToastDuration = SheetToast::defaultDuration;
    // A query still running after this long is stopped, so a query that never ends cannot block every later one.
    static constexpr std::chrono::milliseconds defaultQueryTimeLimit{120000};
    static constexpr std::string_view defaultSQLText = "SELECT *\nFROM sheet\nLIMIT 200;";
    static constexpr std::string_view appName = "ZuvaTable";
    static constexpr std::int64_t liveTilePriority = 45;

    // `assistant` none: the sheet AI service with the shared HTTP client and account. `platform` none: the
    // dialog and clipboard actions do nothing (a run without desktop).
    explicit SheetStudioViewModel(std::shared_ptr<SheetAIAssistant> assistant = nullptr,
                                  std::shared_ptr<SheetStudioPlatform> platform = nullptr, QObject* parent = nullptr);
    ~SheetStudioViewModel() override;

    // Owned services. Views read the sheet and the log; only the controller's commands change the sheet, and only
    // they ask the assistant and the keyring.
    const SheetDataStore& store() const { return store_; }
    const ZuvaAppLogger& logger() const { return *logger_; }

    // State, read by the views from the types that own it; each one's signals are named below.
    // The open document's session: its generation (a new session for each document shown: an open, a paste, a
    // blank sheet, a close, a promotion, an undo that brings back another sheet; what a view keeps of a document,
    // where the grid is scrolled, starts over with it), the selection (the row picked follows its row through
    // sorts, searches and steps, and ends when its row leaves the rows shown), the filter being built, profiles,
    // the pivot, the cleaning columns (none: every column; a column an undo took away stays chosen, and the step
    // then refuses, until another is chosen), the footer's statistics and the work running for it.
    const SheetDocumentSession& session() const { return *session_; }
    // What the views show of the store, as of its last refresh: metadata, columns, row counts, sort, filter rules.
    const SheetShownDocument& shown() const { return shown_; }
    // The open or paste in flight: whether it loads, its file (none for a paste) and the share of its read done
    // (polled every loadProgressInterval, for a read that knows it).
    const SheetOpenInFlight& openInFlight() const { return open_; }
    static constexpr std::chrono::milliseconds loadProgressInterval = SheetOpenInFlight::progressInterval;
    const SheetQueryEditor& query() const { return query_; }
    const SheetExportChoices& exportChoices() const { return export_; }
    const SheetToast& toast() const { return toast_; }
    const SheetRecentFiles& recentFiles() const { return recentFiles_; }
    // Work of no document: the keyring's.
    const SheetStudioWork& studioWork() const { return studioWork_; }
    ZuvaLanguage language() const { return language_; }
    const ZuvaTableSettings& settings() const { return settings_.current(); }
    SheetWorkspaceMode workspaceMode() const { return workspaceMode_; }
    const std::string& searchText() const { return session_->searchText; }
    // True while whole-sheet work other than a read runs (a projection, pivot, cleaning step or export).
    bool isWorking() const { return workInFlight_ > 0 || session_->workInFlight > 0; }
    // The projection computed off the GUI thread after a search, a sort or a change of the rows: whether it runs,
    // what for, and whether it can be cancelled (cancelProjection).
    SheetProjectionWork projectionWork() const;
    const std::string& regexPattern() const { return regexPattern_; }
    const std::string& regexReplacement() const { return regexReplacement_; }
    const std::string& aiPromptText() const { return aiPromptText_; }
    bool showSettingsSheet() const { return showSettingsSheet_; }
    // True while the export sheet was opened by the unsaved-edits question: an export then writes every row of
    // the sheet in sheet order, whatever the search, filters and sort show.
    bool exportsWholeSheet() const { return edits_.stage() == SheetUnsavedEditsQuestion::Stage::exporting; }

    // What the views edit: the language, the settings, the grid's row and column picks and the text typed into the
    // fields a command then reads (the choices picked from a menu are commands). Setters, not commands: they start no
    // work, and perform() would store an open cell editor's text at each keystroke, and close the editor the grid
    // picks a column for as it opens. Each announces its group's signal when the value changed. A column choice
    // names a column of columns(); another is refused. Choosing the selected column again brings its footer
    // statistics up to date.
    void setLanguage(ZuvaLanguage language);
    // Replaces and saves the settings; tells onHideDockIconChanged when that setting changed.
    void updateSettings(const ZuvaTableSettings& settings);
    // Picks the row the grid shows at `index` (its visible position), none for no row.
    void setSelectedRowIndex(std::optional<int> index);
    void setSelectedColumn(SheetColumnId column);
    void setNewFilterValue(std::string value);
    void setRegexPattern(std::string pattern);
    void setRegexReplacement(std::string replacement);
    void setSQLText(std::string text);
    void setAIPromptText(std::string text);

    // Called when the Dock-icon (taskbar) setting changes, and when a link or command asks for the studio.
    std::function<void(bool hideDockIcon)> onHideDockIconChanged;
    std::function<void()> onOpenStudioRequested;

    // Asks the user what becomes of unsaved edits (the studio window shows the question); the answer comes
    // through `reply` on the GUI thread, at once or later. Absent: nobody can be asked, and the document is
    // closed or replaced as asked.
    std::function<void(std::function<void(SheetUnsavedEditsAnswer)> reply)> onUnsavedEditsQuestion;
    // Commits an edit still open in a view (text typed into a cell, not yet confirmed), before anything decides
    // whether there are unsaved edits to ask about.
    std::function<void()> onCommitOpenEdits;

    // Lifecycle.
    // Writes this app's live tile for the suite (no announcement), or removes it when no document is open.
    void publishLiveTile();
    // Removes the live tile for good (on quit), after any tile still being written.
    void withdrawLiveTile();

    // At quit: stops the running projection, read, query and AI requests and every piece of work on a document
    // (profiles, pivots, cleaning, exports, quick statistics), and closes the way back from the workers: no result
    // of work still running reaches the controller, its futures are cancelled, and work asked for later does not start.
    void cancelWorkAtQuit();
    // Actions. Each one is a command given to perform(), the one way in: it stores the text left in an open cell
    // editor first, then answers a command that meets work already running for the document (it waits for the
    // same work, or is refused with a toast: see SheetStudioCommand), then runs it.
    QFuture<void> perform(const SheetStudioCommand& command);

    // Links and suite commands: each asks for the studio window first (a suite command of a kind the studio
    // does not take is ignored entirely), then starts its open or query and returns.
    void handleURLCommand(const SheetURLCommand& command);
    void handleSuiteCommand(const ZuvaSuiteCommandEnvelope& envelope);

signals:
    // shown(), after each refresh from the store.
    void documentChanged();
    void languageChanged();
    void settingsChanged();
    void workspaceModeChanged();
    void searchTextChanged();
    void selectionChanged();       // the session's selectedColumn, selectedRow
    void loadingChanged();         // openInFlight(): isLoading, file
    void loadProgressChanged();    // openInFlight(): progress
    void workingChanged();         // isWorking, the session's isCleaning, isExporting
    void projectionWorkChanged();  // projectionWork
    void filterBuilderChanged();   // the session's newFilterColumn, newFilterOp, newFilterValue
    void profilesChanged();        // the session's columnProfiles, isProfiling, arrivingProfiles
    void cleaningInputsChanged();  // regexPattern, regexReplacement, the session's regexColumn, dedupeColumn
    void sqlChanged();             // query(), the session's isRunningSQL
    void aiChanged();              // aiPromptText, the session's aiInsightText, isRunningAI
    void pivotChanged();           // the session's pivotChoice, pivotResult
    void quickStatsChanged();      // the session's quickStats
    void recentFilesChanged();     // recentFiles()
    void sheetFlagsChanged();      // showSettingsSheet, exportChoices().showSheet, exportsWholeSheet
    void exportChoicesChanged();   // exportChoices(): format, encoding
    void toastChanged();           // toast()
    // A save or removal of the AI key ended: whether the keyring took it.
    void apiKeyStored(bool succeeded);
    // The host the settings' provider's key is sent to, as the keyring answered; empty when no key is stored.
    void apiKeyHostFound(const std::string& host);

private:
    // It keeps its wishes in the current session.
    friend class SheetProjectionRunner;
    // The controller's tests, which set up sheets directly (defined with them, nowhere else).
    friend struct SheetStudioViewModelTesting;
    using Session = std::shared_ptr<SheetDocumentSession>;

    void commitOpenEdits() {
        if (onCommitOpenEdits) onCommitOpenEdits();
    }
    // Runs `action` now when the document has no unsaved edits (isDirty); otherwise asks first. Discard runs
    // it; Export… opens the export sheet, which then writes every row (exportsWholeSheet), and runs it after the
    // next successful save of them from there (closing the sheet drops it); Cancel drops it. Requests made while
    // the question or its export sheet is open wait for the same answer. The future follows the action's, and is
    // cancelled when the action is dropped. Opening, pasting, a blank sheet, closing the document and quitting
    // all go through here.
    QFuture<void> afterUnsavedEditsSettled(std::function<QFuture<void>()> action);

    void showToast(const std::string& message, bool isError = false);
    // The footer's statistics of the selected column, computed again when the column or the rows changed.
    void recomputeQuickStats();

    // What the views show, refreshed from the store after each change of it.
    void syncStateFromStore();
    // True when `column` is one of the columns shown: what a column choice may name.
    bool choosesColumn(SheetColumnId column) const;
    // Puts `file` first in the recent files (an open read it); the list is stored on a worker, and the future
    // finishes once it is (or once a newer list is).
    QFuture<void> recordRecentFile(const std::filesystem::path& file);
    // The search field's text: the projection runner's search wish (set through the search command).
    void setSearchText(std::string text);
    // Through showWorkspace, showSettingsSheet, showExportSheet and choosePivot, and the controller's own steps.
    void setWorkspaceMode(SheetWorkspaceMode mode);
    void setShowSettingsSheet(bool show);
    void setShowExportSheet(bool show);
    void setPivotChoice(const SheetPivotChoice& choice);
    // Through chooseExportFormat, chooseExportEncoding, chooseFilterColumn, chooseFilterOperator, chooseRegexColumn
    // and chooseDedupeColumn.
    void setExportFormat(SheetExportFormat format);
    void setExportEncoding(SheetEncodingKind encoding);
    void setNewFilterColumn(SheetColumnId column);
    void setNewFilterOp(SheetFilterOperator op);
    void setRegexColumn(SheetColumnId column);
    void setDedupeColumn(SheetColumnId column);
    // The way back from the workers to the controller, for its helpers (which it outlives).
    const std::shared_ptr<SheetResultGate>& resultGate() const { return results_; }
    // After a change made with SheetDataStore::Projection::later: the projection is computed off this thread, if
    // the store left it provisional. Finishes once it is shown.
    QFuture<void> projectStoreLater();

    // The commands' bodies, reached only through perform().
    std::optional<std::string> refusal(SheetStudioCommandConflict conflict) const;
    QFuture<void> run(const SheetStudioCommand& command);
    // Runs a command's body (from perform(), or once the unsaved-edits question let it go on); one that throws says
    // so in a toast and in the log, and the future is ready.
    QFuture<void> runSaying(const std::function<QFuture<void>()>& body);
    QFuture<void> doComputePivot();
    QFuture<void> doProfileColumns();
    QFuture<void> doAddFilterRule();
    QFuture<void> doRemoveFilterRule(const std::string& ruleID);
    QFuture<void> doClearAllFilters();
    QFuture<void> doDeleteSelectedRow();
    void doEditCell(int row, int column, const std::string& value);
    QFuture<void> doAppendEmptyRow();
    QFuture<void> doAppendColumn();
    QFuture<void> doTrimWhitespace();
    QFuture<void> doDeduplicate();
    QFuture<void> doDropEmptyRows();
    QFuture<void> doRegexReplace();
    QFuture<void> doRepairTurkishMojibake();
    QFuture<void> doOpenFile(const std::filesystem::path& file, std::optional<SheetEncodingKind> encodingOverride,
                             std::optional<SheetDelimiterKind> delimiterOverride,
                             std::optional<std::string> sheetNameOverride);
    QFuture<void> doOpenDocument(const SheetStudioCommand& command);
    QFuture<void> doReloadWithDialect(std::optional<SheetEncodingKind> encoding,
                                      std::optional<SheetDelimiterKind> delimiter,
                                      std::optional<std::string> sheetName);
    void doCreateNewBlankSheet();
    QFuture<void> doPresentOpenFilePanel();
    QFuture<void> doPasteTable();
    void doCloseActiveDocument();
    void doCancelOpen();
    QFuture<void> doExportActiveView(bool openInZuvaAlmanacAfter);
    QFuture<void> doUndoEdit();
    QFuture<void> doRedoEdit();
    QFuture<void> doPrepareToQuit();
    QFuture<void> doRunSQLQuery();
    void doCancelSQLQuery();
    QFuture<void> doPromoteSQLResult();
    QFuture<void> doAskAIToWriteSQL();
    QFuture<void> doAskAIForInsights();
    void doCancelAIRequest();
    // Saves `key` (none: removes the key) for the settings' provider.
    QFuture<void> doStoreAPIKey(std::optional<std::string> key);
    QFuture<void> doFindSavedAPIKey();
    void tellNothingToCancel();

    void clearLiveTile();
    // The toast for settings not saved, told once per cause (SheetStudioSettings).
    void tellSettingsNotSaved();
    void requireGUIThread() const;
    std::string text(std::string_view en, std::string_view tr) const;
    struct CleaningOutcome {
        std::vector<SheetColumnSchema> columns;
        SheetRows rows;
        std::string toast;
        SheetRowChange rowChange = SheetRowChange::sameRows();  // how the rows stand to the ones cleaned
    };
    // A cleaning step over the store's columns and rows, given where the column it looks at stands (none: every
    // column, or a step that looks at no column).
    using CleaningStep =
        std::function<CleaningOutcome(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows,
                                      std::optional<int> column, const ZuvaCancellationToken* cancel)>;
    // Runs `step` on a worker over `column` (none: every column); its result replaces the store's columns and rows
    // (one undo step and a dirty document even when nothing changed, then its toast) if the document and its data
    // are as they were when it was asked for. A column gone by then refuses it, and so does a change of the data,
    // each with an error toast. A step that throws shows the error.
    QFuture<void> runCleaningStep(SheetColumnId column, CleaningStep step);
    // Runs `start` once no projection is being computed, so whole-sheet work reads the visible rows the user sees.
    QFuture<void> afterProjection(std::function<QFuture<void>()> start);
    // Frees `held` on a worker, then, with `giveBack`, gives freed memory back to the system (a trim that takes
    // every heap's lock, the GUI thread's too: left out where the freeing follows what the user waits for).
    static void releaseOffThread(std::shared_ptr<void> held, bool giveBack = true);
    // When work ends with no counted work left in flight and no work ends for giveBackPauseMs, or right away while
    // a larger sheet was held before: what the work freed goes back to the system. Between trims, blocks a worker
    // freed inside its heap (not at its top) stay resident; after a larger sheet was closed, its heaps' free space is
    // where the next sheet's work allocates, and each action then left tens of megabytes resident until the close.
    void giveBackOnceIdle();
    static constexpr int giveBackPauseMs = 1000;
    // The most cells the document shown has held when its work ended, and the most any document it replaced held.
    std::size_t documentCells_ = 0;
    std::size_t largestReplacedCells_ = 0;
    // Trims the heaps on a worker.
    static void giveBackSoon();
    void startQuickStats();
    void runQuickStats(const Session& session);
    void showQuickStats();
    // The summary gives way to counted work: one running stops when such work begins, and one due waits for it
    // to end (quickStatsWaiting_), then starts in a later turn.
    void stopQuickStatsForWork();
    void resumeQuickStats();
    // An open's phases after its read: the document taken in (returns the toast that announces it), then, in a
    // turn of its own, the pivot and the toast. The paste's clipboard checks: its text, or none (told why).
    std::string takeInOpenedDocument();
    QFuture<void> announceOpenedDocument(const std::string& loaded);
    std::optional<std::string> clipboardTable();
    // An export's phases: what it was asked for, where it goes (the private folder for a hand-over, else the save
    // panel's choice), then the write.
    using ExportRequest = SheetExportRequest;
    using ExportTarget = SheetExportTarget;
    std::optional<ExportTarget> handOverTarget(const ExportRequest& request);
    std::optional<ExportTarget> chosenSaveTarget(const ExportRequest& request);
    // The document was replaced before a row was written.
    void refuseReplacedExport(const ExportRequest& request);
    QFuture<void> writeExport(const ExportRequest& request, const ExportTarget& target);
    // Whether the export sheet open now is the one `request` was asked from, for the same document and, for an
    // export of the whole sheet, the same question.
    bool ownsExportSheet(const ExportRequest& request) const;
    // `unchanged`: the sheet is still as it was written. Only the request's own export sheet and question are
    // closed and settled.
    // The future finishes once the file manager was asked to show the saved file.
    QFuture<void> finishExport(const ExportRequest& request, const std::filesystem::path& destination, bool unchanged,
                               const std::optional<std::string>& failure);
    // Once every export being written has ended, a toast naming them meanwhile (SheetExportsWriting::whenWritten).
    QFuture<void> afterExportsWritten();
    // A quit's wait once its edits were settled at data version `settled`: until no export is being written, asking
    // again about edits made meanwhile.
    QFuture<void> quitOnceWritten(std::uint64_t settled);
    // Where the save dialog starts: the last export's folder while it is there (kept in the settings, so across
    // restarts), else Documents, else home.
    std::filesystem::path exportFolder() const;
    bool isCurrent(const Session& session) const { return session == session_; }
    using DocumentWork = SheetDocumentWork;
    // How a request to the assistant runs: its flag raised, not counted for isWorking().
    // An assistant's request of `session`, with its own token (cancelled at quit while it runs), its flag raised;
    // and how it runs, ending that request only, however it ends.
    std::shared_ptr<ZuvaCancellationToken> beginAIRequest(const Session& session);
    DocumentWork assistantRequest(const Session& session, const std::shared_ptr<ZuvaCancellationToken>& request);
    // Lowers the flag of `request` when it is still the session's newest: one cancelled was settled by its Cancel.
    void endAIRequest(const Session& session, const std::shared_ptr<ZuvaCancellationToken>& request);
    template <typename Prepare, typename Apply>
    QFuture<void> runForDocument(const Session& session, DocumentWork how, Prepare prepare, Apply apply);
    // One attempt of runForDocument's work; `requestedVersion`: the store's data version when it was asked for.
    template <typename Prepare, typename Apply>
    QFuture<void> attemptForDocument(const Session& session, std::shared_ptr<DocumentWork> how, Prepare prepare,
                                     Apply apply, std::shared_ptr<std::function<void()>> ended,
                                     std::uint64_t requestedVersion);
    // The one way an open or a paste reads its document. It makes a document rather than working on one, so it
    // takes no session: it is a request, and the newest request wins (SheetOpenInFlight).
    // - begins the request (the read before it is stopped) with the loading state, for `file` (none: a paste),
    //   following and stopping the read through `progress` when it takes one;
    // - runs `read()` off the GUI thread; a read stopped when asked (SheetReadCancelled) is no failure;
    // - on the GUI thread, only while the request is the newest: a stopped read ends the loading; a failed one
    //   ends it with its error in a toast; a document read replaces the store's (asking again first about edits
    //   made since the request: applyReadDocument), then `takeIn()` shows it; then, in a turn of its own so the
    //   window shows the document first, a file goes first in the recent files and, while the request is still
    //   the newest, `announce()` runs;
    // - a superseded request's document is freed off the GUI thread; a worker's failure ends the loading.
    // The future finishes once the document is shown and announced (and the future `announce` returns), or
    // the read dropped.
    QFuture<void> readDocument(std::optional<std::filesystem::path> file, std::shared_ptr<SheetReadProgress> progress,
                               std::function<LoadedSheetPayload()> read, std::function<void()> takeIn,
                               std::function<QFuture<void>()> announce);
    // A document's whole-sheet work in flight, for isWorking().
    void beginWork(const Session& session);
    void endWork(const Session& session);
    // The projection runner's work in flight, for isWorking(): each begin is matched by one end. It is the
    // store's, not a document's (a new document stops it, and its end comes all the same).
    void beginWork();
    void endWork();
    void cancelRunningQuery(const Session& session);
    // A new session for a document that replaces the current one; the old one's query is stopped.
    void startNewSession();
    // After an undo or redo: a new session when the store's rows or columns are another sheet's; else the session
    // follows a column added or taken away.
    // A sort wished and not yet applied whose column went is added to `restored.dropped`.
    void followRestoredColumns(SheetDataStore::Restored& restored);
    // After an undo or redo: the session, the new projection, the refresh and `toast`, with the rules and sort
    // that lost their column named.
    QFuture<void> showRestored(SheetDataStore::Restored restored, std::string toast);
    // The names, among `before`, of the columns that `dropped` named, joined by commas.
    static std::string droppedViewNames(const SheetDroppedView& dropped, const std::vector<SheetColumnSchema>& before);
    // `toast`, followed by the names of the columns whose rules and sort `dropped` holds, when there are any.
    std::string withDroppedView(std::string toast, const SheetDroppedView& dropped,
                                const std::vector<SheetColumnSchema>& before) const;
    // The view state a new, pasted, opened or closed document starts from, in a new session.
    void resetForNewDocument(bool resetWorkspaceAndQuery);
    // Applies a document read for open or paste `request`, asked for at the store's `requestedVersion`: when the
    // sheet was edited since and is dirty, the unsaved-edits question is asked again first.
    QFuture<void> applyReadDocument(std::uint64_t request, std::uint64_t requestedVersion,
                                    std::function<QFuture<void>()> apply);
    void deriveDefaultAnalysis();
    void requestStudio();
    void runQueryFromOutside(std::string query);
    bool zuvaAlmanacInstalled() const;
    // Sends nothing when the session is gone or has no profiles.
    QFuture<void> sendInsightsRequest(const Session& session, const std::shared_ptr<ZuvaCancellationToken>& request);
    bool mustAskAboutUnsavedEdits() const;
    // Called first by each action that closes or replaces the document: none when it may go on; else the
    // future of `retry`, which runs again, let through, once the user answered.
    std::optional<QFuture<void>> askBeforeReplacing(std::function<QFuture<void>()> retry);
    // Runs (or, with `proceed` false, drops) every action waiting for the unsaved-edits answer.
    void settleUnsavedEdits(bool proceed);

    // Owned services.
    SheetDataStore store_;
    TabularFileReader reader_;
    SheetSQLEngine sqlEngine_;
    std::shared_ptr<SheetAIAssistant> aiService_;
    std::shared_ptr<ZuvaAppLogger> logger_;
    std::shared_ptr<SheetStudioPlatform> platform_;

    // State. A group of pieces that belong together is a type of its own, which states its rules.
    // The way back from the workers to the controller (SheetResultGate): closed at quit, and at the latest as the
    // controller is destroyed, before any member below goes.
    std::shared_ptr<SheetResultGate> results_ = std::make_shared<SheetResultGate>(this);
    // The language the controller's own texts are written in.
    ZuvaLanguage language_;
    // The settings and the bookkeeping of their failed writes.
    SheetStudioSettings settings_{results_, logger_, [this] { tellSettingsNotSaved(); }};
    // The workspace shown: the grid, the query editor, the pivot, or profiling and cleaning.
    SheetWorkspaceMode workspaceMode_ = SheetWorkspaceMode::grid;
    // What the views show of the store, as of the last syncStateFromStore().
    SheetShownDocument shown_;
    // The open or paste in flight: loading, its read and its progress, and the newest request.
    SheetOpenInFlight open_{{[this] { emit loadingChanged(); }, [this] { emit loadProgressChanged(); }}};
    // The regex replacement's inputs (the column it looks at is the document's, in the session).
    std::string regexPattern_;
    std::string regexReplacement_;
    SheetQueryEditor query_{.text = std::string(defaultSQLText)};
    QTimer giveBack_;  // the pause giveBackOnceIdle() waits for
    // The session whose summary waits for counted work to end; a document replaced meanwhile is not kept for it.
    std::weak_ptr<SheetDocumentSession> quickStatsWaiting_;
    // The question typed for the assistant to answer with a query.
    std::string aiPromptText_;
    // Whether the settings sheet is open.
    bool showSettingsSheet_ = false;
    // The export sheet and what was chosen in it.
    SheetExportChoices export_;
    // The exports being written, which a quit waits for.
    SheetExportsWriting exportsWriting_;
    // The collator's tables made ahead by the process's first open (see doOpenDocument), waited for at the end.
    QFuture<void> collationPrepared_;
    SheetToast toast_{[this] { emit toastChanged(); }};
    // Cancelled at quit: every piece of work on a document looks at it. The assistant's request running, which has a
    // token of its own, is cancelled with it.
    std::shared_ptr<ZuvaCancellationToken> quitting_ = ZuvaCancellationToken::make();
    // How long a query may run before it is stopped.
    std::chrono::milliseconds queryTimeLimit_ = defaultQueryTimeLimit;
    // The open document's session (see SheetDocumentSession), replaced whole with the document.
    Session session_ = std::make_shared<SheetDocumentSession>(1);
    std::size_t workInFlight_ = 0;  // the projection runner's
    SheetStudioWork studioWork_;
    // Computes the projection off the GUI thread (a child of the controller).
    SheetProjectionRunner* runner_;
    // Writes this app's live tile for the suite off the GUI thread, the newest tile last.
    SheetLatestWriter liveTileWriter_;
    // The recent files: the list shown, its stored form and its writes.
    SheetRecentFiles recentFiles_{
        results_,
        logger_,
        {[this] { emit recentFilesChanged(); },
         [this](const std::string& reason) { settings_.notSaved(SheetStudioSettings::unreadCause, reason); }}};
    // The question asked before unsaved edits would be lost, and the actions waiting for its answer.
    SheetUnsavedEditsQuestion edits_;
    // Shows saved files in the file manager and hands exports on to the sibling app, either of which may wait on the
    // session bus: a thread of its own, so that it never waits behind the sheet's work, and waited for as the
    // controller goes (first, as declared last).
    QThreadPool revealing_;
    // Saves, removes and looks up the AI key in the keyring, a call on the session bus that may wait for the user to
    // unlock it: a thread of its own, for the same reasons, the calls in the order asked; not waited for as the
    // controller goes.
    SheetKeyringCalls keyring_;
};

}  // namespace zuva
