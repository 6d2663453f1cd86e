#pragma once
// Every user action the studio controller takes, from a button, a menu, a shortcut, the tray, a link or a
// sibling's command, as one value, with the rule each one follows when work it conflicts with runs for the open
// document. SheetStudioViewModel::perform() is the one way in: it stores the text left in an open cell editor,
// then applies the command's rule (below), then runs the command. No action reaches the store or reloads the
// grid by another road.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/model/SheetDelimiterKind.h"
#include "core/model/SheetEncodingKind.h"

namespace zuva {

enum class SheetStudioCommandKind : std::uint8_t {
    // The document.
    newBlankSheet,
    openFile,
    openFilePanel,
    pasteTable,
    reloadWithDialect,
    closeSheet,
    cancelOpen,
    exportView,
    exportAndHandOver,
    undo,
    redo,
    // The grid.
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
    promoteQueryResult,
    askAIToWriteSQL,
    askAIForInsights,
};

// What a command meets when work of its kind already runs for the document.
enum class SheetStudioCommandConflict : std::uint8_t {
    none,      // nothing it could meet: it runs
    joins,     // the same work for the same rows already runs: the command waits for it (pivot, profiles)
    export_,   // refused with a message while an export of the document is written
    cleaning,  // refused with a message while a cleaning step runs
    query,     // refused with a message while a query runs
    assistant  // refused with a message while a request to the assistant runs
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
        case K::runQuery: return C::query;
        case K::askAIToWriteSQL:
        case K::askAIForInsights: return C::assistant;
        case K::computePivot:
        case K::profileColumns: return C::joins;
        default: return C::none;
    }
}

struct SheetStudioCommand {
    SheetStudioCommandKind kind;
    // removeFilterRule: the rule's identifier.
    std::string ruleID{};
    // openFile: the file. openFile and reloadWithDialect: the dialect chosen (none: the detected one, for a
    // reload the document's own).
    std::filesystem::path file{};
    std::optional<SheetEncodingKind> encoding{};
    std::optional<SheetDelimiterKind> delimiter{};
    std::optional<std::string> sheetName{};
};

}  // namespace zuva
