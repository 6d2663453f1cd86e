/*
 * Turns clipboard contents into a single PNG attachment. PNG bytes pass through without being
 * decoded; otherwise anyImage looks for something decodable, which is then encoded as PNG. Each
 * step that finds or produces nothing ends in nullopt, so a caller gets a filled attachment or
 * none.
 */
#include "kit-ui/feedback/ZuvaFeedbackClipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <chrono>
#include <string>

#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaIdentifiers.h"

namespace zuva {
namespace {

constexpr auto pngType = "image/png";

// Tries the image Qt itself offers, then each image format in the order listed; the first that
// decodes wins, and a null image means none did.
QImage anyImage(const QMimeData& contents) {
    if (contents.hasImage()) {
        QImage image = qvariant_cast<QImage>(contents.imageData());
        if (!image.isNull()) return image;
    }
    // Image types the clipboard holds only as bytes (image/bmp, image/jpeg …).
    for (const QString& format : contents.formats()) {
        if (!format.startsWith("image/")) continue;
        QImage image = QImage::fromData(contents.data(format));
        if (!image.isNull()) return image;
    }
    return {};
}

}  // namespace

std::optional<ZuvaFeedbackScreenshot> ZuvaFeedbackClipboard::readScreenshotFromPasteboard() {
    return screenshot(QGuiApplication::clipboard()->mimeData());
}

std::optional<ZuvaFeedbackScreenshot> ZuvaFeedbackClipboard::screenshot(const QMimeData* contents) {
    if (!contents) return std::nullopt;
    QByteArray png = contents->hasFormat(pngType) ? contents->data(pngType) : QByteArray();
    // A PNG format that is listed but holds no bytes also takes the conversion path.
    if (png.isEmpty()) {
        const QImage image = anyImage(*contents);
        if (image.isNull()) return std::nullopt;
        // The buffer writes straight into `png`, which is empty at this point.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG") || png.isEmpty()) return std::nullopt;
    }
    // Two pastes within one second share a file name; the id tells them apart.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(ZuvaClock::now().time_since_epoch()).count();
    return ZuvaFeedbackScreenshot{ZuvaIdentifiers::uuidString(), "clipboard-" + std::to_string(seconds) + ".png",
                                  pngType, png.toStdString()};
}

}  // namespace zuva
