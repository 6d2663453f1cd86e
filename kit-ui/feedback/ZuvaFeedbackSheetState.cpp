/*
 * Holds what the user has entered and carries out the composer's actions, announcing changes to
 * observers through changed(). Screenshots arrive from the clipboard or from files, and both ways
 * check the count and the size before adding one. A submission copies the values to a worker,
 * which reports through the main queue, so the members are changed on the GUI thread alone.
 * errorMessage_ is cleared at the start of a paste, a pick or a submission, while statusHint_ is
 * written by pasting only.
 */
#include "kit-ui/feedback/ZuvaFeedbackSheetState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <cerrno>
#include <variant>

#include "kit-ui/feedback/ZuvaFeedbackClipboard.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit/feedback/ZuvaFeedbackError.h"
#include "kit/feedback/ZuvaFeedbackService.h"
#include "kit/net/ZuvaHTTPClient.h"
#include "kit/platform/ZuvaFileDescriptor.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaMainQueue.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

constexpr std::size_t maxBytes = ZuvaFeedbackService::maxScreenshotBytes;
// Whole megabytes for the error text, rounded down; the checks themselves compare with maxBytes.
constexpr int maxMB = static_cast<int>(maxBytes / (1024 * 1024));

std::string tooManyText() {
    return ZuvaFeedbackError::tooManyScreenshots(ZuvaFeedbackService::maxScreenshots).errorDescription();
}

std::string tooLargeText() {
    return ZuvaFeedbackError::screenshotTooLarge(maxMB).errorDescription();
}

// Goes by the extension alone, in either case: "photo.JPG" gives image/jpeg. Any other extension,
// or none, gives image/png.
std::string mimeType(const std::filesystem::path& file) {
    std::string extension = ZuvaUnicode::lowercased(file.extension().string());
    if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
    if (extension == ".webp") return "image/webp";
    if (extension == ".gif") return "image/gif";
    return "image/png";
}

// A chosen file, checked before it is read: a file over the limit is refused unread, and anything but a regular
// file (a named pipe, a device) is skipped rather than read, so the window never waits on it.
struct Skipped {};
// Kept apart from Skipped because the user is told about a file that is too large, while a skipped
// one passes without a message.
struct TooLarge {};
using PickedFile = std::variant<Skipped, TooLarge, std::string>;

// Returns the whole content, never an empty string: a file that is empty or cannot be opened or
// read counts as Skipped. The descriptor is closed by its owner on every return.
PickedFile readPickedFile(const std::filesystem::path& path) {
    // Non-blocking, so opening a named pipe returns at once instead of waiting for a writer.
    ZuvaFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file) return Skipped{};
    struct stat info {};
    // Asks the open descriptor rather than the path, so the file checked is the file read even if
    // the name is replaced in between. The type comes first, since the size tells the length of
    // the content only for a regular file.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return Skipped{};
    if (info.st_size == 0) return Skipped{};
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) return TooLarge{};
    // One byte more than the limit tells a file that grew since it was looked at.
    std::string bytes(maxBytes + 1, '\0');
    std::size_t total = 0;
    // A read may return fewer bytes than asked for, so it goes on until the end of the file or a
    // full buffer. An interrupted call is repeated.
    while (total < bytes.size()) {
        const ssize_t count = ::read(file.get(), bytes.data() + total, bytes.size() - total);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            return Skipped{};
        }
        total += static_cast<std::size_t>(count);
    }
    // Checked again after reading, as the file may have been emptied or have grown since fstat().
    if (total == 0) return Skipped{};
    if (total > maxBytes) return TooLarge{};
    bytes.resize(total);
    return bytes;
}

// What a finished submission brings back to the GUI thread.
struct Outcome {
    // At most one of the three is filled: the receipt on success, `error` for the service's own
    // failures, otherError for the text of other exceptions.
    std::optional<ZuvaFeedbackReceipt> receipt;
    std::optional<ZuvaFeedbackError> error;
    std::string otherError;
};

}  // namespace

// The constructor is private, which rules out std::make_shared. submitFeedback() calls
// shared_from_this(), so the object must be owned by a shared_ptr from the start.
std::shared_ptr<ZuvaFeedbackSheetState> ZuvaFeedbackSheetState::create(Context context) {
    return std::shared_ptr<ZuvaFeedbackSheetState>(new ZuvaFeedbackSheetState(std::move(context)));
}

// The client pointer shares ownership with an empty shared_ptr: it points at the process's client
// but owns nothing, so dropping it deletes nothing. A client given to setHTTPClient() can be owned
// in the usual way.
ZuvaFeedbackSheetState::ZuvaFeedbackSheetState(Context context)
    : context_(std::move(context)), chooser_(openDialogChooser(nullptr)),
      runner_([](std::function<void()> work) { QThreadPool::globalInstance()->start(std::move(work)); }),
      // The process's one client, never deleted.
      client_(std::shared_ptr<ZuvaHTTPClient>(std::shared_ptr<void>(), &ZuvaHTTPClient::shared())) {}

ZuvaFeedbackSheetState::FileChooser ZuvaFeedbackSheetState::openDialogChooser(QWidget* parent) {
    // The QPointer turns null when the widget is destroyed, and the dialog then opens without a
    // parent instead of using a dangling one.
    return [parent = QPointer<QWidget>(parent)]() -> std::optional<std::vector<std::filesystem::path>> {
        // File names are case-sensitive here: both spellings of each extension.
        const QString filter = "Images (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.webp *.WEBP *.gif *.GIF)";
        const QStringList chosen = QFileDialog::getOpenFileNames(parent.data(), QString(), QString(), filter);
        if (chosen.isEmpty()) return std::nullopt;
        std::vector<std::filesystem::path> files;
        for (const QString& file : chosen) files.emplace_back(QFile::encodeName(file).toStdString());
        return files;
    };
}

// Like the setters below, notifies even when the value is the same as before.
void ZuvaFeedbackSheetState::selectKind(ZuvaFeedbackKind kind) {
    kind_ = kind;
    changed();
}

void ZuvaFeedbackSheetState::setEmail(std::string email) {
    email_ = std::move(email);
    changed();
}

void ZuvaFeedbackSheetState::setSenderName(std::string name) {
    senderName_ = std::move(name);
    changed();
}

void ZuvaFeedbackSheetState::setSubject(std::string subject) {
    subject_ = std::move(subject);
    changed();
}

void ZuvaFeedbackSheetState::setMessage(std::string message) {
    message_ = std::move(message);
    changed();
}

// A full list or an image that is too large sets the error and leaves the previous hint standing.
// A clipboard without an image is no error and changes just the hint.
void ZuvaFeedbackSheetState::pasteFromClipboard() {
    errorMessage_.reset();
    if (screenshots_.size() >= static_cast<std::size_t>(ZuvaFeedbackService::maxScreenshots)) {
        errorMessage_ = tooManyText();  // the clipboard is not read
        changed();
        return;
    }
    auto screenshot = ZuvaFeedbackClipboard::readScreenshotFromPasteboard();
    if (!screenshot) {
        statusHint_ = zuvaText("No image found on the clipboard right now. Take a screenshot first, then click Paste.",
                               "Panoda görsel bulunamadı. Önce ekran görüntüsü alıp ardından Panodan Yapıştır'a "
                               "tıklayın.",
                               {}, context_.language);
    } else if (screenshot->data.size() > maxBytes) {
        errorMessage_ = tooLargeText();
    } else {
        screenshots_.push_back(std::move(*screenshot));
        statusHint_ =
            zuvaText("Screenshot pasted from clipboard.", "Panodaki ekran görüntüsü eklendi.", {}, context_.language);
    }
    changed();
}

void ZuvaFeedbackSheetState::pickScreenshotsFromDisk() {
    errorMessage_.reset();
    // Announced before the dialog opens, so the old error does not stay on screen behind it. The
    // dialog blocks this call until it is closed.
    changed();
    const auto files = chooser_ ? chooser_() : std::nullopt;
    if (files) addScreenshotFiles(*files);
}

// Notifies once, after the whole batch. With room for one more, three good files add the first and
// stop at the second with the error for too many, which also replaces an earlier one for size.
void ZuvaFeedbackSheetState::addScreenshotFiles(const std::vector<std::filesystem::path>& files) {
    for (const auto& file : files) {
        if (screenshots_.size() >= static_cast<std::size_t>(ZuvaFeedbackService::maxScreenshots)) {
            errorMessage_ = tooManyText();  // the files after it are not looked at
            break;
        }
        PickedFile picked = readPickedFile(file);
        if (std::holds_alternative<TooLarge>(picked)) {
            errorMessage_ = tooLargeText();  // stays while later files are still added
            continue;
        }
        // A new identifier for each addition keeps the same file chosen twice as two entries, and
        // removeScreenshot() can tell them apart.
        if (auto* bytes = std::get_if<std::string>(&picked))
            screenshots_.push_back(
                {ZuvaIdentifiers::uuidString(), file.filename().string(), mimeType(file), std::move(*bytes)});
    }
    changed();
}

void ZuvaFeedbackSheetState::removeScreenshot(const std::string& id) {
    std::erase_if(screenshots_, [&](const ZuvaFeedbackScreenshot& screenshot) { return screenshot.id == id; });
    changed();
}

// The flag is set and announced before the work is handed over, so a second click finds it set.
// The worker uses its copies and merely holds `self`, which keeps the state alive; the members are
// touched again in the posted step.
void ZuvaFeedbackSheetState::submitFeedback() {
    if (isSubmitting_) return;
    errorMessage_.reset();
    isSubmitting_ = true;
    changed();
    // The values as they are now, copied for the worker.
    runner_([self = shared_from_this(), client = client_, context = context_, kind = kind_, email = email_,
             senderName = senderName_, subject = subject_, message = message_, screenshots = screenshots_] {
        auto outcome = std::make_shared<Outcome>();
        try {
            outcome->receipt =
                ZuvaFeedbackService::submit(context.appName, context.version, kind, email, senderName, subject, message,
                                            screenshots, context.language, context.baseURL, *client);
        } catch (const ZuvaFeedbackError& error) {
            outcome->error = error;
        } catch (const std::exception& error) {
            outcome->otherError = error.what();
        }
        // Back on the GUI thread, where the flag, the receipt or error and the notification belong
        // together: observers see the finished result in one change. The text fields are left as
        // they are, so a failed note can be sent again.
        ZuvaMainQueue::post([self, outcome] {
            self->isSubmitting_ = false;
            if (outcome->receipt) {
                self->receipt_ = std::move(outcome->receipt);
            } else {
                // Described now, in the language in force when the result is shown.
                self->errorMessage_ = outcome->error ? outcome->error->errorDescription() : outcome->otherError;
            }
            self->changed();
        });
    });
}

// Everything is emptied before the single notification, so observers do not meet a cleared receipt
// beside the old texts.
void ZuvaFeedbackSheetState::startAnotherNote() {
    receipt_.reset();
    subject_.clear();
    message_.clear();
    screenshots_.clear();
    errorMessage_.reset();
    changed();
}

void ZuvaFeedbackSheetState::openInBrowser() const {
    ZuvaFeedbackService::openInBrowser(context_.appName, context_.version, kind_, context_.language, context_.baseURL);
}

}  // namespace zuva
