#include "app/ui/drop/SheetFileDrop.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "app/controller/SheetStudioViewModel.h"

namespace zuva::SheetFileDrop {

std::optional<std::filesystem::path> localFile(const QUrl& url) {
    if (!url.isLocalFile()) return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0) return std::nullopt;
    QUrl onThisMachine(url);
    onThisMachine.setHost(QString());
    const QString path = onThisMachine.toLocalFile();
    // A relative path would be read from wherever the program was started.
    if (!QDir::isAbsolutePath(path)) return std::nullopt;
    return std::filesystem::path(QFile::encodeName(path).toStdString());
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
    for (const auto& file : files) viewModel.openFile(file);
    return !files.empty();
}

}  // namespace zuva::SheetFileDrop
