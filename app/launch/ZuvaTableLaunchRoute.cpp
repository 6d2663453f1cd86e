#include "app/launch/ZuvaTableLaunchRoute.h"

#include <QByteArray>
#include <QString>

namespace zuva {

namespace {

// Whether the text starts with a URL scheme and its colon.
bool startsWithScheme(std::string_view text) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (text.empty() || !letter(text.front())) return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':') return true;
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '.' && c != '-') return false;
    }
    return false;
}

bool startsWithFileScheme(std::string_view text) {
    if (text.size() < 5 || text[4] != ':') return false;
    for (std::size_t i = 0; i < 4; ++i)
        if ((text[i] | 0x20) != "file"[i]) return false;
    return true;
}

}  // namespace

std::optional<std::filesystem::path> ZuvaTableLaunchRoute::localFile(const QUrl& url) {
    if (!url.isLocalFile()) return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0) return std::nullopt;
    // Decoded to bytes by hand: Qt's decoding to text would replace bytes that are not UTF-8.
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // A relative path would be read from wherever the program was started; a NUL would end the name early.
    if (!path.startsWith('/') || path.contains('\0')) return std::nullopt;
    return std::filesystem::path(path.toStdString());
}

std::optional<ZuvaTableLaunchRoute> ZuvaTableLaunchRoute::route(std::string_view argument,
                                                                std::string_view workingFolder) {
    if (argument.empty() || argument.find('\0') != std::string_view::npos ||
        workingFolder.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::path(workingFolder) / argument;
    if (absolute.is_relative()) absolute = std::filesystem::absolute(absolute, error);
    absolute = absolute.lexically_normal();
    if (std::filesystem::is_regular_file(absolute, error)) return ZuvaTableLaunchRoute{absolute};

    if (!startsWithScheme(argument)) return ZuvaTableLaunchRoute{absolute};
    if (startsWithFileScheme(argument)) {
        const QUrl url(QString::fromUtf8(argument.data(), static_cast<qsizetype>(argument.size())));
        if (auto file = localFile(url)) return ZuvaTableLaunchRoute{std::move(*file)};
        return std::nullopt;
    }
    if (auto command = SheetURLCommand::parse(argument)) return ZuvaTableLaunchRoute{std::move(*command)};
    return std::nullopt;
}

std::vector<ZuvaTableLaunchRoute> ZuvaTableLaunchRoute::routeAll(const std::vector<std::string>& arguments,
                                                                 std::string_view workingFolder) {
    std::vector<ZuvaTableLaunchRoute> routes;
    for (const std::string& argument : arguments) {
        if (auto routed = route(argument, workingFolder)) routes.push_back(std::move(*routed));
    }
    return routes;
}

}  // namespace zuva
