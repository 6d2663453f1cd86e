#include "app/launch/ZuvaTableLaunchRoute.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "kit-ui/qt/ZuvaQtString.h"

namespace zuva {

namespace {

std::filesystem::path localPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

std::optional<ZuvaTableLaunchRoute> ZuvaTableLaunchRoute::route(const QString& argument, const QString& workingFolder) {
    if (argument.isEmpty()) return std::nullopt;
    const QString absolute = QDir(workingFolder).absoluteFilePath(argument);
    if (QFileInfo(absolute).isFile()) return ZuvaTableLaunchRoute{localPath(QDir::cleanPath(absolute))};

    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (!scheme.match(argument).hasMatch()) return ZuvaTableLaunchRoute{localPath(QDir::cleanPath(absolute))};
    const QUrl url(argument);
    if (url.isLocalFile()) return ZuvaTableLaunchRoute{localPath(url.toLocalFile())};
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
