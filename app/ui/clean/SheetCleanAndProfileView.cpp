/*
 * Builds one scrolling page, a cleaning card above a grid of profile cards, and keeps it in step
 * with the view model. The constructor makes the widgets mostly without texts, connects the view
 * model's signals to the show methods, then calls those methods once, so the first fill and later
 * refreshes take the same path. Clicks and typing go the other way, as commands and setter calls
 * to the view model; a click handler changes no widget itself. The show methods read the session,
 * columns and language afresh, so they can run in any order once the widgets exist.
 */
#include "app/ui/clean/SheetCleanAndProfileView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/clean/SheetProfileGrid.h"
#include "app/ui/clean/SheetProfileText.h"
#include "app/ui/look/SheetBusyCard.h"
#include "app/ui/look/SheetMenuChipButton.h"
#include "app/ui/look/SheetPanel.h"
#include "app/ui/look/SheetSpinner.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaFlowLayout.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassCard.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaOverlayScrollBars.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

constexpr int pagePadding = 20;
constexpr int sectionSpacing = 16;

// The colour is taken by value, so the caller's accent stays opaque and can be used again: the
// insight box takes it at 0.12 for its fill and at 0.32 for its border.
QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// Comes without text; showTexts() sets it, so that a change of language reaches it too.
QLabel* headline(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFont(ZuvaKitLook::font(ZuvaTextStyle::headline));
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

// An expanding field of fixed height: in the regex row the pattern and the replacement share the
// spare width equally, since both are added with stretch 1. The caller connects the edit signal,
// and showInputs() writes the text.
QLineEdit* regexField(const char* name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFont(SheetVisualStyle::monospacedFont(12));
    field->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(0, 0, 0, 28%); color: white; padding: 6px;"
                                        " border: 1px solid rgba(255, 255, 255, 14%); border-radius: 7px; }"));
    // The placeholder has a palette role of its own, apart from the text colour in the style
    // sheet.
    QPalette palette = field->palette();
    palette.setColor(QPalette::PlaceholderText, ZuvaGlassTokens::textMuted);
    field->setPalette(palette);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A pattern and its replacement read left to right in every layout, as SQL does: a right-to-left one shows
    // " [0-9]+$", which has no letter to set its direction, as "$+[0-9] ".
    field->setLayoutDirection(Qt::LeftToRight);
    return field;
}

// `symbol` may be null: the replace button has no icon, and the insights button gets its icon from
// showBusyStates(). The text is empty here and is set by showTexts() or showBusyStates().
ZuvaGlassButton* glassButton(const char* name, const char* symbol, QWidget* parent) {
    auto* button = new ZuvaGlassButton({}, parent);
    button->setObjectName(name);
    if (symbol) button->setIcon(ZuvaSymbols::icon(symbol, ZuvaGlassTokens::textPrimary));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

}  // namespace

// The view model is held by reference and captured by the handlers, so it must outlive the view.
// The cleaning card, the title, the button and the grid are all made before the first show call,
// because the show methods use the member pointers without a null check.
SheetCleanAndProfileView::SheetCleanAndProfileView(SheetStudioViewModel& viewModel, QWidget* parent)
    : QScrollArea(parent), viewModel_(viewModel) {
    setObjectName("cleanWorkspace");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    ZuvaOverlayScrollBars::attach(*this);
    viewport()->setAutoFillBackground(false);
    // Made without a parent: setWidget() below hands it to the scroll area, which then owns it
    // with everything on it.
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    column->setSpacing(sectionSpacing);
    column->addWidget(buildCleaningCard(page));

    auto* profileHeader = new QHBoxLayout;
    profileTitle_ = headline(page);
    profileHeader->addWidget(profileTitle_);
    profileHeader->addStretch(1);
    recompute_ = glassButton("cleanWorkspace.recompute", "arrow.clockwise", page);
    // Never disabled: the controller joins a second request to the running one.
    connect(recompute_, &QAbstractButton::clicked, this,
            [this] { viewModel_.perform({SheetStudioCommandKind::profileColumns}); });
    profileHeader->addWidget(recompute_);
    column->addLayout(profileHeader);

    profileGrid_ = new SheetProfileGrid(page);
    // The grid gets a function, not a rectangle, so each call sees the current scroll position.
    // The result is the viewport in the grid's own coordinates: with the grid 300 below the page's
    // top, it starts at y = -300 unscrolled and at y = 200 when scrolled by 500. mapFrom() needs
    // the viewport to be an ancestor of the grid, which holds only after setWidget().
    profileGrid_->setVisibleArea(
        [this] { return QRect(profileGrid_->mapFrom(viewport(), QPoint(0, 0)), viewport()->size()); });
    column->addWidget(profileGrid_);
    column->addStretch(1);
    // Called once the page has its layout: a page that gets its layout later would stay invisible
    // in the scroll area.
    setWidget(page);
    // Scrolling moves the page without resizing the grid, so the grid has to be told that other
    // cards have come into view.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, profileGrid_, &SheetProfileGrid::showVisibleCards);

    // showInputs() is not called by name because showColumns() ends with it. The menus are rebuilt
    // as well, since their first item is a translated text.
    connect(&viewModel_, &SheetStudioViewModel::languageChanged, this, [this] {
        showTexts();
        showColumns();
        showBusyStates();
        showProfiles();
    });
    connect(&viewModel_, &SheetStudioViewModel::documentChanged, this, &SheetCleanAndProfileView::showColumns);
    connect(&viewModel_, &SheetStudioViewModel::cleaningInputsChanged, this, &SheetCleanAndProfileView::showInputs);
    // One signal, two slots: showInputs() shows the answer's text, showBusyStates() the running
    // request. The profiles' signal below is split in the same way, between the button's spinner
    // and the cards.
    connect(&viewModel_, &SheetStudioViewModel::aiChanged, this, &SheetCleanAndProfileView::showInputs);
    connect(&viewModel_, &SheetStudioViewModel::aiChanged, this, &SheetCleanAndProfileView::showBusyStates);
    connect(&viewModel_, &SheetStudioViewModel::profilesChanged, this, &SheetCleanAndProfileView::showBusyStates);
    connect(&viewModel_, &SheetStudioViewModel::profilesChanged, this, &SheetCleanAndProfileView::showProfiles);
    showTexts();
    showColumns();
    showInputs();
    showBusyStates();
    showProfiles();
}

// Chooses by the language at the moment of the call. A text already set on a widget stays in the
// old language until its show method runs again.
QString SheetCleanAndProfileView::text(std::string_view en, std::string_view tr) const {
    return toQString(zuvaText(en, tr, {}, viewModel_.language()));
}

// Sets the member pointers of the cleaning widgets, so it must run before any show method. The
// returned card belongs to `page`; the caller only places it in the layout.
QWidget* SheetCleanAndProfileView::buildCleaningCard(QWidget* page) {
    auto* card = new ZuvaGlassCard(16, 14, page);
    auto* rows = card->contentLayout();
    rows->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new ZuvaSymbolView("wand.and.stars", Qt::white, 14, card));
    cardTitle_ = headline(card);
    header->addWidget(cardTitle_);
    header->addStretch(1);
    insights_ = glassButton("cleanWorkspace.insights", nullptr, card);
    connect(insights_, &QAbstractButton::clicked, this,
            [this] { viewModel_.perform({SheetStudioCommandKind::askAIForInsights}); });
    header->addWidget(insights_);
    rows->addLayout(header);

    // The steps sit in a widget with a flow layout, so on a narrow page they wrap onto further
    // lines instead of forcing the page wider.
    auto* steps = new QWidget(card);
    auto* flow = new ZuvaFlowLayout(8, 8, steps);
    flow->setContentsMargins(0, 0, 0, 0);
    repairMojibake_ = new ZuvaPrimaryButton({}, steps);
    repairMojibake_->setObjectName("cleanWorkspace.repairMojibake");
    connect(repairMojibake_, &QAbstractButton::clicked, this,
            [this] { viewModel_.perform({SheetStudioCommandKind::repairTurkishMojibake}); });
    flow->addWidget(repairMojibake_);
    trim_ = glassButton("cleanWorkspace.trim", "scissors", steps);
    connect(trim_, &QAbstractButton::clicked, this,
            [this] { viewModel_.perform({SheetStudioCommandKind::trimWhitespace}); });
    flow->addWidget(trim_);
    dropEmptyRows_ = glassButton("cleanWorkspace.dropEmptyRows", "trash", steps);
    connect(dropEmptyRows_, &QAbstractButton::clicked, this,
            [this] { viewModel_.perform({SheetStudioCommandKind::dropEmptyRows}); });
    flow->addWidget(dropEmptyRows_);
    // The column chip and its button wrap together.
    auto* dedupe = new QWidget(steps);
    auto* dedupeRow = new QHBoxLayout(dedupe);
    dedupeRow->setContentsMargins(0, 0, 0, 0);
    dedupeRow->setSpacing(6);
    dedupeColumn_ = new SheetMenuChipButton({{}, std::nullopt, 120, 155}, dedupe);
    dedupeColumn_->setObjectName("cleanWorkspace.dedupeColumn");
    dedupeRow->addWidget(dedupeColumn_);
    deduplicate_ = glassButton("cleanWorkspace.deduplicate", "line.3.horizontal.decrease.circle", dedupe);
    connect(deduplicate_, &QAbstractButton::clicked, this,
            [this] { viewModel_.perform({SheetStudioCommandKind::deduplicate}); });
    dedupeRow->addWidget(deduplicate_);
    flow->addWidget(dedupe);
    rows->addWidget(steps);

    auto* divider = new SheetPanel({ZuvaGlassTokens::borderSubtle, 0, false, {}, 1}, card);
    divider->setFixedHeight(1);
    rows->addWidget(divider);

    auto* regex = new QHBoxLayout;
    regex->setSpacing(8);
    regexColumn_ = new SheetMenuChipButton({{}, std::nullopt, 128, 165}, card);
    regexColumn_->setObjectName("cleanWorkspace.regexColumn");
    regex->addWidget(regexColumn_);
    regexPattern_ = regexField("cleanWorkspace.regexPattern", card);
    // textEdited, not textChanged: it fires for the user's typing but not for setText(), so a text
    // that showInputs() writes into the field is not sent back to the view model.
    connect(regexPattern_, &QLineEdit::textEdited, this,
            [this](const QString& value) { viewModel_.setRegexPattern(toUTF8(value)); });
    regex->addWidget(regexPattern_, 1);
    regexReplacement_ = regexField("cleanWorkspace.regexReplacement", card);
    connect(regexReplacement_, &QLineEdit::textEdited, this,
            [this](const QString& value) { viewModel_.setRegexReplacement(toUTF8(value)); });
    regex->addWidget(regexReplacement_, 1);
    regexReplace_ = glassButton("cleanWorkspace.regexReplace", nullptr, card);
    connect(regexReplace_, &QAbstractButton::clicked, this,
            [this] { viewModel_.perform({SheetStudioCommandKind::regexReplace}); });
    regex->addWidget(regexReplace_);
    rows->addLayout(regex);

    // The busy card and the insight box stay in the layout all the time; showBusyStates() and
    // showInputs() only switch their visibility, and a hidden widget takes no room.
    insightBusy_ = new SheetBusyCard(QStringLiteral("cleanWorkspace.insightBusy"), card);
    insightBusy_->hide();
    rows->addWidget(insightBusy_);
    const QColor accent = SheetVisualStyle::accent();
    insightBox_ = new SheetPanel({withAlpha(accent, 0.12), 9, false, withAlpha(accent, 0.32), 1}, card);
    insightBox_->setObjectName("cleanWorkspace.insightBox");
    auto* insightLayout = new QVBoxLayout(insightBox_);
    insightLayout->setContentsMargins(12, 12, 12, 12);
    insightText_ = new QLabel(insightBox_);
    insightText_->setObjectName("cleanWorkspace.insightText");
    insightText_->setTextFormat(Qt::PlainText);  // verbatim: no Markdown or HTML
    insightText_->setWordWrap(true);
    insightText_->setFont(ZuvaKitLook::font(ZuvaTextStyle::callout));
    insightText_->setStyleSheet(QStringLiteral("color: white;"));
    insightText_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    insightLayout->addWidget(insightText_);
    rows->addWidget(insightBox_);
    return card;
}

// Rebuilds the menu from nothing: clear() deletes the actions the menu owns, and their connections
// go with them, so no item is left that would choose a column of the earlier list. Object names
// join the prefix and the column's number: "dedupeColumn" and 3 give "dedupeColumn.3".
void SheetCleanAndProfileView::fillColumnMenu(SheetMenuChipButton& chip, const QString& prefix,
                                              SheetStudioCommandKind choose) {
    QMenu* menu = chip.menu();
    menu->clear();
    const auto add = [&](const QString& title, const QString& name, SheetColumnId column) {
        QAction* action = menu->addAction(title);
        action->setObjectName(name);
        // The action lives in the view's menu and the view is the context, so the slot never outlives the view.
        connect(action, &QAction::triggered, this, [viewModel = &viewModel_, choose, column] {
            viewModel->perform({.kind = choose, .columnId = column});
        });
    };
    // A default-made id is what the choose command carries for all columns.
    add(text("All Columns", "Tüm Sütunlar"), prefix + ".all", {});
    menu->addSeparator();
    // An item shows the column's name but its command carries the identity, so two columns of the
    // same name remain separate choices.
    for (const auto& column : viewModel_.shown().columns)
        add(toQString(column.name), prefix + "." + QString::number(column.id), column.identity);
}

// Sets the texts that depend on the language alone. The insights and recompute buttons are left to
// showBusyStates(), as their look also depends on running work.
void SheetCleanAndProfileView::showTexts() {
    cardTitle_->setText(text("1-Click Undoable Cleaning Pipeline", "Tek Tık Geri Alınabilir Veri Temizleme"));
    // The samples are UTF-8 bytes read as a one-byte encoding: ç is C3 A7, which then shows as Ã
    // and §.
    repairMojibake_->setText(text("Repair Turkish Mojibake (Ã§/ÅŸ/Ä±)", "Türkçe Bozuk Karakter Onar (Ã§/ÅŸ/Ä±)"));
    repairMojibake_->setIcon(ZuvaSymbols::icon("character.textbox", QColor(20, 20, 24)));
    trim_->setText(text("Trim Whitespace", "Boşlukları Temizle"));
    dropEmptyRows_->setText(text("Drop Empty Rows", "Boş Satırları Sil"));
    deduplicate_->setText(text("Deduplicate", "Tekrarları Sil"));
    regexPattern_->setPlaceholderText(text("Regex pattern…", "Regex kalıbı…"));
    regexReplacement_->setPlaceholderText(text("Replacement…", "Yeni değer…"));
    regexReplace_->setText(text("Regex Replace", "Regex Değiştir"));
    profileTitle_->setText(text("Column Statistical Profiles", "Sütun İstatistik Profilleri"));
}

// The chips' titles are worked out from the column list, so they are refreshed after the menus
// whenever the list changes.
void SheetCleanAndProfileView::showColumns() {
    fillColumnMenu(*dedupeColumn_, "dedupeColumn", SheetStudioCommandKind::chooseDedupeColumn);
    fillColumnMenu(*regexColumn_, "regexColumn", SheetStudioCommandKind::chooseRegexColumn);
    showInputs();
}

void SheetCleanAndProfileView::showInputs() {
    const auto language = viewModel_.language();
    dedupeColumn_->setTitle(
        SheetProfileText::columnChipTitle(viewModel_.session().dedupeColumn, viewModel_.shown().columns, language));
    regexColumn_->setTitle(
        SheetProfileText::columnChipTitle(viewModel_.session().regexColumn, viewModel_.shown().columns, language));
    const QString pattern = toQString(viewModel_.regexPattern());
    // Each edit goes to the view model and can come back here through its signal. setText() would
    // then move the cursor to the end and drop the undo history, so it runs only when the text
    // differs: typing x after the a of "abc" gives "axbc" on both sides, and the field is left
    // alone.
    if (regexPattern_->text() != pattern) regexPattern_->setText(pattern);
    const QString replacement = toQString(viewModel_.regexReplacement());
    if (regexReplacement_->text() != replacement) regexReplacement_->setText(replacement);
    // Only an empty pattern disables it; a pattern of spaces is a pattern.
    regexReplace_->setEnabled(!viewModel_.regexPattern().empty());

    const QString insight = toQString(viewModel_.session().aiInsightText);
    // With no answer the whole box goes, so no empty tinted frame is left.
    insightBox_->setVisible(!insight.isEmpty());
    if (insightText_->text() != insight) insightText_->setText(insight);
    // The answer's lines start at the leading edge of its own direction, so its bullets line up: an English
    // answer in a right-to-left window reads from the left.
    insightText_->setLayoutDirection(insight.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
}

// Called for AI, profile and language changes alike, so it sets both buttons each time from the
// two session flags. Only the insights button is disabled while its work runs.
void SheetCleanAndProfileView::showBusyStates() {
    const bool runningAI = viewModel_.session().isRunningAI;
    insights_->setEnabled(!runningAI);
    // The text, language and cancel action are handed over only while a request runs. A change of
    // language during the request comes through here again and replaces them.
    if (runningAI)
        insightBusy_->setWork(
            text("ZuvaSibyl AI is reading the column profiles…", "ZuvaSibyl AI sütun profillerini okuyor…"),
            viewModel_.language(), [this] { viewModel_.perform({SheetStudioCommandKind::cancelAIRequest}); });
    insightBusy_->setVisible(runningAI);
    // The label and icon are passed in the idle state as well as the running one: this call is
    // what gives the button its normal look, at the start and after the work.
    SheetSpinner::showOnButton(*insights_, runningAI, text("ZuvaSibyl AI Insights", "ZuvaSibyl AI Analizi"),
                               ZuvaSymbols::icon("brain.head.profile", ZuvaGlassTokens::textPrimary));
    SheetSpinner::showOnButton(*recompute_, viewModel_.session().isProfiling,
                               text("Recompute Profiles", "Profilleri Hesapla"),
                               ZuvaSymbols::icon("arrow.clockwise", ZuvaGlassTokens::textPrimary));
}

// Picks one of two sources. While a recomputation runs over existing profiles, the finished cards
// stay on show; only a document without any gets the arriving ones.
void SheetCleanAndProfileView::showProfiles() {
    // The first profiling of a document: a card for every column at once, each filled as its profile comes.
    if (viewModel_.session().isProfiling && viewModel_.session().columnProfiles.empty()) {
        const auto& arriving = viewModel_.session().arrivingProfiles;
        std::vector<SheetColumnProfile> shown;
        std::vector<bool> pending;
        // `shown` and `pending` grow by one entry per column, so the same index means the same
        // column in both. An arriving list may be shorter than the columns or have gaps: with 4
        // columns and entries for 0 and 2 in a list of 3, `pending` becomes false, true, false,
        // true.
        for (std::size_t index = 0; index < viewModel_.shown().columns.size(); ++index) {
            if (index < arriving.size() && arriving[index]) {
                shown.push_back(*arriving[index]);
                pending.push_back(false);
                continue;
            }
            const auto& column = viewModel_.shown().columns[index];
            // The reference is valid only until the vector grows again, so it is not kept past
            // this pass. Identity, name and type are known before profiling, and name and type are
            // what a pending card's header shows; the figures keep their defaults.
            SheetColumnProfile& profile = shown.emplace_back();
            profile.column = column.identity;
            profile.columnName = column.name;
            profile.inferredType = column.inferredType;
            pending.push_back(true);
        }
        profileGrid_->setProfiles(std::move(shown), viewModel_.language(), std::move(pending));
        return;
    }
    // Also the path for no profiles and no profiling: the grid then gets an empty list.
    profileGrid_->setProfiles(viewModel_.session().columnProfiles, viewModel_.language());
}

}  // namespace zuva
