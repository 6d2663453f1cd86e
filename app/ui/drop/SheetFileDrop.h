#pragma once
// Files dropped on the studio window. A drag is taken when it carries at least one local file; dropping it opens
// the last local file in list order through the controller, with the format, encoding and delimiter detected as
// for any opened file: each open would replace the document, and the last would stay. Once it shows, a toast names
// the other files, which were not opened. Other links and plain text are skipped. Folders and unknown types are
// handed on like any file: the reader decides.
#include <filesystem>
#include <optional>
#include <vector>

class QMimeData;
class QUrl;

namespace zuva {

class SheetStudioViewModel;

namespace SheetFileDrop {

// The file a URL names on this machine, by the rule of start-up arguments (`ZuvaTableLaunchRoute::localFile`).
std::optional<std::filesystem::path> localFile(const QUrl& url);
// The local files the data carries, in its order.
std::vector<std::filesystem::path> localFiles(const QMimeData* data);
bool carriesLocalFile(const QMimeData* data);
// Starts the open of the last local file; false, opening nothing, when the data carries none.
bool openDroppedFiles(SheetStudioViewModel& viewModel, const QMimeData* data);

}  // namespace SheetFileDrop
}  // namespace zuva
