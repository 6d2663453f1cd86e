#pragma once
// How the user connects the app to the credits account: browser sign-in (the primary button), a device code
// approved on the account site, or a pasted connection code. While a sign-in runs it shows what the app waits for,
// the connect page to open again (browser sign-in), the code to copy and its page to open (device code) and Cancel.
// Signed in, the same controls fold away under "Switch Account". Every action is one call on the account; what it
// shows is the account's state and the block's own small UI state. Failures show where the embedding view shows
// the account's last error.
// Parts: authSwitchAccount, authBrowserButton, authOpenBrowser, authCancel, authUserCode, authCopy,
// authOpenVerification, authOtherOptions, authDeviceCode, authConnectionCode, authTokenField, authSave; the
// waiting row's text is authStatus.
#include <QColor>
#include <QWidget>
#include <optional>
#include <string>

#include "kit-ui/settings/ZuvaCreditsAccount.h"

class QLabel;
class QLineEdit;

namespace zuva {

class ZuvaButtonSpinner;
class ZuvaDisclosureButton;
class ZuvaGlassButton;
class ZuvaPrimaryButton;

struct ZuvaCreditsAuthUIState {
    bool showOtherOptions = false;
    bool showManualToken = false;
    std::string manualTokenInput;
    bool showReconnectOptions = false;
    bool copiedCode = false;  // once copied, "Copied" for the life of the block
};

class ZuvaCreditsAuthBlock : public QWidget {
    Q_OBJECT

public:
    // `compact` is the wallet's form; the block is laid out the same either way.
    ZuvaCreditsAuthBlock(ZuvaCreditsAccount& account, QColor accentColor, ZuvaLanguage language, bool compact,
                         QWidget* parent = nullptr);

    const ZuvaCreditsAuthUIState& uiState() const { return state_; }

    // The device code's page: the complete address, else the plain one, whichever is a web address with a host.
    static std::optional<ZuvaURL> verificationURL(const ZuvaDeviceSignInStart& start);
    // The connection-code field's placeholder.
    static std::string tokenPlaceholder(ZuvaLanguage language);

private:
    QString t(std::string_view en, std::string_view tr) const;
    QWidget* makeWaitingRow();
    QWidget* makeDeviceRow();
    QWidget* makeOptions();
    QWidget* makeEntryRow();
    void copyCode();
    void saveToken();
    void render();

    ZuvaCreditsAccount& account_;
    QColor accentColor_;
    ZuvaLanguage language_;
    bool compact_;
    ZuvaCreditsAuthUIState state_;

    ZuvaDisclosureButton* switchAccount_;
    QWidget* buttons_;
    ZuvaPrimaryButton* browser_;
    ZuvaButtonSpinner* browserSpinner_;
    QWidget* waitingRow_;
    QLabel* status_;
    ZuvaGlassButton* openBrowser_;
    ZuvaGlassButton* cancel_;
    QWidget* deviceRow_;
    QLabel* userCode_;
    ZuvaGlassButton* copy_;
    ZuvaGlassButton* openVerification_;
    ZuvaDisclosureButton* otherOptions_;
    QWidget* options_;
    ZuvaGlassButton* deviceCode_;
    ZuvaGlassButton* connectionCode_;
    QWidget* entryRow_;
    QLineEdit* tokenField_;
    ZuvaPrimaryButton* save_;
};

}  // namespace zuva
