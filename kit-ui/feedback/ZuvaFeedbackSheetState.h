#pragma once
// What the feedback composer holds and every action that changes it: the kind, the four texts, up to five
// screenshots (from image files or the clipboard), the submission and its receipt or error, and the small hint
// of the last paste. Nothing is stored anywhere: a new composer starts empty.
//
// Used on the GUI thread only. A submission runs on a worker thread and applies its result on the GUI thread;
// it holds the state, so a composer closed meanwhile leaves the late result in a state nobody shows. Always
// made with create().
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/feedback/ZuvaFeedbackKind.h"
#include "kit/feedback/ZuvaFeedbackReceipt.h"
#include "kit/feedback/ZuvaFeedbackScreenshot.h"
#include "kit/platform/ZuvaObserverList.h"
#include "kit/release/ZuvaAppVersion.h"
#include "kit/text/ZuvaLanguage.h"

class QWidget;

namespace zuva {

class ZuvaHTTPClient;

class ZuvaFeedbackSheetState : public std::enable_shared_from_this<ZuvaFeedbackSheetState> {
public:
    // What the composer's view passes to the actions: the note's app, its version, the language of the hints
    // and the service address override.
    struct Context {
        std::string appName;
        ZuvaAppVersion version;
        ZuvaLanguage language = ZuvaLanguage::en;
        std::optional<std::string> baseURL;
    };
    // The chosen files in the dialog's order; none when the dialog was not confirmed.
    using FileChooser = std::function<std::optional<std::vector<std::filesystem::path>>()>;
    // Runs a submission's network exchange away from the GUI thread; by default on Qt's global thread pool.
    using WorkRunner = std::function<void(std::function<void()> work)>;

    static std::shared_ptr<ZuvaFeedbackSheetState> create(Context context);
    // The open dialog for several PNG, JPEG, WebP and GIF files, over `parent` while it lives.
    static FileChooser openDialogChooser(QWidget* parent);

    ZuvaFeedbackSheetState(const ZuvaFeedbackSheetState&) = delete;
    ZuvaFeedbackSheetState& operator=(const ZuvaFeedbackSheetState&) = delete;

    const Context& context() const { return context_; }
    ZuvaFeedbackKind kind() const { return kind_; }
    const std::string& email() const { return email_; }
    const std::string& senderName() const { return senderName_; }
    const std::string& subject() const { return subject_; }
    const std::string& message() const { return message_; }
    const std::vector<ZuvaFeedbackScreenshot>& screenshots() const { return screenshots_; }
    bool isSubmitting() const { return isSubmitting_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    const std::optional<std::string>& statusHint() const { return statusHint_; }
    const std::optional<ZuvaFeedbackReceipt>& receipt() const { return receipt_; }

    // Called after every change.
    [[nodiscard]] ZuvaSubscription observe(std::function<void()> observer) { return changed_.subscribe(observer); }
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    // Where and through which client submissions go (the gallery shows them without a network).
    void setWorkRunner(WorkRunner runner) { runner_ = std::move(runner); }
    void setHTTPClient(std::shared_ptr<ZuvaHTTPClient> client) { client_ = std::move(client); }

    void selectKind(ZuvaFeedbackKind kind);
    // As typed: nothing is trimmed or checked here.
    void setEmail(std::string email);
    void setSenderName(std::string name);
    void setSubject(std::string subject);
    void setMessage(std::string message);

    void pasteFromClipboard();
    void pickScreenshotsFromDisk();
    // Adds chosen files, in order, as the dialog would.
    void addScreenshotFiles(const std::vector<std::filesystem::path>& files);
    void removeScreenshot(const std::string& id);
    // Sends the values as they are now; edits made while it runs do not reach it. Ignored while one runs.
    void submitFeedback();
    // Empties the receipt, title, details, screenshots and error; keeps kind, e-mail, name and hint.
    void startAnotherNote();
    // Hands the kind (and nothing typed) to the web form in the browser.
    void openInBrowser() const;

private:
    explicit ZuvaFeedbackSheetState(Context context);
    void changed() const { changed_.notify(); }

    Context context_;
    ZuvaFeedbackKind kind_ = ZuvaFeedbackKind::feature;
    std::string email_;
    std::string senderName_;
    std::string subject_;
    std::string message_;
    std::vector<ZuvaFeedbackScreenshot> screenshots_;
    bool isSubmitting_ = false;
    std::optional<std::string> errorMessage_;
    std::optional<std::string> statusHint_;
    std::optional<ZuvaFeedbackReceipt> receipt_;

    FileChooser chooser_;
    WorkRunner runner_;
    std::shared_ptr<ZuvaHTTPClient> client_;
    ZuvaObserverList<> changed_;
};

}  // namespace zuva
