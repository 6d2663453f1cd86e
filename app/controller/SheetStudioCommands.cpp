// The studio controller's handling of zuvatable:// links and suite commands.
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

void SheetStudioViewModel::requestStudio() {
    if (onOpenStudioRequested) onOpenStudioRequested();
}

void SheetStudioViewModel::runQueryFromOutside(std::string query) {
    // The query runs as sent; the engine refuses what would touch files. While another query runs, the text
    // stays in the editor unrun.
    setSQLText(std::move(query));
    setWorkspaceMode(SheetWorkspaceMode::sql);
    runSQLQuery();
}

void SheetStudioViewModel::handleURLCommand(const SheetURLCommand& command) {
    requireGUIThread();
    requestStudio();
    if (const auto* open = std::get_if<SheetURLCommand::OpenFile>(&command.value))
        openFile(filePath(open->path));
    else if (const auto* sql = std::get_if<SheetURLCommand::RunSQL>(&command.value))
        runQueryFromOutside(sql->query);
    else
        createNewBlankSheet();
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
            if (envelope.payload && !envelope.payload->empty()) openFile(filePath(*envelope.payload));
            return;
        default: return;  // not for the studio: no window either
    }
}

}  // namespace zuva
