/*
 * Shows the state of a credits account and passes the user's clicks on to it. The constructor
 * builds the header and the error row once, then render() runs at once and again on each changed()
 * of the account. It takes one snapshot of the state, swaps the middle part when the sign-in
 * branch changes, and otherwise updates the widgets in place. The signed-in widgets are reached
 * through member pointers that hold good only while that branch is shown. The budget flag belongs
 * to the caller and is changed here through a reference.
 */
#include "kit-ui/settings/ZuvaAICreditsSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/settings/ZuvaAICardPieces.h"
#include "kit-ui/settings/ZuvaAppBudgetEditorBlock.h"
#include "kit-ui/settings/ZuvaAppBudgetSummaryBlock.h"
#include "kit-ui/settings/ZuvaCreditsAuthBlock.h"
#include "kit-ui/settings/ZuvaCreditsUIFormatter.h"
#include "kit-ui/settings/ZuvaCreditsWalletPopover.h"
#include "kit-ui/settings/ZuvaCreditsWidgets.h"
#include "kit-ui/toolkit/ZuvaFlowLayout.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"

namespace zuva {
namespace {

namespace T = ZuvaGlassTokens;

}  // namespace

ZuvaAICreditsSection::ZuvaAICreditsSection(ZuvaCreditsAccount& account, QColor accentColor, ZuvaLanguage language,
                                           bool& showBudgetEditor, QWidget* parent)
    : ZuvaGlassCard(16, 14, parent), account_(account), accentColor_(accentColor), language_(language),
      showBudgetEditor_(showBudgetEditor) {
    setObjectName(QStringLiteral("aiCreditsSection"));
    contentLayout()->setSpacing(12);
    contentLayout()->addWidget(makeHeader());
    error_ = new ZuvaErrorRow(9, 11.5);
    error_->setObjectName(QStringLiteral("aiCreditsError"));
    error_->textLabel()->setObjectName(QStringLiteral("aiCreditsErrorText"));
    contentLayout()->addWidget(error_);
    // changed() reports later changes alone, so the first state is shown by the direct call below,
    // which needs the header and the error row to exist already.
    connect(&account_, &ZuvaCreditsAccount::changed, this, &ZuvaAICreditsSection::render);
    render();
}

QString ZuvaAICreditsSection::t(std::string_view en, std::string_view tr) const {
    return zuvaCreditsText(en, tr, language_);
}

// Builds the part that stays for the section's life. It holds both the refresh button and the "Not
// connected" capsule; render() shows one of the two.
QWidget* ZuvaAICreditsSection::makeHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    dot_ = new ZuvaDot(9, T::textMuted);
    dot_->setObjectName(QStringLiteral("aiCreditsDot"));
    row->addWidget(dot_);
    QLabel* title = zuvaPlainLabel(t("1. Velquorix Account (Easiest Way)", "1. Velquorix Hesabı (En Kolay Yol)"), 13.5,
                                   QFont::Bold, T::textPrimary);
    title->setWordWrap(true);
    row->addWidget(title, 1);
    refresh_ = new ZuvaGlassButton(t("Refresh", "Yenile"));
    refresh_->setObjectName(QStringLiteral("aiCreditsRefresh"));
    refresh_->setFont(ZuvaKitLook::font(11.5, QFont::Medium));
    refreshSpinner_ =
        new ZuvaButtonSpinner(*refresh_, 12, T::textPrimary, ZuvaSymbols::icon("arrow.clockwise", T::textPrimary));
    connect(refresh_, &QAbstractButton::clicked, this, [this] { account_.refresh(); });
    row->addWidget(refresh_);
    notConnected_ = zuvaCapsule(t("Not connected", "Bağlı değil"), T::textSecondary, T::surface2, QColor(), 11,
                                QFont::Medium, 9, 3);
    notConnected_->setObjectName(QStringLiteral("aiCreditsNotConnected"));
    row->addWidget(notConnected_);
    return header;
}

QWidget* ZuvaAICreditsSection::makeSignedOut() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    QLabel* intro = zuvaPlainLabel(t("Use all AI models right away with one account — no API keys or technical "
                                     "setup needed.",
                                     "API anahtarı veya teknik kurulum gerekmeden tek hesapla tüm AI modellerini "
                                     "hemen kullanın."),
                                   12, QFont::Normal, T::textSecondary);
    intro->setObjectName(QStringLiteral("aiCreditsIntro"));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addWidget(new ZuvaCreditsAuthBlock(account_, accentColor_, language_, false));
    return content;
}

// Builds the signed-in widgets with empty texts and leaves their values to render(), which fills
// them right after this returns. It also sets the member pointers render() uses, so a new value
// needs both a label here and an update there.
QWidget* ZuvaAICreditsSection::makeSignedIn() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* figures = new QVBoxLayout;
    figures->setSpacing(3);
    balance_ = zuvaPlainLabel({}, 21, QFont::Bold, T::textPrimary);
    balance_->setObjectName(QStringLiteral("aiCreditsBalance"));
    dollars_ = zuvaPlainLabel({}, 12, QFont::Normal, T::textSecondary);
    dollars_->setObjectName(QStringLiteral("aiCreditsDollars"));
    figures->addLayout(zuvaBaselineRow(balance_, dollars_, 8));
    email_ = zuvaPlainLabel({}, 11.5, QFont::Normal, T::textSecondary);
    email_->setObjectName(QStringLiteral("aiCreditsEmail"));
    figures->addWidget(email_, 0, Qt::AlignLeft);  // mirrored with the layout
    top->addLayout(figures, 1);

    auto* buttons = new QWidget;
    auto* flow = new ZuvaFlowLayout(6, 6, buttons);
    flow->setContentsMargins(0, 0, 0, 0);
    auto* topUp = new ZuvaPrimaryButton(t("Top Up ↗", "Kredi Yükle ↗"));
    topUp->setObjectName(QStringLiteral("aiCreditsTopUp"));
    connect(topUp, &QAbstractButton::clicked, this, [this] { account_.openTopUpPage(language_); });
    auto* spending = new ZuvaGlassButton(t("Spending ↗", "Harcama Özeti ↗"));
    spending->setObjectName(QStringLiteral("aiCreditsSpending"));
    connect(spending, &QAbstractButton::clicked, this, [this] { account_.openBudgetsPage(language_); });
    auto* signOut = new ZuvaGlassButton(t("Sign Out", "Çıkış"));
    signOut->setObjectName(QStringLiteral("aiCreditsSignOut"));
    connect(signOut, &QAbstractButton::clicked, this, [this] { account_.signOut(); });
    flow->addWidget(topUp);
    flow->addWidget(spending);
    flow->addWidget(signOut);
    top->addWidget(buttons, 0, Qt::AlignVCenter);
    layout->addLayout(top);

    // The divider stays in the slot while the summary behind it is replaced. Hiding the slot hides
    // both, so no lone line is left when there is nothing to sum up.
    summarySlot_ = new QWidget;
    auto* slot = new QVBoxLayout(summarySlot_);
    slot->setContentsMargins(0, 0, 0, 0);
    slot->setSpacing(10);
    slot->addWidget(zuvaDivider());
    layout->addWidget(summarySlot_);

    budgetToggle_ = new ZuvaDisclosureButton(
        t("Spending limits & low-balance alerts", "Harcama limiti ve düşük bakiye uyarısı"), 9.5, T::textMuted, 11.5);
    budgetToggle_->setObjectName(QStringLiteral("aiBudgetToggle"));
    budgetToggle_->layout()->setSpacing(5);
    connect(budgetToggle_, &QAbstractButton::clicked, this, [this] {
        // The flag is no part of the account's state, so no changed() would follow from it;
        // render() is called here to show or hide the editor.
        showBudgetEditor_ = !showBudgetEditor_;
        render();
    });
    layout->addWidget(budgetToggle_);
    // Made once per signed-in body and only shown or hidden by render(), so folding it away does
    // not rebuild it.
    editor_ = new ZuvaAppBudgetEditorBlock(account_, language_);
    layout->addWidget(editor_);
    return content;
}

void ZuvaAICreditsSection::render() {
    const ZuvaCreditsAccountState state = account_.state();
    // Both are needed, since the signed-in body reads the profile's balance and email: signed in
    // with no profile yet still gives signedOut.
    const Branch wanted = state.isSignedIn && state.profile ? Branch::signedIn : Branch::signedOut;
    // branch_ starts as none, which `wanted` never is, so the first pass always builds a body.
    if (wanted != branch_) {
        delete body_;
        summary_ = nullptr;
        body_ = wanted == Branch::signedIn ? makeSignedIn() : makeSignedOut();
        // Index 1 keeps the body between the header at 0 and the error row.
        contentLayout()->insertWidget(1, body_);
        branch_ = wanted;
    }
    dot_->setColor(ZuvaCreditsWalletPopover::healthColor(state.healthStatus));
    // The header follows the sign-in alone: signed in with the profile still on its way shows Refresh already.
    refresh_->setVisible(state.isSignedIn);
    notConnected_->setVisible(!state.isSignedIn);
    // The button is disabled and its text emptied while a refresh runs; the text is put back by
    // the first render after it ends.
    refresh_->setEnabled(!state.isRefreshing);
    refresh_->setText(state.isRefreshing ? QString() : t("Refresh", "Yenile"));
    refreshSpinner_->setSpinning(state.isRefreshing);

    // branch_ equals `wanted` by now, so the profile is present and the signed-in widgets exist.
    // In the other branch their pointers are stale or null and must not be touched.
    if (branch_ == Branch::signedIn) {
        const auto& profile = *state.profile;
        balance_->setText(toQString(ZuvaCreditsUIFormatter::balanceText(profile, language_)));
        dollars_->setText(toQString(ZuvaCreditsUIFormatter::dollarText(profile)));
        const QString email = toQString(profile.email.value_or(""));
        email_->setText(email);
        email_->setVisible(!email.isEmpty());
        // The summary keeps no state: it is made anew from the account's values.
        delete summary_;
        // A budget without warnings is enough, and so are warnings without a budget. With neither,
        // summary_ stays null after the delete and the slot is hidden.
        const bool showSummary = !state.budgetWarnings.empty() || state.currentAppBudget.has_value();
        if (showSummary) {
            summary_ = new ZuvaAppBudgetSummaryBlock(state.currentAppName, state.currentAppBudget, state.budgetWarnings,
                                                     language_);
            summarySlot_->layout()->addWidget(summary_);
        }
        summarySlot_->setVisible(showSummary);
        budgetToggle_->setUnfolded(showBudgetEditor_);
        editor_->setVisible(showBudgetEditor_);
    }
    // Outside the branch, since the error row belongs to neither body and must follow the account
    // in both.
    error_->setError(state.lastError);
}

}  // namespace zuva
