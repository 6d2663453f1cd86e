#pragma once
// Shared by the feedback UI tests: a temporary home with a chosen app language, image bytes, files of a given size,
// a fake feedback service that never answers, and a record of what would have opened in the browser.
#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/process/ZuvaOpener.h"
#include "kit/text/ZuvaLanguage.h"
#include "support/FakeHTTPServer.h"
#include "support/TestSupport.h"

namespace zuva::test {

inline constexpr const char* feedbackPath = "/api/v1/feedback";

// A home of its own whose stored app language is `current`.
struct ComposerHome {
    explicit ComposerHome(ZuvaLanguage current = ZuvaLanguage::en) { ZuvaLanguages::setCurrent(current); }
    ScopedHome home;
    TemporaryFolder folder;

    // A file of `size` bytes (or exactly `contents`) in the folder.
    std::filesystem::path file(const std::string& name, std::size_t size) const {
        writeFile(folder / name, std::string(size, 'x'));
        return folder / name;
    }
    std::filesystem::path file(const std::string& name, const std::string& contents) const {
        writeFile(folder / name, contents);
        return folder / name;
    }
};

// A small picture encoded in `format`.
inline std::string imageBytes(const char* format, QSize size = {40, 30}, QColor color = Qt::red) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// Feedback posted to `server` gets no answer until the server stops.
inline void stallFeedback(FakeHTTPServer& server) {
    FakeHTTPServer::Reply stall;
    stall.stall = true;
    server.reply("POST", feedbackPath, stall);
}

// Records what would have been opened in the browser or file manager.
class RecordedOpens {
public:
    RecordedOpens() {
        ZuvaOpener::setHandler([this](const std::string& url) {
            urls.push_back(url);
            return true;
        });
    }
    ~RecordedOpens() { ZuvaOpener::setHandler({}); }
    std::vector<std::string> urls;
};

}  // namespace zuva::test
