/*
 * Builds a foldable form for the two spending caps and keeps it in step with the account. Typing
 * goes into state_, saving parses the texts in state_ rather than reading the fields, and render()
 * copies state_ plus a fresh account snapshot back into the widgets. A handler therefore changes
 * state_ first and calls render() last. Results come back through callbacks that use this block as
 * their context, and the account's changed signal runs render() too, which is how the spinner and
 * the buttons follow a running change.
 */
#include "kit-ui/settings/ZuvaAppBudgetEditorBlock.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/settings/ZuvaCreditsUIFormatter.h"
#include "kit-ui/settings/ZuvaCreditsWidgets.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassInputField.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

namespace T = ZuvaGlassTokens;

constexpr int spinnerSize = 12;

}  // namespace

// Leaves isExpanded and savedNotice untouched, so toggle() has to clear the notice itself. Nothing
// reaches the fields until the next render().
void ZuvaBudgetEditorUIState::hydrate(const std::optional<ZuvaAppBudgetStatus>& budget) {
    dailyLimitText = ZuvaCreditsUIFormatter::editableNumberText(budget ? budget->dailyLimitCredits : std::nullopt);
    monthlyLimitText = ZuvaCreditsUIFormatter::editableNumberText(budget ? budget->monthlyLimitCredits : std::nullopt);
    validationError.reset();
}

// The widget pointers have no initial value, so each must be assigned here before the closing
// render(), which dereferences them all.
ZuvaAppBudgetEditorBlock::ZuvaAppBudgetEditorBlock(ZuvaCreditsAccount& account, ZuvaLanguage language, QWidget* parent)
    : QWidget(parent), account_(account), language_(language) {
    setObjectName(QStringLiteral("budgetEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    toggle_ =
        new ZuvaDisclosureButton(t("App Spending Caps", "Uygulama Harcama Limitleri"), 10, T::textSecondary, 11.5);
    toggle_->setObjectName(QStringLiteral("budgetEditorToggle"));
    toggle_->textLabel()->setFont(ZuvaKitLook::font(11.5, QFont::DemiBold));
    zuvaSetLabelColor(*toggle_->textLabel(), T::textPrimary);
    connect(toggle_, &QAbstractButton::clicked, this, &ZuvaAppBudgetEditorBlock::toggle);
    layout->addWidget(toggle_);

    // The frame has no parent until layout->addWidget(panel) further down; from then on Qt's
    // parent tree owns it.
    auto* panel = new ZuvaFilledFrame(T::surface1, T::borderSubtle, 10);
    panel_ = panel;
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(10, 10, 10, 10);
    panelLayout->setSpacing(8);
    auto* fields = new QHBoxLayout;
    fields->setSpacing(8);
    // Captures by reference, which holds only because the lambda is called inside this constructor
    // and never stored. The equal stretch of 1 gives both columns the same claim on the width.
    const auto addField = [&](const QString& caption, const QString& name) {
        auto* column = new QVBoxLayout;
        column->setSpacing(3);
        column->addWidget(zuvaPlainLabel(caption, 10.5, QFont::Medium, T::textSecondary));
        auto* field = new QLineEdit;
        field->setObjectName(name);
        ZuvaGlassInputField::apply(*field, 8, 8, 5);
        field->setPlaceholderText(t("Unlimited", "Limitsiz"));
        column->addWidget(field);
        fields->addLayout(column, 1);
        return field;
    };
    daily_ = addField(t("Daily Cap (cr)", "Günlük Limit (kr)"), QStringLiteral("budgetDailyField"));
    monthly_ = addField(t("Monthly Cap (cr)", "Aylık Limit (kr)"), QStringLiteral("budgetMonthlyField"));
    // textEdited fires for the user's edits but not for setText(), so the texts that render()
    // writes do not come back through here.
    connect(daily_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_.dailyLimitText = toUTF8(text); });
    connect(monthly_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_.monthlyLimitText = toUTF8(text); });
    panelLayout->addLayout(fields);

    message_ = zuvaPlainLabel({}, 11, QFont::Normal, T::textSecondary);
    message_->setObjectName(QStringLiteral("budgetMessage"));
    message_->setWordWrap(true);
    panelLayout->addWidget(message_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    save_ = new ZuvaPrimaryButton(t("Save Caps", "Limitleri Kaydet"));
    save_->setObjectName(QStringLiteral("budgetSave"));
    connect(save_, &QAbstractButton::clicked, this, &ZuvaAppBudgetEditorBlock::saveCaps);
    saveSpinner_ = new ZuvaButtonSpinner(*save_, spinnerSize, zuvaBlack(0.7));
    clear_ = new ZuvaGlassButton(t("Clear", "Kaldır"));
    clear_->setObjectName(QStringLiteral("budgetClear"));
    connect(clear_, &QAbstractButton::clicked, this, &ZuvaAppBudgetEditorBlock::clearCaps);
    buttons->addWidget(save_);
    buttons->addWidget(clear_);
    buttons->addStretch();
    panelLayout->addLayout(buttons);
    layout->addWidget(panel);

    // Must come after the widgets exist, since render() touches them all. With this block as the
    // receiver, Qt drops the connection when the block is destroyed.
    connect(&account_, &ZuvaCreditsAccount::changed, this, &ZuvaAppBudgetEditorBlock::render);
    // Folds the panel, as isExpanded starts false, and picks up a budget change that is already
    // running.
    render();
}

// The language is fixed at construction and has no setter, so captions built once in the
// constructor and texts set later by render() stay in the same language.
QString ZuvaAppBudgetEditorBlock::t(std::string_view en, std::string_view tr) const {
    return zuvaCreditsText(en, tr, language_);
}

// Loads the fields only on the way from folded to open. Closing keeps the typed texts in state_,
// but the next opening replaces them with the account's caps, so typing that was not saved is
// dropped.
void ZuvaAppBudgetEditorBlock::toggle() {
    if (!state_.isExpanded) {
        state_.hydrate(account_.state().currentAppBudget);
        state_.savedNotice.reset();
    }
    state_.isExpanded = !state_.isExpanded;
    render();
}

// Both texts are parsed before anything is sent, so one invalid field holds back the other as
// well: a valid daily cap beside an invalid monthly one changes nothing in the account.
void ZuvaAppBudgetEditorBlock::saveCaps() {
    state_.validationError.reset();
    state_.savedNotice.reset();
    const auto daily = ZuvaCreditsUIFormatter::parseLimitInput(state_.dailyLimitText);
    const auto monthly = ZuvaCreditsUIFormatter::parseLimitInput(state_.monthlyLimitText);
    if (!daily.valid || !monthly.valid) {
        state_.validationError = toUTF8(t("Enter valid non-negative numbers (or leave blank for unlimited).",
                                          "Geçerli, negatif olmayan sayılar girin (limitsiz için boş bırakın)."));
        render();
        return;
    }
    // Takes the previous message off the screen before the request starts, since its result
    // arrives later.
    render();
    // Passing this as the context is what allows the lambda to capture it: the account runs the
    // callback only while that object exists. The texts stay as typed after a save.
    account_.saveAppBudget(daily.value, monthly.value, this, [this](bool accepted) {
        if (accepted) state_.savedNotice = toUTF8(t("App limits updated.", "Uygulama limitleri güncellendi."));
        render();
    });
}

// Touches state_ only once the removal is accepted, so a refused one leaves the typed texts and
// the current message as they were.
void ZuvaAppBudgetEditorBlock::clearCaps() {
    account_.deleteAppBudget(this, [this](bool accepted) {
        if (!accepted) return;
        state_.dailyLimitText.clear();
        state_.monthlyLimitText.clear();
        state_.validationError.reset();
        state_.savedNotice = toUTF8(t("Caps removed.", "Limitler kaldırıldı."));
        render();
    });
}

// Derives all that is visible from state_ and the account and changes neither, so it can run any
// number of times and from any handler.
void ZuvaAppBudgetEditorBlock::render() {
    // One snapshot serves the whole pass, so the saving flag and the budget used below come from
    // the same read.
    const ZuvaCreditsAccountState account = account_.state();
    toggle_->setUnfolded(state_.isExpanded);
    // A verb of its own, where the Edit menu's title is a noun in many languages.
    toggle_->setTrailingText(
        state_.isExpanded
            ? t("Hide", "Gizle")
            : toQString(zuvaText("Edit", "Düzenle", "Edit (toggle that shows the spending caps)", language_)));
    panel_->setVisible(state_.isExpanded);

    // The fields show the state's texts; typing keeps them equal, so this never moves the cursor while typing.
    if (toUTF8(daily_->text()) != state_.dailyLimitText) daily_->setText(toQString(state_.dailyLimitText));
    if (toUTF8(monthly_->text()) != state_.monthlyLimitText) monthly_->setText(toQString(state_.monthlyLimitText));

    // The validation message wins over the notice. The colour is set together with the text
    // because both kinds share one label.
    if (state_.validationError) {
        message_->setText(toQString(*state_.validationError));
        zuvaSetLabelColor(*message_, T::danger);
    } else if (state_.savedNotice) {
        message_->setText(toQString(*state_.savedNotice));
        zuvaSetLabelColor(*message_, T::success);
    } else {
        message_->clear();
    }
    // An empty label is hidden so that it takes up no row in the panel.
    message_->setVisible(!message_->text().isEmpty());

    const bool saving = account.isSavingBudget;
    save_->setEnabled(!saving);
    clear_->setEnabled(!saving);
    saveSpinner_->setSpinning(saving);
    const auto& budget = account.currentAppBudget;
    // A missing cap counts as 0. With no daily cap and a monthly cap of 20 the button shows; with
    // a daily cap of 0 and no monthly one it stays hidden.
    clear_->setVisible(budget &&
                       (budget->dailyLimitCredits.value_or(0) > 0 || budget->monthlyLimitCredits.value_or(0) > 0));
}

}  // namespace zuva
