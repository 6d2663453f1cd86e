#include "app/ui/drop/SheetFileDrop.h"

#include <QMimeData>
#include <QUrl>

#include "app/controller/SheetStudioViewModel.h"
#include "app/launch/ZuvaTableLaunchRoute.h"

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
    for (const auto& file : files) viewModel.perform(studioCommand::openFile(file));
    return !files.empty();
}

}  // namespace zuva::SheetFileDrop
