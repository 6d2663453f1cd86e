// The studio controller's one command path, and the zuvatable:// links and suite commands that enter it.
#include "app/controller/SheetProjectionRunner.h"
#include "app/controller/SheetStudioViewModel.h"

namespace zuva {
namespace {

// A path from another program, as a file-system path; a relative one is taken from the current folder.
std::filesystem::path filePath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? std::filesystem::path(path) : absolute;
}

}  // namespace

QFuture<void> SheetStudioViewModel::perform(const SheetStudioCommand& command) {
    requireGUIThread();
    return runSaying([&] {
        // Text typed into a cell and not yet confirmed is part of the sheet the command acts on. A click's press
        // closes the editor, but its text may still be on its way when the release lands in the same turn. An
        // editor that cannot hand it on fails the command.
        commitOpenEdits();
        const SheetStudioCommandConflict conflict = conflictOf(command.kind);
        auto refused = refusal(conflict);
        // A request to the assistant reads the AI key on a worker of its own: it would overtake a save or removal
        // of the key still waiting at the keyring, and send the old key.
        if (!refused && conflict == SheetStudioCommandConflict::assistant)
            refused = refusal(SheetStudioCommandConflict::keyring);
        if (refused) {
            showToast(*refused, true);
            return QtFuture::makeReadyFuture();
        }
        return run(command);
    });
}

QFuture<void> SheetStudioViewModel::runSaying(const std::function<QFuture<void>()>& body) {
    // A command body that fails says so and leaves the studio running: an exception out of an event handler
    // would end it, and the unsaved edits with it.
    try {
        return body();
    } catch (const std::exception& error) {
        logger_->log(ZuvaLogLevel::error, "command", std::string("A command failed: ") + error.what());
        const std::string failure = error.what();
        showToast(text("The work stopped with an error: " + failure, "İşlem bir hatayla durdu: " + failure), true);
        return QtFuture::makeReadyFuture();
    }
}

std::optional<std::string> SheetStudioViewModel::refusal(SheetStudioCommandConflict conflict) const {
    const SheetStudioCommandRefusal rule = refusalOf(conflict);
    const bool busy = (rule.busy && (*session_).*rule.busy) || (rule.studioBusy && studioWork_.*rule.studioBusy);
    if (!busy) return std::nullopt;
    return text(rule.en, rule.tr);
}

QFuture<void> SheetStudioViewModel::run(const SheetStudioCommand& command) {
    using K = SheetStudioCommandKind;
    switch (command.kind) {
        case K::newBlankSheet: doCreateNewBlankSheet(); return QtFuture::makeReadyFuture();
        case K::openFile: return doOpenFile(command.file, command.encoding, command.delimiter, command.sheetName);
        case K::openDocument: return doOpenDocument(command);
        case K::openFilePanel: return doPresentOpenFilePanel();
        case K::pasteTable: return doPasteTable();
        case K::reloadWithDialect: return doReloadWithDialect(command.encoding, command.delimiter, command.sheetName);
        case K::closeSheet: doCloseActiveDocument(); return QtFuture::makeReadyFuture();
        case K::cancelOpen: doCancelOpen(); return QtFuture::makeReadyFuture();
        case K::exportView: return doExportActiveView(false);
        case K::exportAndHandOver: return doExportActiveView(true);
        case K::undo: return doUndoEdit();
        case K::redo: return doRedoEdit();
        case K::quit: return doPrepareToQuit();
        case K::search: return runner_->setSearchText(command.text);
        case K::toggleSort: return runner_->toggleSort(command.columnId);
        case K::clearSort: return runner_->clearSort();
        case K::cancelProjection:
            // A Cancel that lands once the sort or search has been shown says so; a second click while the first
            // stops it needs no word.
            if (runner_->canCancel())
                runner_->cancel();
            else if (!runner_->isCancelling())
                tellNothingToCancel();
            return QtFuture::makeReadyFuture();
        case K::editCell: doEditCell(command.row, command.column, command.text); return QtFuture::makeReadyFuture();
        case K::addRow: return doAppendEmptyRow();
        case K::addColumn: return doAppendColumn();
        case K::deleteSelectedRow: return doDeleteSelectedRow();
        case K::addFilterRule: return doAddFilterRule();
        case K::removeFilterRule: return doRemoveFilterRule(command.ruleID);
        case K::clearAllFilters: return doClearAllFilters();
        case K::computePivot: return doComputePivot();
        case K::profileColumns: return doProfileColumns();
        case K::trimWhitespace: return doTrimWhitespace();
        case K::deduplicate: return doDeduplicate();
        case K::dropEmptyRows: return doDropEmptyRows();
        case K::regexReplace: return doRegexReplace();
        case K::repairTurkishMojibake: return doRepairTurkishMojibake();
        case K::runQuery: return doRunSQLQuery();
        case K::cancelQuery: doCancelSQLQuery(); return QtFuture::makeReadyFuture();
        case K::promoteQueryResult: return doPromoteSQLResult();
        case K::askAIToWriteSQL: return doAskAIToWriteSQL();
        case K::askAIForInsights: return doAskAIForInsights();
        case K::cancelAIRequest: doCancelAIRequest(); return QtFuture::makeReadyFuture();
        case K::saveAPIKey: return doStoreAPIKey(command.text);
        case K::clearAPIKey: return doStoreAPIKey(std::nullopt);
        case K::findSavedAPIKey: return doFindSavedAPIKey();
        case K::showWorkspace: setWorkspaceMode(command.workspaceMode); return QtFuture::makeReadyFuture();
        case K::showSettingsSheet: setShowSettingsSheet(command.show); return QtFuture::makeReadyFuture();
        case K::showExportSheet: setShowExportSheet(command.show); return QtFuture::makeReadyFuture();
        case K::choosePivot: setPivotChoice(command.pivotChoice); return QtFuture::makeReadyFuture();
        case K::chooseExportFormat: setExportFormat(command.exportFormat); return QtFuture::makeReadyFuture();
        case K::chooseExportEncoding:
            if (command.encoding) setExportEncoding(*command.encoding);
            return QtFuture::makeReadyFuture();
        case K::chooseFilterColumn: setNewFilterColumn(command.columnId); return QtFuture::makeReadyFuture();
        case K::chooseFilterOperator: setNewFilterOp(command.filterOperator); return QtFuture::makeReadyFuture();
        case K::chooseRegexColumn: setRegexColumn(command.columnId); return QtFuture::makeReadyFuture();
        case K::chooseDedupeColumn: setDedupeColumn(command.columnId); return QtFuture::makeReadyFuture();
        case K::tell:
        case K::tellError: showToast(command.text, command.kind == K::tellError); return QtFuture::makeReadyFuture();
    }
    return QtFuture::makeReadyFuture();
}

void SheetStudioViewModel::requestStudio() {
    if (onOpenStudioRequested) onOpenStudioRequested();
}

void SheetStudioViewModel::runQueryFromOutside(std::string query) {
    // The query runs as sent; the engine refuses what would touch files. While another query runs, the text
    // stays in the editor unrun.
    setSQLText(std::move(query));
    setWorkspaceMode(SheetWorkspaceMode::sql);
    perform({SheetStudioCommandKind::runQuery});
}

void SheetStudioViewModel::handleURLCommand(const SheetURLCommand& command) {
    requireGUIThread();
    requestStudio();
    if (const auto* open = std::get_if<SheetURLCommand::OpenFile>(&command.value))
        perform(studioCommand::openFile(filePath(open->path)));
    else if (const auto* sql = std::get_if<SheetURLCommand::RunSQL>(&command.value))
        runQueryFromOutside(sql->query);
    else
        perform({SheetStudioCommandKind::newBlankSheet});
}

void SheetStudioViewModel::handleSuiteCommand(const ZuvaSuiteCommandEnvelope& envelope) {
    requireGUIThread();
    switch (envelope.kind) {
        case ZuvaSuiteCommandKind::tableOpenDemo: requestStudio(); return;
        case ZuvaSuiteCommandKind::tableRunSQL:
            requestStudio();
            if (envelope.payload && !envelope.payload->empty()) runQueryFromOutside(*envelope.payload);  // untrimmed
            return;
        case ZuvaSuiteCommandKind::tableOpenFile:
            requestStudio();
            if (envelope.payload && !envelope.payload->empty())
                perform(studioCommand::openFile(filePath(*envelope.payload)));
            return;
        default: return;  // not for the studio: no window either
    }
}

}  // namespace zuva
