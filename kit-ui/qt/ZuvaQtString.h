#pragma once
// The one crossing between the kit's UTF-8 std::string and Qt's QString. Invalid UTF-8 becomes U+FFFD.
#include <QString>
#include <string>
#include <string_view>

namespace zuva {

inline QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string toUTF8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace zuva
