#include "app/launch/ZuvaTableLaunchRoute.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "kit-ui/qt/ZuvaQtString.h"

namespace zuva {

namespace {

std::filesystem::path localPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

std::optional<std::filesystem::path> ZuvaTableLaunchRoute::localFile(const QUrl& url) {
    if (!url.isLocalFile()) return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0) return std::nullopt;
    QUrl onThisMachine(url);
    onThisMachine.setHost(QString());
    const QString path = onThisMachine.toLocalFile();
    // A relative path would be read from wherever the program was started; a NUL would end the name early.
    if (!QDir::isAbsolutePath(path) || path.contains(QChar(0))) return std::nullopt;
    return localPath(path);
}

std::optional<ZuvaTableLaunchRoute> ZuvaTableLaunchRoute::route(const QString& argument, const QString& workingFolder) {
    if (argument.isEmpty() || argument.contains(QChar(0)) || workingFolder.contains(QChar(0))) return std::nullopt;
    const QString absolute = QDir(workingFolder).absoluteFilePath(argument);
    if (QFileInfo(absolute).isFile()) return ZuvaTableLaunchRoute{localPath(QDir::cleanPath(absolute))};

    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (!scheme.match(argument).hasMatch()) return ZuvaTableLaunchRoute{localPath(QDir::cleanPath(absolute))};
    if (argument.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
        if (auto file = localFile(QUrl(argument))) return ZuvaTableLaunchRoute{std::move(*file)};
        return std::nullopt;
    }
    if (auto command = SheetURLCommand::parse(toUTF8(argument))) return ZuvaTableLaunchRoute{std::move(*command)};
    return std::nullopt;
}

std::vector<ZuvaTableLaunchRoute> ZuvaTableLaunchRoute::routeAll(const QStringList& arguments,
                                                                 const QString& workingFolder) {
    std::vector<ZuvaTableLaunchRoute> routes;
    for (const QString& argument : arguments) {
        if (auto routed = route(argument, workingFolder)) routes.push_back(std::move(*routed));
    }
    return routes;
}

}  // namespace zuva
