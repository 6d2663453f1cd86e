#pragma once
// Every user action the studio controller takes, from a button, a menu, a shortcut, the tray, a link or a
// sibling's command, as one value, with the rule each one follows when work it conflicts with runs for the open
// document. SheetStudioViewModel::perform() is the one way in: it stores the text left in an open cell editor,
// then applies the command's rule (below), then runs the command. No action reaches the store or reloads the
// grid by another road.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/controller/SheetDocumentSession.h"
#include "core/export/SheetExportFormat.h"
#include "core/model/LoadedSheetPayload.h"
#include "core/model/SheetColumnId.h"
#include "core/model/SheetDelimiterKind.h"
#include "core/model/SheetEncodingKind.h"
#include "core/read/SheetReadProgress.h"
#include "core/studio/SheetWorkspaceMode.h"

namespace zuva {

// What each one does, and what its future (perform()'s) waits for.
enum class SheetStudioCommandKind : std::uint8_t {
    // The document. The newest request wins: a later open, paste, blank sheet or link supersedes an open or paste
    // still reading, whose result is then dropped. When the sheet was edited while an open or paste read and is
    // dirty, the unsaved-edits question is asked again before the document read replaces it.
    newBlankSheet,
    openFile,
    // A document read elsewhere, taken in as an opened file's through the same read path; no recent list.
    openDocument,
    openFilePanel,
    // Parses the clipboard's table on a worker; finishes once it is shown (or refused, or superseded).
    pasteTable,
    reloadWithDialect,
    // Closing also stops an open or paste still reading.
    closeSheet,
    // Stops the open or paste still reading (the loading card's Cancel): its reader stops at its next block, and
    // the document shown before stays. Not an error: nothing is shown.
    cancelOpen,
    // Saves the visible rows (every row, when exportsWholeSheet()) through the save dialog, or, for the hand-over,
    // writes them as an SQLite file into the private exports folder and hands it to ZuvaAlmanac. The dialog starts
    // in the folder of the last save (else the documents folder) and never proposes the document's own file. The
    // write runs off the GUI thread, for the document it was asked for, with the rows shown at the request (a sort
    // or search still computed then included; what changes after it, not): if that one is replaced or closed
    // meanwhile (while the dialog is open too), nothing is written, a toast says so, and what waited for the
    // question's export does not go on. One export at a time.
    exportView,
    exportAndHandOver,
    // Undo, redo and a promotion finish once the new projection is shown.
    undo,
    redo,
    // The user's Quit: asks about unsaved edits first, then waits for every export still being written, which a
    // toast names, so that the file asked for is there. Finishes once the studio may end; cancelled when the user
    // chose Cancel, or when an export it waited for wrote no file (its error shows, and the studio stays).
    quit,
    // The grid. The search text (shown at once) and the sort: the new projection is computed off the GUI thread
    // (SheetProjectionRunner). A sort goes no sort -> ascending -> descending -> no sort on one column. These and
    // the filter commands finish once the new projection is shown.
    search,
    toggleSort,
    clearSort,
    // Stops a sort or a search still computed; the sort and the search field go back to the store's.
    cancelProjection,
    editCell,
    addRow,
    addColumn,
    deleteSelectedRow,
    addFilterRule,
    removeFilterRule,
    clearAllFilters,
    // Analysis and cleaning. One cleaning step at a time; a step asked for while one runs is refused with a
    // toast. An edit made while a step runs wins: the step's result is then refused with an error toast.
    computePivot,
    profileColumns,
    trimWhitespace,
    deduplicate,
    dropEmptyRows,
    regexReplace,
    repairTurkishMojibake,
    // Queries and the assistant.
    runQuery,
    // The user's Cancel of the running query; it never waits for anything. With no query running (it ended just
    // before the click landed), a toast says so.
    cancelQuery,
    promoteQueryResult,
    askAIToWriteSQL,
    askAIForInsights,
    // The user's Cancel of the assistant's request (the busy card's): the request stops where it is and its
    // answer, should one come, is not shown. It never waits for anything. With no request running, a toast says so.
    cancelAIRequest,
    // The settings. The user's own key for the settings' AI provider in the system keyring: saved with the host
    // of the configured endpoint, or removed. The keyring is reached off the GUI thread; a toast tells the outcome
    // (the keyring's reason, as an error, when it failed) and apiKeyStored follows it. The future finishes once
    // the outcome is told. One at a time: another asked for meanwhile is refused with a toast.
    saveAPIKey,
    clearAPIKey,
    // Asks the keyring, off the GUI thread, whether a key is stored for the settings' provider; apiKeyHostFound
    // tells the answer, unless a newer question was asked or the provider changed meanwhile.
    findSavedAPIKey,
    // What the user shows and picks: the workspace, the settings and export sheets (closing the export sheet
    // without a save drops what waited for its export; the edits stay), the pivot's columns (refused unless both
    // are shown), the export sheet's format and encoding, the filter rule's column and operator, and the columns
    // the regex replacement and the deduplication look at (none: every column). A column not shown is refused.
    showWorkspace,
    showSettingsSheet,
    showExportSheet,
    choosePivot,
    chooseExportFormat,
    chooseExportEncoding,
    chooseFilterColumn,
    chooseFilterOperator,
    chooseRegexColumn,
    chooseDedupeColumn,
    // A message of a view's own in the toast, as news or as an error.
    tell,
    tellError,
};

// What a command meets when work of its kind already runs for the document.
enum class SheetStudioCommandConflict : std::uint8_t {
    none,      // nothing it could meet: it runs
    joins,     // the same work for the same rows already runs: the command waits for it (pivot, profiles)
    export_,   // refused with a message while an export of the document is written
    cleaning,  // refused with a message while a cleaning step runs
    query,     // refused with a message while a query runs
    keyring,   // refused with a message while the AI key is saved or removed
    assistant  // refused with a message while a request to the assistant runs, or the AI key is saved or removed
};

// Work the studio runs for no document: it goes on across a change of document.
struct SheetStudioWork {
    // While the keyring saves or removes the AI key: one such request at a time.
    bool isStoringAPIKey = false;
    // Counts the questions to the keyring whether a key is stored: only the newest one's answer is shown.
    std::uint64_t savedKeyLookUps = 0;
};

constexpr SheetStudioCommandConflict conflictOf(SheetStudioCommandKind kind) {
    using K = SheetStudioCommandKind;
    using C = SheetStudioCommandConflict;
    switch (kind) {
        case K::exportView:
        case K::exportAndHandOver: return C::export_;
        case K::trimWhitespace:
        case K::deduplicate:
        case K::dropEmptyRows:
        case K::regexReplace:
        case K::repairTurkishMojibake: return C::cleaning;
        case K::runQuery:
        case K::promoteQueryResult: return C::query;
        case K::askAIToWriteSQL:
        case K::askAIForInsights: return C::assistant;
        case K::computePivot:
        case K::profileColumns: return C::joins;
        case K::saveAPIKey:
        case K::clearAPIKey: return C::keyring;
        default: return C::none;
    }
}

// What refuses a command of each conflict: the flag raised while that work runs (the session's, or the studio's for
// work of no document), and what the user is told, in English and Turkish. A conflict without a flag refuses nothing.
struct SheetStudioCommandRefusal {
    bool SheetDocumentSession::*busy = nullptr;
    std::string_view en{};
    std::string_view tr{};
    bool SheetStudioWork::*studioBusy = nullptr;
};

constexpr SheetStudioCommandRefusal refusalOf(SheetStudioCommandConflict conflict) {
    using C = SheetStudioCommandConflict;
    using S = SheetDocumentSession;
    switch (conflict) {
        case C::none:
        case C::joins: return {};
        case C::export_:
            return {&S::isExporting, "Another export is still being written; try again once it is done.",
                    "Başka bir dışa aktarma hâlâ yazılıyor; bittiğinde yeniden deneyin."};
        case C::cleaning:
            return {&S::isCleaning, "A cleaning step is still running; try again once it is done.",
                    "Bir temizleme adımı hâlâ sürüyor; bittiğinde yeniden deneyin."};
        case C::query:
            return {&S::isRunningSQL, "A query is still running; try again once it is done.",
                    "Bir sorgu hâlâ çalışıyor; bittiğinde yeniden deneyin."};
        case C::assistant:
            return {&S::isRunningAI, "The assistant is still answering; try again once it is done.",
                    "Asistan hâlâ yanıtlıyor; bittiğinde yeniden deneyin."};
        case C::keyring:
            return {nullptr, "The API key is still being saved or removed; try again once it is done.",
                    "API anahtarı hâlâ kaydediliyor ya da siliniyor; bittiğinde yeniden deneyin.",
                    &SheetStudioWork::isStoringAPIKey};
    }
    return {};
}

struct SheetStudioCommand {
    SheetStudioCommandKind kind;
    // removeFilterRule: the rule's identifier.
    std::string ruleID{};
    // search: the text searched for. editCell: the cell's new text. saveAPIKey: the key. tell, tellError: the
    // message.
    std::string text{};
    // toggleSort: the column, by the identity the header clicked showed. chooseFilterColumn, chooseRegexColumn,
    // chooseDedupeColumn: the column.
    SheetColumnId columnId{};
    // chooseFilterOperator: the operator.
    SheetFilterOperator filterOperator{};
    // showWorkspace: the workspace. showSettingsSheet, showExportSheet: shown or closed. choosePivot: the columns.
    // chooseExportFormat: the format (chooseExportEncoding: the encoding, below).
    SheetWorkspaceMode workspaceMode{};
    bool show = false;
    SheetPivotChoice pivotChoice{};
    SheetExportFormat exportFormat{};
    // editCell: the visible row and the column identifier.
    int column = 0;
    int row = 0;
    // openFile: the file. openFile and reloadWithDialect: the dialect chosen (none: the detected one, for a
    // reload the document's own). chooseExportEncoding: the encoding (none: nothing changes).
    std::filesystem::path file{};
    std::optional<SheetEncodingKind> encoding{};
    std::optional<SheetDelimiterKind> delimiter{};
    std::optional<std::string> sheetName{};
    // openDocument: a document taken in as an opened file's: `document`, read elsewhere, or what `read` gives. `read`
    // runs on a worker as a file's read does: it tells the progress it is handed how far it is and looks there whether
    // it was stopped (the loading card's Cancel, a later open, a quit). `file`, when not empty, is the file it reads:
    // named while it runs and put first in the recent files once it is shown.
    std::shared_ptr<const LoadedSheetPayload> document{};
    std::function<LoadedSheetPayload(SheetReadProgress& progress)> read{};
};

// The commands that carry more than their kind, built as the views and links give them.
namespace studioCommand {

// The file, and the dialect chosen (none: the detected one).
inline SheetStudioCommand openFile(std::filesystem::path file, std::optional<SheetEncodingKind> encoding = std::nullopt,
                                   std::optional<SheetDelimiterKind> delimiter = std::nullopt,
                                   std::optional<std::string> sheetName = std::nullopt) {
    return {.kind = SheetStudioCommandKind::openFile,
            .file = std::move(file),
            .encoding = encoding,
            .delimiter = delimiter,
            .sheetName = std::move(sheetName)};
}
// A document read elsewhere (the gallery's sample sheets), taken in as an opened file's; it goes into no recent list.
inline SheetStudioCommand openDocument(LoadedSheetPayload document) {
    return {.kind = SheetStudioCommandKind::openDocument,
            .document = std::make_shared<const LoadedSheetPayload>(std::move(document))};
}
// The dialect chosen (none: the document's own).
inline SheetStudioCommand reloadWithDialect(std::optional<SheetEncodingKind> encoding = std::nullopt,
                                            std::optional<SheetDelimiterKind> delimiter = std::nullopt,
                                            std::optional<std::string> sheetName = std::nullopt) {
    return {.kind = SheetStudioCommandKind::reloadWithDialect,
            .encoding = encoding,
            .delimiter = delimiter,
            .sheetName = std::move(sheetName)};
}
inline SheetStudioCommand search(std::string text) {
    return {.kind = SheetStudioCommandKind::search, .text = std::move(text)};
}
inline SheetStudioCommand toggleSort(SheetColumnId column) {
    return {.kind = SheetStudioCommandKind::toggleSort, .columnId = column};
}
// The new text of a cell (its visible row, its column identifier), as the grid hands on a closed editor's.
inline SheetStudioCommand editCell(int row, int column, std::string text) {
    return {.kind = SheetStudioCommandKind::editCell, .text = std::move(text), .column = column, .row = row};
}
inline SheetStudioCommand removeFilterRule(std::string ruleID) {
    return {.kind = SheetStudioCommandKind::removeFilterRule, .ruleID = std::move(ruleID)};
}
// The visible rows through the save dialog, or, with `handOver`, to the sibling app.
inline SheetStudioCommand exportView(bool handOver = false) {
    return {handOver ? SheetStudioCommandKind::exportAndHandOver : SheetStudioCommandKind::exportView};
}
inline SheetStudioCommand showWorkspace(SheetWorkspaceMode mode) {
    return {.kind = SheetStudioCommandKind::showWorkspace, .workspaceMode = mode};
}
inline SheetStudioCommand showSettingsSheet(bool show) {
    return {.kind = SheetStudioCommandKind::showSettingsSheet, .show = show};
}
inline SheetStudioCommand showExportSheet(bool show) {
    return {.kind = SheetStudioCommandKind::showExportSheet, .show = show};
}
inline SheetStudioCommand choosePivot(SheetPivotChoice choice) {
    return {.kind = SheetStudioCommandKind::choosePivot, .pivotChoice = choice};
}
inline SheetStudioCommand chooseExportFormat(SheetExportFormat format) {
    return {.kind = SheetStudioCommandKind::chooseExportFormat, .exportFormat = format};
}
inline SheetStudioCommand chooseExportEncoding(SheetEncodingKind encoding) {
    return {.kind = SheetStudioCommandKind::chooseExportEncoding, .encoding = encoding};
}
inline SheetStudioCommand chooseFilterColumn(SheetColumnId column) {
    return {.kind = SheetStudioCommandKind::chooseFilterColumn, .columnId = column};
}
inline SheetStudioCommand chooseFilterOperator(SheetFilterOperator op) {
    return {.kind = SheetStudioCommandKind::chooseFilterOperator, .filterOperator = op};
}
inline SheetStudioCommand chooseRegexColumn(SheetColumnId column) {
    return {.kind = SheetStudioCommandKind::chooseRegexColumn, .columnId = column};
}
inline SheetStudioCommand chooseDedupeColumn(SheetColumnId column) {
    return {.kind = SheetStudioCommandKind::chooseDedupeColumn, .columnId = column};
}
inline SheetStudioCommand saveAPIKey(std::string key) {
    return {.kind = SheetStudioCommandKind::saveAPIKey, .text = std::move(key)};
}

}  // namespace studioCommand

}  // namespace zuva
