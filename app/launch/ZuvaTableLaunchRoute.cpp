#include "app/launch/ZuvaTableLaunchRoute.h"

#include <QString>

#include "app/launch/claim/ZuvaTableHandOverRequest.h"
#include "kit/platform/ZuvaURL.h"

namespace zuva {

namespace {

bool startsWithFileScheme(std::string_view text) {
    if (text.size() < 5 || text[4] != ':') return false;
    for (std::size_t i = 0; i < 4; ++i)
        if ((text[i] | 0x20) != "file"[i]) return false;
    return true;
}

// The file that a file URL, as text, names on this machine.
std::optional<std::filesystem::path> localFileOf(std::string_view text) {
    // Spaces and control bytes given raw are part of the name: escaped, as the URL rules want them.
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            escaped += '%';
            escaped += "0123456789ABCDEF"[byte >> 4];
            escaped += "0123456789ABCDEF"[byte & 0xF];
        } else {
            escaped += c;
        }
    }
    const std::optional<ZuvaURL> url = ZuvaURL::parse(escaped);
    if (!url || !url->isFileURL()) return std::nullopt;
    const QString host = QString::fromStdString(url->host);
    if (!host.isEmpty() && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0) return std::nullopt;
    // A relative path would be read from wherever the program was started; a NUL would end the name early.
    if (!url->path.starts_with('/') || url->path.find('\0') != std::string::npos) return std::nullopt;
    return std::filesystem::path(url->path);
}

}  // namespace

std::optional<std::filesystem::path> ZuvaTableLaunchRoute::localFile(const QUrl& url) {
    if (!url.isLocalFile()) return std::nullopt;
    return localFileOf(url.toString(QUrl::FullyEncoded).toStdString());
}

std::optional<ZuvaTableLaunchRoute> ZuvaTableLaunchRoute::route(std::string_view argument,
                                                                std::string_view workingFolder) {
    if (argument.empty() || argument.find('\0') != std::string_view::npos ||
        workingFolder.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::filesystem::path named(argument);
    // Without the sender's folder a relative name would be read from the studio's own.
    if (workingFolder.empty() && named.is_relative() && !ZuvaTableHandOverRequest::startsWithScheme(argument))
        return std::nullopt;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::path(workingFolder) / named;
    if (absolute.is_relative()) absolute = std::filesystem::absolute(absolute, error);
    absolute = absolute.lexically_normal();
    if (std::filesystem::is_regular_file(absolute, error)) return ZuvaTableLaunchRoute{absolute};

    if (!ZuvaTableHandOverRequest::startsWithScheme(argument)) return ZuvaTableLaunchRoute{absolute};
    // The URL's bytes as they are: a name that is not UTF-8 keeps them, raw or percent-encoded.
    if (startsWithFileScheme(argument)) {
        if (auto file = localFileOf(argument)) return ZuvaTableLaunchRoute{std::move(*file)};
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
