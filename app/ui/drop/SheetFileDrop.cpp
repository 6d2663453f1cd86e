#include "app/ui/drop/SheetFileDrop.h"

#include <QMimeData>
#include <QUrl>

#include "app/controller/SheetStudioViewModel.h"
#include "app/launch/ZuvaTableLaunchRoute.h"
#include "kit/text/ZuvaText.h"

namespace zuva::SheetFileDrop {

std::optional<std::filesystem::path> localFile(const QUrl& url) {
    return ZuvaTableLaunchRoute::localFile(url);
}

std::vector<std::filesystem::path> localFiles(const QMimeData* data) {
    std::vector<std::filesystem::path> files;
    if (data == nullptr || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (auto file = localFile(url)) files.push_back(std::move(*file));
    }
    return files;
}

bool carriesLocalFile(const QMimeData* data) {
    return !localFiles(data).empty();
}

bool openDroppedFiles(SheetStudioViewModel& viewModel, const QMimeData* data) {
    const auto files = localFiles(data);
    if (files.empty()) return false;
    // Each open replaces the document, so only the last file's would stay: it alone is opened.
    const std::filesystem::path& last = files.back();
    const std::uint64_t before = viewModel.session().document;
    QFuture<void> opened = viewModel.perform(studioCommand::openFile(last));
    if (files.size() == 1) return true;
    std::string others;
    for (std::size_t i = 0; i + 1 < files.size(); ++i) {
        // A folder's path ends in a slash, after which its name is empty.
        const std::filesystem::path& file = files[i].has_filename() ? files[i] : files[i].parent_path();
        others += (others.empty() ? "" : ", ") + file.filename().string();
    }
    // Said once the file shows: its own toast would hide a word said sooner.
    // Only when the file became the document: a failed open of the file already shown leaves it, unopened.
    (void)opened.then(&viewModel, [&viewModel, last, others, before] {
        if (viewModel.session().document == before || viewModel.shown().metadata.sourceURL != last) return;
        const std::string name = last.filename().string();
        (void)viewModel.perform(
            {.kind = SheetStudioCommandKind::tell,
             .text = zuvaText("Only " + name + " was opened: one file opens at a time. Not opened: " + others + ".",
                              "Yalnızca " + name + " açıldı: aynı anda tek dosya açılır. Açılmayanlar: " + others + ".",
                              {}, viewModel.language())});
    });
    return true;
}

}  // namespace zuva::SheetFileDrop
