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

#include "app/controller/SheetDocumentSession.h"
#include "core/model/LoadedSheetPayload.h"
#include "core/model/SheetColumnId.h"
#include "core/model/SheetDelimiterKind.h"
#include "core/model/SheetEncodingKind.h"
#include "core/read/SheetReadProgress.h"

namespace zuva {

enum class SheetStudioCommandKind : std::uint8_t {
    // The document.
    newBlankSheet,
    openFile,
    openDocument,
    openFilePanel,
    pasteTable,
    reloadWithDialect,
    closeSheet,
    cancelOpen,
    exportView,
    exportAndHandOver,
    undo,
    redo,
    quit,
    // The grid.
    search,
    toggleSort,
    clearSort,
    cancelProjection,
    editCell,
    addRow,
    addColumn,
    deleteSelectedRow,
    addFilterRule,
    removeFilterRule,
    clearAllFilters,
    // Analysis and cleaning.
    computePivot,
    profileColumns,
    trimWhitespace,
    deduplicate,
    dropEmptyRows,
    regexReplace,
    repairTurkishMojibake,
    // Queries and the assistant.
    runQuery,
    cancelQuery,
    promoteQueryResult,
    askAIToWriteSQL,
    askAIForInsights,
    cancelAIRequest,
    // The settings.
    saveAPIKey,
    clearAPIKey,
    findSavedAPIKey,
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
    assistant  // refused with a message while a request to the assistant runs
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
    // toggleSort: the column, by the identity the header clicked showed.
    SheetColumnId columnId{};
    // editCell: the visible row and the column identifier.
    int column = 0;
    int row = 0;
    // openFile: the file. openFile and reloadWithDialect: the dialect chosen (none: the detected one, for a
    // reload the document's own).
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

}  // namespace zuva
