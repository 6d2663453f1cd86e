/*
 * Builds the wallet panel and keeps it in step with the credits account. The constructor and a
 * language change go through rebuild, which makes the header and the error row; refreshState then
 * puts the signed-in or signed-out content between them. Each change of the account runs
 * refreshState alone, which swaps that content only when the sign-in branch differs and otherwise
 * updates the existing widgets. Clicks go straight to the account, and their results come back
 * through its change signal. The widget pointers belong to the current build, so whatever deletes
 * a part must also renew or clear the pointers into it.
 */
#include "kit-ui/settings/ZuvaCreditsWalletPopover.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/settings/ZuvaAppBudgetEditorBlock.h"
#include "kit-ui/settings/ZuvaAppBudgetSummaryBlock.h"
#include "kit-ui/settings/ZuvaCreditsAuthBlock.h"
#include "kit-ui/settings/ZuvaCreditsUIFormatter.h"
#include "kit-ui/settings/ZuvaCreditsWidgets.h"
#include "kit-ui/settings/ZuvaLanguageAwareUIState.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaFlowLayout.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit/account/ZuvaCreditsAccountManager.h"

namespace zuva {
namespace {

namespace T = ZuvaGlassTokens;

// sRGB 18/21/40 at 0.97.
constexpr QColor walletBackground = zuvaHexColor(0x121528, 0.97);
// Also enters the width left for the e-mail in updateBalanceCard, so a change here moves the point
// where it is shortened.
constexpr int padding = 14;
constexpr int sectionSpacing = 12;

// The dark colours of the wallet's own widgets (text fields, menus) whatever the app's palette.
QPalette darkPalette(QPalette palette) {
    // The three groups get the same colours, so the widgets look alike when the window loses focus
    // or they are disabled. Roles not set here keep the values of the palette passed in.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, walletBackground);
        palette.setColor(group, QPalette::WindowText, T::textPrimary);
        palette.setColor(group, QPalette::Base, zuvaHexColor(0x1C2036));
        palette.setColor(group, QPalette::Text, T::textPrimary);
        palette.setColor(group, QPalette::ButtonText, T::textPrimary);
        palette.setColor(group, QPalette::Button, zuvaHexColor(0x262A40));
        palette.setColor(group, QPalette::ToolTipBase, zuvaHexColor(0x262A40));
        palette.setColor(group, QPalette::ToolTipText, T::textPrimary);
    }
    return palette;
}

// Puts the buttons in one wrapping row, in the order given. Adding them to the layout makes the
// holder their parent; the holder itself has no parent until the caller adds it to a layout.
QWidget* flowOf(std::initializer_list<QWidget*> buttons) {
    auto* holder = new QWidget;
    auto* flow = new ZuvaFlowLayout(7, 7, holder);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* button : buttons) flow->addWidget(button);
    return holder;
}

}  // namespace

// A disconnected account leaves the switch and takes the muted colour after it, as would a value
// outside the listed ones.
QColor ZuvaCreditsWalletPopover::healthColor(ZuvaCreditsHealthStatus status) {
    switch (status) {
        case ZuvaCreditsHealthStatus::healthy: return T::success;
        case ZuvaCreditsHealthStatus::warning: return T::warning;
        case ZuvaCreditsHealthStatus::critical: return T::danger;
        case ZuvaCreditsHealthStatus::disconnected: break;
    }
    return T::textMuted;
}

// The account is held by reference and must outlive the popover. The layout has to exist before
// rebuild runs, because rebuild empties and fills it.
ZuvaCreditsWalletPopover::ZuvaCreditsWalletPopover(ZuvaCreditsAccount& account, QColor accentColor,
                                                   std::optional<ZuvaLanguage> languageOverride, QWidget* parent)
    : QWidget(parent), account_(account), accentColor_(accentColor), languageOverride_(languageOverride),
      languageState_(new ZuvaLanguageAwareUIState(this)) {
    setObjectName(QStringLiteral("walletPopover"));
    setFixedWidth(walletWidth);
    // Set on the popover itself, so child widgets inherit these colours unless they set their own.
    setPalette(darkPalette(palette()));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(padding, padding, padding, padding);
    layout_->setSpacing(sectionSpacing);
    // A change of the app's language rebuilds the panel even while an override is set; the texts
    // then come out in the override's language again.
    connect(languageState_, &ZuvaLanguageAwareUIState::languageRevisionChanged, this,
            &ZuvaCreditsWalletPopover::rebuild);
    connect(&account_, &ZuvaCreditsAccount::changed, this, &ZuvaCreditsWalletPopover::refreshState);
    rebuild();
}

// Worked out at each call and not stored, so without an override the next call already gives the
// app's new language.
ZuvaLanguage ZuvaCreditsWalletPopover::language() const {
    return languageOverride_.value_or(ZuvaLanguages::current());
}

// Compares the overrides, not the languages they lead to: going from no override to the language
// already in use still rebuilds, and so discards the inner blocks.
void ZuvaCreditsWalletPopover::setLanguageOverride(std::optional<ZuvaLanguage> language) {
    if (language == languageOverride_) return;
    languageOverride_ = language;
    rebuild();
}

QString ZuvaCreditsWalletPopover::t(std::string_view en, std::string_view tr) const {
    return zuvaCreditsText(en, tr, language());
}

// Everything made afresh: after a language change the inner blocks start over in the new language.
void ZuvaCreditsWalletPopover::rebuild() {
    // takeAt hands over the layout item, and deleting an item does not delete its widget, so both
    // are deleted. The header, the content and the error row go this way, with their children.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The old content died in the loop above. Clearing the pointer keeps refreshState from
    // deleting it twice, and the branch none differs from both wanted branches, so new content is
    // made for certain.
    branch_ = Branch::none;
    content_ = nullptr;
    layout_->addWidget(makeHeader());
    errorRow_ = new ZuvaErrorRow(8, 11);
    errorRow_->setObjectName(QStringLiteral("walletErrorRow"));
    errorRow_->textLabel()->setObjectName(QStringLiteral("walletErrorText"));
    layout_->addWidget(errorRow_);
    // Must come last: it inserts the content between the header and the error row, and it sets the
    // new dot, spinner and error row from the account's present state.
    refreshState();
}

QWidget* ZuvaCreditsWalletPopover::makeHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Starts muted; refreshState gives it the colour of the account's health before rebuild
    // returns.
    dot_ = new ZuvaDot(8, T::textMuted);
    dot_->setObjectName(QStringLiteral("walletHealthDot"));
    title_ = zuvaPlainLabel(t("Velquorix Credits", "Velquorix Kredisi"), 13.5, QFont::Bold, T::textPrimary);
    headerRefresh_ = new QToolButton;
    headerRefresh_->setObjectName(QStringLiteral("walletHeaderRefresh"));
    headerRefresh_->setAutoRaise(true);
    headerRefresh_->setCursor(Qt::PointingHandCursor);
    headerRefresh_->setIconSize(QSize(14, 14));
    headerRefresh_->setToolTip(t("Refresh", "Yenile"));
    headerRefresh_->setAccessibleName(headerRefresh_->toolTip());
    // The spinner makes itself a child of the button and is deleted with it, so a rebuild needs no
    // separate clean-up.
    headerSpinner_ = new ZuvaButtonSpinner(*headerRefresh_, 12, T::textSecondary,
                                           ZuvaSymbols::icon("arrow.clockwise", T::textSecondary));
    connect(headerRefresh_, &QAbstractButton::clicked, this, [this] { account_.refresh(); });
    row->addWidget(dot_);
    row->addWidget(title_);
    // The stretch takes the spare width and pushes the refresh button to the far end of the row.
    row->addStretch();
    row->addWidget(headerRefresh_);
    return header;
}

// Makes the labels empty; updateBalanceCard fills them and decides which of the second row's parts
// are seen. It must run after this before the card is shown, as refreshState does.
QWidget* ZuvaCreditsWalletPopover::makeBalanceCard() {
    auto* card = new ZuvaFilledFrame(T::surface1, T::borderSubtle, 10);
    card->setObjectName(QStringLiteral("walletBalanceCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(4);
    balance_ = zuvaPlainLabel({}, 22, QFont::Bold, T::textPrimary);
    balance_->setObjectName(QStringLiteral("walletBalance"));
    dollars_ = zuvaPlainLabel({}, 11.5, QFont::Normal, T::textSecondary);
    dollars_->setObjectName(QStringLiteral("walletDollars"));
    layout->addLayout(zuvaBaselineRow(balance_, dollars_, 8));
    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    email_ = zuvaPlainLabel({}, 11.5, QFont::Normal, T::textSecondary);
    email_->setObjectName(QStringLiteral("walletEmail"));
    heldDot_ = zuvaPlainLabel(QStringLiteral("\u00B7"), 10.5, QFont::Normal, T::textMuted);
    heldDot_->setObjectName(QStringLiteral("walletHeldDot"));
    held_ = zuvaPlainLabel({}, 10.5, QFont::Normal, T::textMuted);
    held_->setObjectName(QStringLiteral("walletHeld"));
    second->addWidget(email_);
    second->addWidget(heldDot_);
    second->addWidget(held_);
    second->addStretch();
    layout->addLayout(second);
    return card;
}

// Needs the labels of makeBalanceCard, so it may run only while the signed-in content stands.
void ZuvaCreditsWalletPopover::updateBalanceCard(const ZuvaCreditAccountProfile& profile) {
    const ZuvaLanguage lang = language();
    balance_->setText(toQString(ZuvaCreditsUIFormatter::balanceText(profile, lang)));
    dollars_->setText(toQString(ZuvaCreditsUIFormatter::dollarText(profile)));
    // A missing e-mail is treated like an empty one: the label and the dot after it are hidden.
    const QString email = toQString(profile.email.value_or(""));
    // One line, shortened in the middle when it does not fit beside the held amount.
    email_->setText(email_->fontMetrics().elidedText(email, Qt::ElideMiddle, walletWidth - 2 * padding - 120));
    // The tooltip carries the full address, since the label may show only 204 px of it (352 - 2 *
    // 14 - 120).
    email_->setToolTip(email);
    email_->setVisible(!email.isEmpty());
    // Zero or a negative held amount hides the whole "Held" part; a single micro is enough to show
    // it.
    const bool hasHeld = profile.heldMicros >= 1;
    const std::string held = hasHeld ? ZuvaCreditsUIFormatter::formatCredits(profile.creditsHeld(), lang) : "";
    held_->setText(hasHeld ? t("Held: " + held, "Bloke: " + held) : QString());
    held_->setVisible(hasHeld);
    // The dot separates two texts, so it needs both: with only an e-mail or only a held amount it
    // stays hidden.
    heldDot_->setVisible(hasHeld && !email.isEmpty());
}

// Top Up (primary while signed in) and Manage in Portal, which open the account site's pages.
std::pair<QAbstractButton*, QAbstractButton*> ZuvaCreditsWalletPopover::makePageButtons(bool primaryTopUp) {
    const QString topUpTitle = t("Top Up ↗", "Kredi Yükle ↗");
    // The two button classes are different pointer types, so one side is cast to the common base
    // to give the conditional a single type.
    QAbstractButton* topUp = primaryTopUp ? static_cast<QAbstractButton*>(new ZuvaPrimaryButton(topUpTitle))
                                          : new ZuvaGlassButton(topUpTitle);
    topUp->setObjectName(QStringLiteral("walletTopUp"));
    // The language is read at the click, not when the button is made.
    connect(topUp, &QAbstractButton::clicked, this, [this] { account_.openTopUpPage(language()); });
    auto* portal = new ZuvaGlassButton(t("Manage in Portal ↗", "Portalda Yönet ↗"));
    portal->setObjectName(QStringLiteral("walletPortal"));
    connect(portal, &QAbstractButton::clicked, this, [this] { account_.openBudgetsPage(language()); });
    // Neither button has a parent yet; the caller must put both in a layout, which both callers do
    // through flowOf.
    return {topUp, portal};
}

// Makes the whole signed-in content and sets the pointers refreshState works on: the balance
// labels, the summary's slot and the row's refresh button. The cap editor and the sign-in block
// are made once here and are not remade by later account changes.
QWidget* ZuvaCreditsWalletPopover::makeSignedIn() {
    const ZuvaLanguage lang = language();
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(sectionSpacing);
    layout->addWidget(makeBalanceCard());
    // An empty holder that fixes the summary's place in the column, so refreshState can replace
    // the summary without searching for its position.
    summarySlot_ = new QWidget;
    auto* slot = new QVBoxLayout(summarySlot_);
    slot->setContentsMargins(0, 0, 0, 0);
    // Any earlier summary was deleted with the earlier content. Without this reset refreshState
    // would delete it a second time.
    summary_ = nullptr;
    layout->addWidget(summarySlot_);
    layout->addWidget(zuvaDivider());
    layout->addWidget(new ZuvaAppBudgetEditorBlock(account_, lang));
    layout->addWidget(zuvaDivider());

    const auto [topUp, portal] = makePageButtons(true);
    auto* refresh = new ZuvaGlassButton(t("Refresh", "Yenile"));
    refresh->setObjectName(QStringLiteral("walletRefresh"));
    connect(refresh, &QAbstractButton::clicked, this, [this] { account_.refresh(); });
    // Kept so that refreshState can disable this button together with the header's while a refresh
    // runs.
    rowRefresh_ = refresh;
    auto* signOut = new ZuvaGlassButton(t("Sign Out", "Çıkış"));
    signOut->setObjectName(QStringLiteral("walletSignOut"));
    connect(signOut, &QAbstractButton::clicked, this, [this] { account_.signOut(); });
    layout->addWidget(flowOf({topUp, portal, refresh, signOut}));
    layout->addWidget(new ZuvaCreditsAuthBlock(account_, accentColor_, lang, true));
    return content;
}

QWidget* ZuvaCreditsWalletPopover::makeSignedOut() {
    const ZuvaLanguage lang = language();
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(sectionSpacing);
    // Copied into a std::string so that it can be joined to the literals with +.
    const std::string host(ZuvaCreditsAccountManager::portalHostName);
    QLabel* explanation = zuvaPlainLabel(
        t("Connect your " + host +
              " account once to share Velquorix AI credits and per-app spending limits across all Velquorix apps.",
          "Tek seferde " + host +
              " hesabınızı bağlayarak tüm Velquorix uygulamalarında ortak AI kredisi ve uygulama bazlı harcama limiti "
              "kullanın."),
        11.5, QFont::Normal, T::textSecondary);
    explanation->setObjectName(QStringLiteral("walletExplanation"));
    // The text is longer than the panel is wide; wrapping makes the height depend on the width,
    // which sizeHint takes into account.
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    layout->addWidget(new ZuvaCreditsAuthBlock(account_, accentColor_, lang, true));
    layout->addWidget(zuvaDivider());
    const auto [topUp, portal] = makePageButtons(false);
    layout->addWidget(flowOf({topUp, portal}));
    // The signed-out content has no refresh button of its own. refreshState tests this pointer, so
    // a value left from the signed-in content would point at a deleted button.
    rowRefresh_ = nullptr;
    summarySlot_ = nullptr;
    return content;
}

void ZuvaCreditsWalletPopover::refreshState() {
    const ZuvaCreditsAccountState state = account_.state();
    // Signed in without a profile counts as signed out here, so the signed-in branch can rely on a
    // profile being there.
    const Branch wanted = state.isSignedIn && state.profile ? Branch::signedIn : Branch::signedOut;
    // Content is replaced only when the branch changes. A plain refresh keeps the inner blocks,
    // which would otherwise start over at each signal of the account.
    if (wanted != branch_) {
        delete content_;
        content_ = wanted == Branch::signedIn ? makeSignedIn() : makeSignedOut();
        // Index 0 is the header and the error row comes after it, so 1 puts the content between
        // them. Deleting the old content has already taken it out of the layout.
        layout_->insertWidget(1, content_);
        branch_ = wanted;
    }
    dot_->setColor(healthColor(state.healthStatus));
    headerRefresh_->setEnabled(!state.isRefreshing);
    headerSpinner_->setSpinning(state.isRefreshing);
    if (rowRefresh_) rowRefresh_->setEnabled(!state.isRefreshing);
    if (branch_ == Branch::signedIn) {
        // The branch is signedIn only if this same state holds a profile, so the dereference has a
        // value.
        updateBalanceCard(*state.profile);
        // The summary keeps no state: it is made anew from the account's values.
        delete summary_;
        summary_ = new ZuvaAppBudgetSummaryBlock(state.currentAppName, state.currentAppBudget, state.budgetWarnings,
                                                 language());
        summarySlot_->layout()->addWidget(summary_);
    }
    // Done on both branches, so an error shows whether or not the user is signed in; no error
    // hides the row.
    errorRow_->setError(state.lastError);
}

QSize ZuvaCreditsWalletPopover::sizeHint() const {
    // Wrapped texts set the height: it is the one the content needs at the fixed width.
    const int height =
        layout_->hasHeightForWidth() ? layout_->totalHeightForWidth(walletWidth) : layout_->totalSizeHint().height();
    return QSize(walletWidth, height);
}

void ZuvaCreditsWalletPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Bordered like the kit's pop-up menus, so it reads as a panel over whatever lies below.
    ZuvaGlassShapes::fillWithInnerBorder(painter, rect(), cornerRadius, walletBackground, T::borderStrong);
}

// Runs at each show, so reopening the panel within 300 seconds of fresh data asks for nothing new.
void ZuvaCreditsWalletPopover::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    account_.refreshIfStale(staleSeconds);
}

}  // namespace zuva
