/*
 * Builds the sign-in controls once and afterwards only shows, hides, enables and relabels them. A
 * click either calls the account or changes a flag in state_, and render() brings the widgets in
 * line with a fresh copy of the account's state plus state_. A sign-in that starts, moves on or
 * ends comes back through the account's changed signal, which leads to render() too. The
 * constructor has to create the parts before it connects that signal, because render() uses the
 * widget pointers without checking them. The account is held by reference and has to outlive the
 * block.
 */
#include "kit-ui/settings/ZuvaCreditsAuthBlock.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/settings/ZuvaCreditsWidgets.h"
#include "kit-ui/suite/ZuvaAdaptiveHeaderLayout.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaFlowLayout.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassInputField.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/process/ZuvaOpener.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

namespace T = ZuvaGlassTokens;

constexpr int browserSpinnerSize = 12;
constexpr int waitingSpinnerSize = 14;

// Only web addresses with a host are handed to the browser, as the account layer does for the pages it opens.
std::optional<ZuvaURL> webAddress(std::string_view text) {
    auto url = ZuvaURL::parse(text);
    if (url && url->isHTTP() && !url->host.empty()) return url;
    return std::nullopt;
}

// Keeps a field's placeholder whole where it fits and cut in its middle where it does not, so its end (the
// code's "vqx_…" form) always shows; the whole text stays in the tooltip.
class MiddleElidedPlaceholder : public QObject {
public:
    // The field is also the QObject parent, so this object lives as long as the field it refers to
    // and the caller need not keep the pointer.
    MiddleElidedPlaceholder(QLineEdit& field, QString placeholder)
        : QObject(&field), field_(field), placeholder_(std::move(placeholder)) {
        field.setPlaceholderText(placeholder_);
        field.setToolTip(placeholder_);
        field.installEventFilter(this);
    }

protected:
    // Cuts from the full placeholder_ each time, not from the text shown, so a field that grows
    // again gets its whole placeholder back. Returning false lets the field handle the event
    // itself as well.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) {
            QStyleOptionFrame option;
            option.initFrom(&field_);
            // With contents 200 pixels wide and text margins of 8 and 8, the room is 200 - 8 - 8 -
            // 4 = 180 pixels.
            const QMargins margins = field_.textMargins();
            // Less the line edit's own two pixels on each side.
            const int room = field_.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field_).width() -
                             margins.left() - margins.right() - 4;
            field_.setPlaceholderText(field_.fontMetrics().elidedText(placeholder_, Qt::ElideMiddle, room));
        }
        return false;
    }

private:
    QLineEdit& field_;
    QString placeholder_;
};

void openInBrowser(const ZuvaURL& url) {
    ZuvaOpener::open(url.string());
}

// Installs the layout on owner with no outer margins. A caller that wants margins sets them after
// this call, as the device code's frame does.
QHBoxLayout* row(QWidget* owner, int spacing) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

}  // namespace

// An empty or unusable complete address falls through to the plain one, and with neither usable
// the result is empty. render() hides the open button in that case and the click handler asks
// again, so both follow one rule.
std::optional<ZuvaURL> ZuvaCreditsAuthBlock::verificationURL(const ZuvaDeviceSignInStart& start) {
    if (auto complete = webAddress(start.verificationURIComplete)) return complete;
    return webAddress(start.verificationURI);
}

// Host and prefix come from the account manager's constants, so the hint follows them if they
// change.
std::string ZuvaCreditsAuthBlock::tokenPlaceholder(ZuvaLanguage language) {
    const std::string host(ZuvaCreditsAccountManager::portalHostName);
    const std::string prefix(ZuvaCreditsAccountManager::connectionCodePrefix);
    return zuvaText("Paste " + host + " connection code (" + prefix + "\u2026)\u2026",
                    host + " bağlantı kodunu yapıştırın (" + prefix + "\u2026)\u2026", {}, language);
}

ZuvaCreditsAuthBlock::ZuvaCreditsAuthBlock(ZuvaCreditsAccount& account, QColor accentColor, ZuvaLanguage language,
                                           bool compact, QWidget* parent)
    : QWidget(parent), account_(account), accentColor_(accentColor), language_(language), compact_(compact) {
    setObjectName(QStringLiteral("authBlock"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    switchAccount_ = new ZuvaDisclosureButton(t("Switch Account", "Hesap Değiştir"), 10, T::textSecondary, 11);
    switchAccount_->setObjectName(QStringLiteral("authSwitchAccount"));
    connect(switchAccount_, &QAbstractButton::clicked, this, [this] {
        // Only the block's own flag changes here, so no changed signal follows and render() has to
        // be called directly.
        state_.showReconnectOptions = !state_.showReconnectOptions;
        render();
    });
    layout->addWidget(switchAccount_);

    // Everything but the Switch Account button sits in this one container, so render() can fold
    // the whole set with a single setVisible().
    buttons_ = new QWidget;
    auto* buttons = new QVBoxLayout(buttons_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    browser_ = new ZuvaPrimaryButton(t("Sign In via Browser ↗", "Tarayıcı Üzerinden Giriş Yap ↗"));
    browser_->setObjectName(QStringLiteral("authBrowserButton"));
    browserSpinner_ = new ZuvaButtonSpinner(*browser_, browserSpinnerSize, zuvaBlack(0.7),
                                            ZuvaSymbols::icon("safari", zuvaBlack(0.9)));
    connect(browser_, &QAbstractButton::clicked, this, [this] { account_.startOneClickSignIn(); });
    // AlignLeading keeps the button at its own width on the leading edge instead of stretching it
    // over the column, and it follows right-to-left layouts.
    buttons->addWidget(browser_, 0, Qt::AlignLeading);
    buttons->addWidget(waitingRow_ = makeWaitingRow());
    buttons->addWidget(deviceRow_ = makeDeviceRow());
    otherOptions_ = new ZuvaDisclosureButton(
        t("Other sign-in options (Device Code, Connection Code)", "Diğer giriş yöntemleri (Cihaz Kodu, Bağlantı Kodu)"),
        9.5, T::textMuted, 11);
    otherOptions_->setObjectName(QStringLiteral("authOtherOptions"));
    connect(otherOptions_, &QAbstractButton::clicked, this, [this] {
        state_.showOtherOptions = !state_.showOtherOptions;
        render();
    });
    buttons->addWidget(otherOptions_);
    buttons->addWidget(options_ = makeOptions());
    buttons->addWidget(entryRow_ = makeEntryRow());
    layout->addWidget(buttons_);

    // Connected and rendered last, once the parts exist and sit in their layouts: setVisible(true)
    // on a widget that has no parent yet would open it as a window of its own.
    connect(&account_, &ZuvaCreditsAccount::changed, this, &ZuvaCreditsAuthBlock::render);
    render();
}

QString ZuvaCreditsAuthBlock::t(std::string_view en, std::string_view tr) const {
    return zuvaCreditsText(en, tr, language_);
}

// The spinner and the status, with the buttons beside them where the row is wide enough, else on a line below.
QWidget* ZuvaCreditsAuthBlock::makeWaitingRow() {
    auto* statusLine = new QWidget;
    auto* statusLayout = row(statusLine, 8);
    statusLayout->addWidget(new ZuvaProgressSpinner(waitingSpinnerSize, T::textSecondary));
    status_ = zuvaPlainLabel({}, 11, QFont::Normal, T::textSecondary);
    status_->setObjectName(QStringLiteral("authStatus"));
    status_->setWordWrap(true);
    // Stretch 1 gives the wrapping status text the width that the spinner leaves.
    statusLayout->addWidget(status_, 1);
    openBrowser_ = new ZuvaGlassButton(t("Open Browser ↗", "Tarayıcıda Aç ↗"));
    openBrowser_->setObjectName(QStringLiteral("authOpenBrowser"));
    connect(openBrowser_, &QAbstractButton::clicked, this, [this] {
        // Reads the state at click time, since the sign-in may have ended after the last render,
        // and opens only an address that passes webAddress().
        if (const auto url = account_.state().pendingConnectURL; url && webAddress(url->string())) openInBrowser(*url);
    });
    cancel_ = new ZuvaGlassButton(t("Cancel", "İptal"));
    cancel_->setObjectName(QStringLiteral("authCancel"));
    // Nothing is hidden here: the row goes away when the account reports, through changed, that no
    // sign-in is running.
    connect(cancel_, &QAbstractButton::clicked, this, [this] { account_.cancelPendingSignIn(); });
    auto* buttons = new QWidget;
    auto* buttonsLayout = row(buttons, 8);
    buttonsLayout->addWidget(openBrowser_);
    buttonsLayout->addWidget(cancel_);
    auto* waiting = new QWidget;
    new ZuvaAdaptiveHeaderLayout(statusLine, buttons, 8, 8, waiting);
    return waiting;
}

// The code with its copy and open buttons. The code label and the copy button start without text;
// render() fills both.
QWidget* ZuvaCreditsAuthBlock::makeDeviceRow() {
    auto* device = new QWidget;
    auto* layout = row(device, 8);
    auto* codeFrame = new ZuvaFilledFrame(T::surface2, QColor(), 8);
    auto* codeLayout = row(codeFrame, 0);
    // Set after row(), which has just zeroed the margins.
    codeLayout->setContentsMargins(10, 5, 10, 5);
    userCode_ = zuvaPlainLabel({}, 14, QFont::Bold, accentColor_);
    QFont mono = userCode_->font();
    mono.setFamily(QStringLiteral("Noto Sans Mono"));
    // The hint lets Qt choose another monospaced font where the named family is not installed.
    mono.setStyleHint(QFont::Monospace);
    userCode_->setFont(mono);
    userCode_->setObjectName(QStringLiteral("authUserCode"));
    userCode_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    codeLayout->addWidget(userCode_);
    layout->addWidget(codeFrame);
    copy_ = new ZuvaGlassButton;
    copy_->setObjectName(QStringLiteral("authCopy"));
    connect(copy_, &QAbstractButton::clicked, this, &ZuvaCreditsAuthBlock::copyCode);
    openVerification_ = new ZuvaGlassButton(t("Open ↗", "Aç ↗"));
    openVerification_->setObjectName(QStringLiteral("authOpenVerification"));
    connect(openVerification_, &QAbstractButton::clicked, this, [this] {
        // Two checks: the device sign-in may be over by the time of the click, and its addresses
        // may hold no page that can be opened.
        if (const auto start = account_.state().pendingDeviceSignIn)
            if (const auto url = verificationURL(*start)) openInBrowser(*url);
    });
    layout->addWidget(copy_);
    layout->addWidget(openVerification_);
    layout->addStretch();
    return device;
}

// The two buttons differ in kind: Device Code starts a sign-in on the account, while Connection
// Code only folds the entry row in or out.
QWidget* ZuvaCreditsAuthBlock::makeOptions() {
    auto* options = new QWidget;
    auto* flow = new ZuvaFlowLayout(7, 7, options);
    flow->setContentsMargins(0, 0, 0, 0);
    deviceCode_ = new ZuvaGlassButton(t("Device Code", "Cihaz Koduyla Bağlan"));
    deviceCode_->setObjectName(QStringLiteral("authDeviceCode"));
    deviceCode_->setIcon(ZuvaSymbols::icon("qrcode", T::textPrimary));
    connect(deviceCode_, &QAbstractButton::clicked, this, [this] { account_.startDeviceSignIn(); });
    connectionCode_ = new ZuvaGlassButton(t("Connection Code", "Bağlantı Kodu Gir"));
    connectionCode_->setObjectName(QStringLiteral("authConnectionCode"));
    connectionCode_->setIcon(ZuvaSymbols::icon("key.fill", T::textPrimary));
    connect(connectionCode_, &QAbstractButton::clicked, this, [this] {
        state_.showManualToken = !state_.showManualToken;
        render();
    });
    flow->addWidget(deviceCode_);
    flow->addWidget(connectionCode_);
    return options;
}

// The typed text lives in state_.manualTokenInput as UTF-8 and the field mirrors it: typing writes
// the state, and render() writes the field only when the two differ.
QWidget* ZuvaCreditsAuthBlock::makeEntryRow() {
    auto* entry = new QWidget;
    auto* layout = row(entry, 6);
    tokenField_ = new QLineEdit;
    tokenField_->setObjectName(QStringLiteral("authTokenField"));
    // Masks the code once it is entered; the placeholder stays readable.
    tokenField_->setEchoMode(QLineEdit::Password);
    ZuvaGlassInputField::apply(*tokenField_, 8, 8, 6);
    new MiddleElidedPlaceholder(*tokenField_, toQString(tokenPlaceholder(language_)));
    // textEdited fires for the user's edits and not for setText(), so render() filling the field
    // does not call back into this handler.
    connect(tokenField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        state_.manualTokenInput = toUTF8(text);
        render();
    });
    save_ = new ZuvaPrimaryButton(t("Save", "Kaydet"));
    save_->setObjectName(QStringLiteral("authSave"));
    connect(save_, &QAbstractButton::clicked, this, &ZuvaCreditsAuthBlock::saveToken);
    layout->addWidget(tokenField_, 1);
    layout->addWidget(save_);
    return entry;
}

// Copies the code of the sign-in pending now, which may be newer than the one last drawn. With
// none pending nothing changes, not even the button's label.
void ZuvaCreditsAuthBlock::copyCode() {
    const auto start = account_.state().pendingDeviceSignIn;
    if (!start) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(toQString(start->userCode));
    state_.copiedCode = true;
    render();
}

// Hands the code to the account; the outcome arrives in the callback. A refused code leaves the
// text and the open rows as they are, so the user can correct it, while an accepted one empties
// the input and folds the optional rows.
void ZuvaCreditsAuthBlock::saveToken() {
    // The same test disables the Save button in render().
    if (ZuvaUnicode::isBlank(state_.manualTokenInput)) return;
    // Sent exactly as typed: the account trims it.
    account_.saveManualToken(state_.manualTokenInput, this, [this](bool accepted) {
        if (!accepted) return;
        // Only the state is cleared here; render() then empties the field because the two no
        // longer match.
        state_.manualTokenInput.clear();
        state_.showManualToken = false;
        state_.showOtherOptions = false;
        state_.showReconnectOptions = false;
        render();
    });
}

void ZuvaCreditsAuthBlock::render() {
    // One copy serves the whole pass, so the rows cannot disagree if the account changes
    // meanwhile.
    const ZuvaCreditsAccountState account = account_.state();
    // A pending device sign-in tells the two kinds apart: it selects the status text and shows the
    // code row, while the button's spinner and Open Browser are kept for the browser kind.
    const bool device = account.pendingDeviceSignIn.has_value();

    switchAccount_->setVisible(account.isSignedIn);
    switchAccount_->setUnfolded(state_.showReconnectOptions);
    // Signed out, the controls show whatever the flag says; signed in, they show only once Switch
    // Account is unfolded.
    buttons_->setVisible(!account.isSignedIn || state_.showReconnectOptions);

    browser_->setEnabled(!account.isSigningIn);
    browserSpinner_->setSpinning(account.isSigningIn && !device);

    waitingRow_->setVisible(account.isSigningIn);
    status_->setText(device ? t("Waiting for device approval in browser…", "Tarayıcıda cihaz onayı bekleniyor…")
                            : t("Complete sign-in in your browser…", "Tarayıcıda oturum açmayı tamamlayın…"));
    openBrowser_->setVisible(!device && account.pendingConnectURL.has_value());

    deviceRow_->setVisible(device);
    if (device) {
        userCode_->setText(toQString(account.pendingDeviceSignIn->userCode));
        openVerification_->setVisible(verificationURL(*account.pendingDeviceSignIn).has_value());
    }
    copy_->setText(state_.copiedCode ? t("Copied", "Kopyalandı") : t("Copy", "Kopyala"));

    otherOptions_->setUnfolded(state_.showOtherOptions);
    options_->setVisible(state_.showOtherOptions);
    // A running sign-in blocks starting another by browser or device code; the connection code
    // button stays enabled.
    deviceCode_->setEnabled(!account.isSigningIn);
    connectionCode_->setActive(state_.showManualToken);
    // Needs both flags. Folding the other options leaves showManualToken set, so unfolding them
    // again brings the entry row back with its text.
    entryRow_->setVisible(state_.showOtherOptions && state_.showManualToken);
    // Written only on a difference: while the user types the two are equal, and a needless
    // setText() would move the cursor to the end.
    if (toUTF8(tokenField_->text()) != state_.manualTokenInput)
        tokenField_->setText(toQString(state_.manualTokenInput));
    save_->setEnabled(!ZuvaUnicode::isBlank(state_.manualTokenInput));
}

}  // namespace zuva
