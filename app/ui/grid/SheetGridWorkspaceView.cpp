/*
 * Lays out the sheet workspace as one column (toolbar, filter builder, table, footer) and keeps it
 * in step with the studio view model. Control goes round in a loop: a widget signal or table
 * callback becomes a command or setter call on the model, and the model's change signals run the
 * show methods, which read its state again and write it into the widgets. The constructor builds
 * first, connects next and then runs the show methods once, since they dereference widgets the
 * build steps create. The columns and rules last used for the column menu and the chips are
 * remembered, so a document change that leaves them equal rebuilds neither. The busy card stands
 * outside the layout: it appears after a delay and is placed by hand over the table.
 */
#include "app/ui/grid/SheetGridWorkspaceView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <array>
#include <string_view>
#include <utility>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/grid/VirtualizedSheetTableView.h"
#include "app/ui/look/SheetBusyCard.h"
#include "app/ui/look/SheetCaseNames.h"
#include "app/ui/look/SheetElidedLabel.h"
#include "app/ui/look/SheetMenuChipButton.h"
#include "app/ui/look/SheetPanel.h"
#include "app/ui/look/SheetPlainButton.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

namespace T = ZuvaGlassTokens;

// The case names that end the menu actions' object names ("delimiter.comma"), in declaration order.
constexpr std::array<std::string_view, 4> delimiterCaseNames = {"comma", "semicolon", "tab", "pipe"};
// Indexed by caseIndex in rebuildFilterOperatorMenu, so the order here must follow the enum's.
constexpr std::array<std::string_view, 7> operatorCaseNames = {"contains",    "equals",   "notEmpty", "isEmpty",
                                                               "greaterThan", "lessThan", "regex"};
// These checks compare counts alone: a case added without a name stops the build, while two names
// in the wrong order would still compile.
static_assert(delimiterCaseNames.size() == allCases<SheetDelimiterKind>().size());
static_assert(operatorCaseNames.size() == allCases<SheetFilterOperator>().size());

// Shared by the icons of the glass buttons and the footer's function symbol.
constexpr int symbolSide = 11;
constexpr int searchBoxMaximumWidth = 340;
constexpr int filterValueWidth = 170;

// Both parts are copied into strings before they are joined, so a temporary such as
// std::to_string(column.id) may be passed: "filterColumn" and "3" give "filterColumn.3".
QString actionName(std::string_view prefix, std::string_view name) {
    return toQString(std::string(prefix) + "." + std::string(name));
}

QFont captionMedium() {
    return ZuvaKitLook::font(ZuvaTextStyle::caption, QFont::Medium);
}

// Makes a button with neither text nor parent. The parent comes from the layout it is added to;
// the text or tooltip comes from showLanguage, which sets it again at each language change.
ZuvaGlassButton* glassButton(const char* name, std::optional<std::string_view> symbol) {
    auto* button = new ZuvaGlassButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(captionMedium());
    if (symbol) {
        button->setIcon(ZuvaSymbols::icon(*symbol, T::textPrimary));
        button->setIconSize(QSize(symbolSide, symbolSide));
    }
    // Keeps the button at its size hint, so spare width in a bar goes to the stretching items.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// A bar of the workspace: a filled panel holding one row with the given padding and spacing.
QHBoxLayout* barLayout(SheetPanel* bar, int horizontal, int vertical, int spacing) {
    // Constructed on the bar, the layout is installed there at once: the bar owns it, and widgets
    // added later become the bar's children. This is why the builders create their widgets without
    // a parent.
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    layout->setSpacing(spacing);
    return layout;
}

SheetPanel* divider() {
    auto* line = new SheetPanel({T::borderSubtle});
    line->setFixedHeight(1);
    return line;
}

// A frameless field whose own shape is drawn by the panel around it.
QLineEdit* plainField(const QFont& font) {
    auto* field = new QLineEdit;
    field->setFrame(false);
    field->setFont(font);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = field->palette();
    // The disabled group is set too, so the field keeps its look when disabled. The transparent
    // base lets the surrounding panel's fill show through.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, Qt::transparent);
        palette.setColor(group, QPalette::Text, Qt::white);
        palette.setColor(group, QPalette::PlaceholderText, T::textMuted);
    }
    field->setPalette(palette);
    return field;
}

// The filter chips' text and padding.
QFont chipFont() {
    return SheetVisualStyle::monospacedFont(designSize(ZuvaTextStyle::caption2));
}
// In the order left, top, right, bottom. Margins are whole pixels, so the 7 pixels of vertical
// padding are split into 3 and 4.
constexpr QMargins chipPadding(8, 3, 8, 4);  // 3.5 above and below

// The height of one chip, worked out from the font so that the strip can be fixed to it before a
// chip exists: a font 13 pixels high gives 13 + 3 + 4 = 20.
int chipHeight() {
    return QFontMetrics(chipFont()).height() + chipPadding.top() + chipPadding.bottom();
}

// A frameless field keeps 2 pixels across and 1 down of its own around the text.
QMargins fieldPadding(int horizontal, int vertical) {
    // Takes the field's own margin off the wanted padding, so the text ends up at the full
    // distance. For the filter value, (9, 5) becomes layout margins of 7 and 4, and the field adds
    // 2 and 1 again.
    return QMargins(horizontal - 2, vertical - 1, horizontal - 2, vertical - 1);
}

}  // namespace

// The model is kept by reference and must outlive the view.
SheetGridWorkspaceView::SheetGridWorkspaceView(SheetStudioViewModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("gridWorkspace"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolbar());
    layout->addWidget(buildFilterBuilder());
    layout->addWidget(divider());
    // Has to exist before wireTable and the first show calls, which use it without a null check.
    // It alone has a stretch factor in this column, so it takes the spare height.
    table_ = new VirtualizedSheetTableView(model_.store());
    layout->addWidget(table_, 1);
    layout->addWidget(divider());
    layout->addWidget(buildFooter());
    wireTable();
    // A child of the view but not in its layout, so it can lie over the table; placeBusyCard gives
    // it its geometry.
    busyCard_ = new SheetBusyCard(QStringLiteral("gridWorkspace.busy"), this, SheetBusyCard::Ground::opaque);
    // An explicit hide: a child that was not hidden by name would appear together with its parent.
    busyCard_->hide();
    // One shot for each wait; showProjectionWork starts it again when other work begins.
    busyCardDelay_.setSingleShot(true);
    busyCardDelay_.setInterval(busyCardDelayMs);
    connect(&busyCardDelay_, &QTimer::timeout, this, &SheetGridWorkspaceView::showBusyCard);
    connect(&model_, &SheetStudioViewModel::projectionWorkChanged, this, &SheetGridWorkspaceView::showProjectionWork);

    connect(&model_, &SheetStudioViewModel::documentChanged, this, &SheetGridWorkspaceView::showDocument);
    connect(&model_, &SheetStudioViewModel::searchTextChanged, this, &SheetGridWorkspaceView::showSearchText);
    connect(&model_, &SheetStudioViewModel::selectionChanged, this, &SheetGridWorkspaceView::showSelection);
    connect(&model_, &SheetStudioViewModel::filterBuilderChanged, this, &SheetGridWorkspaceView::showFilterBuilder);
    connect(&model_, &SheetStudioViewModel::quickStatsChanged, this, &SheetGridWorkspaceView::showQuickStats);
    connect(&model_, &SheetStudioViewModel::languageChanged, this, &SheetGridWorkspaceView::showLanguage);
    // Runs first because it builds the chips and remembers their rules and columns. showDocument
    // then finds them current and does not build them a second time.
    showLanguage();
    showDocument();
    showSearchText();
    showSelection();
    showFilterBuilder();
    showQuickStats();
}

// Picks the wording for the model's language at the moment of the call. The result does not follow
// a later change, so whatever shows it must be set again from showLanguage.
QString SheetGridWorkspaceView::text(std::string_view en, std::string_view tr) const {
    return toQString(zuvaText(en, tr, {}, model_.language()));
}

// Building.

QWidget* SheetGridWorkspaceView::buildToolbar() {
    auto* bar = new SheetPanel({zuvaBlack(0.16)});
    auto* row = barLayout(bar, 12, 8, 8);

    auto* searchBox = new SheetPanel({zuvaBlack(0.28), 8, false, T::borderSubtle, 1});
    searchBox->setMaximumWidth(searchBoxMaximumWidth);
    searchBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* search = barLayout(searchBox, 10, 6, 6);
    search->addWidget(new ZuvaSymbolView("magnifyingglass", T::textMuted, 12));
    searchField_ = plainField(ZuvaKitLook::font(ZuvaTextStyle::callout));
    searchField_->setObjectName(QStringLiteral("gridWorkspace.search"));
    // textEdited reports the user's typing but not setText, so when showSearchText writes the
    // model's text back, no second search is sent.
    connect(searchField_, &QLineEdit::textEdited, this,
            [this](const QString& typed) { model_.perform(studioCommand::search(toUTF8(typed))); });
    search->addWidget(searchField_, 1);
    searchClear_ = new SheetPlainButton("xmark.circle.fill", T::textMuted, 12);
    searchClear_->setObjectName(QStringLiteral("gridWorkspace.searchClear"));
    // Leaves the field itself alone: showSearchText empties it and hides this button once the
    // model reports the new text.
    connect(searchClear_, &QAbstractButton::clicked, this, [this] { model_.perform(studioCommand::search({})); });
    search->addWidget(searchClear_);
    row->addWidget(searchBox, 1);

    // Both chips start without a title or menu items. showLanguage fills the menus, and
    // showDialect sets the titles and hides the chips for a document that has no use for them.
    encodingMenu_ = new SheetMenuChipButton({{}, "character.book.closed", {}, {}});
    encodingMenu_->setObjectName(QStringLiteral("gridWorkspace.encodingMenu"));
    delimiterMenu_ = new SheetMenuChipButton({{}, "line.3.horizontal.decrease", {}, {}});
    delimiterMenu_->setObjectName(QStringLiteral("gridWorkspace.delimiterMenu"));
    row->addWidget(encodingMenu_);
    row->addWidget(delimiterMenu_);
    row->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // addSpacerItem takes no stretch, so it is set afterwards on the item just added, the last
    // one. With 1 here and 1 on the search box the two share the free width until the box reaches
    // its maximum of 340; the rest then goes to the spacer.
    row->setStretch(row->count() - 1, 1);

    // A layout of its own, so that the buttons stand 5 apart while the bar's other items keep 8.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(5);
    addRow_ = glassButton("gridWorkspace.addRow", "plus");
    connect(addRow_, &QAbstractButton::clicked, this, [this] { model_.perform({SheetStudioCommandKind::addRow}); });
    addColumn_ = glassButton("gridWorkspace.addColumn", "rectangle.badge.plus");
    connect(addColumn_, &QAbstractButton::clicked, this,
            [this] { model_.perform({SheetStudioCommandKind::addColumn}); });
    deleteRow_ = glassButton("gridWorkspace.deleteRow", "trash");
    connect(deleteRow_, &QAbstractButton::clicked, this,
            [this] { model_.perform({SheetStudioCommandKind::deleteSelectedRow}); });
    // The arrows given to undo and redo here are set again by showLanguage, which swaps them in a
    // right-to-left layout.
    undo_ = glassButton("gridWorkspace.undo", "arrow.uturn.backward");
    connect(undo_, &QAbstractButton::clicked, this, [this] { model_.perform({SheetStudioCommandKind::undo}); });
    redo_ = glassButton("gridWorkspace.redo", "arrow.uturn.forward");
    connect(redo_, &QAbstractButton::clicked, this, [this] { model_.perform({SheetStudioCommandKind::redo}); });
    // The buttons are still without a parent at this point; addLayout below makes them children of
    // the bar.
    for (auto* button : {addRow_, addColumn_, deleteRow_, undo_, redo_}) actions->addWidget(button);
    row->addLayout(actions);
    return bar;
}

// Builds the row in which a rule is put together. Column, operator and value are each sent to the
// model as they change, and the rule is then added by a command that carries none of them.
QWidget* SheetGridWorkspaceView::buildFilterBuilder() {
    auto* bar = new SheetPanel({zuvaBlack(0.12)});
    auto* row = barLayout(bar, 12, 7, 7);

    filterColumn_ = new SheetMenuChipButton({{}, std::nullopt, 128, 168});
    filterColumn_->setObjectName(QStringLiteral("gridWorkspace.filterColumn"));
    filterOperator_ = new SheetMenuChipButton({{}, std::nullopt, 96, 126});
    filterOperator_->setObjectName(QStringLiteral("gridWorkspace.filterOperator"));
    row->addWidget(filterColumn_);
    row->addWidget(filterOperator_);

    filterValueBox_ = new SheetPanel({zuvaBlack(0.28), 7, false, T::borderSubtle, 0.8});
    filterValueBox_->setFixedWidth(filterValueWidth);
    filterValueBox_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* valueLayout = new QHBoxLayout(filterValueBox_);
    valueLayout->setContentsMargins(fieldPadding(9, 5));
    filterValue_ = plainField(ZuvaKitLook::font(ZuvaTextStyle::caption));
    filterValue_->setObjectName(QStringLiteral("gridWorkspace.filterValue"));
    // Sent with each edit rather than on Return: addFilterRule has no payload, so the model must
    // already hold the text when the command comes.
    connect(filterValue_, &QLineEdit::textEdited, this,
            [this](const QString& typed) { model_.setNewFilterValue(toUTF8(typed)); });
    connect(filterValue_, &QLineEdit::returnPressed, this,
            [this] { model_.perform({SheetStudioCommandKind::addFilterRule}); });
    valueLayout->addWidget(filterValue_);
    row->addWidget(filterValueBox_);

    addFilter_ = glassButton("gridWorkspace.addFilter", "line.3.horizontal.decrease");
    connect(addFilter_, &QAbstractButton::clicked, this,
            [this] { model_.perform({SheetStudioCommandKind::addFilterRule}); });
    row->addWidget(addFilter_);

    auto* strip = new QScrollArea;
    strip->setObjectName(QStringLiteral("gridWorkspace.filterChips"));
    strip->setFrameShape(QFrame::NoFrame);
    // Without scroll bars the strip can be exactly one chip high; chips that do not fit are still
    // reached by scrolling.
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the chip row fill the strip when there are few chips, and keeps it at its minimum
    // width, wider than the strip, when there are many.
    strip->setWidgetResizable(true);
    strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Fixed whether or not there are chips, so the bar does not change height when the first rule
    // is added or the last one goes.
    strip->setFixedHeight(chipHeight());
    auto* chips = new QWidget;
    chipRow_ = new QHBoxLayout(chips);
    chipRow_->setContentsMargins(0, 0, 0, 0);
    chipRow_->setSpacing(5);
    // The stretch keeps the chips at the leading edge and must stay the last item:
    // rebuildFilterChips inserts before it and clears the row down to it.
    chipRow_->addStretch();
    strip->setWidget(chips);
    // The strip shows the bar behind it (a scroll area fills its content by default).
    strip->viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which turns this property on for the widget it takes.
    chips->setAutoFillBackground(false);
    row->addWidget(strip, 1);

    reset_ = new SheetPlainButton(QString(), ZuvaKitLook::font(ZuvaTextStyle::caption2, QFont::Bold), T::warning);
    reset_->setObjectName(QStringLiteral("gridWorkspace.reset"));
    connect(reset_, &QAbstractButton::clicked, this,
            [this] { model_.perform({SheetStudioCommandKind::clearAllFilters}); });
    row->addWidget(reset_);
    return bar;
}

QWidget* SheetGridWorkspaceView::buildFooter() {
    auto* bar = new SheetPanel({zuvaBlack(0.28)});
    bar->setObjectName(QStringLiteral("gridWorkspace.footer"));
    SheetVisualStyle::markAsBottomBar(*bar);
    auto* row = barLayout(bar, 14, 8, 10);
    row->addWidget(new ZuvaSymbolView("function", SheetVisualStyle::accent(), symbolSide));
    quickStats_ = new SheetElidedLabel(SheetVisualStyle::monospacedFont(11.5, QFont::Medium), Qt::white);
    quickStats_->setObjectName(QStringLiteral("gridWorkspace.quickStats"));
    // Added without a stretch, so the statistics get their own width before the hint gets any.
    row->addWidget(quickStats_);
    row->addSpacing(12);
    // The hint takes only what the statistics leave: its own width does not count in the layout.
    hint_ = new SheetElidedLabel(ZuvaKitLook::font(ZuvaTextStyle::caption2), T::textMuted);
    hint_->setObjectName(QStringLiteral("gridWorkspace.hint"));
    hint_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    hint_->setAlignment(Qt::AlignRight);
    row->addWidget(hint_, 1);
    return bar;
}

void SheetGridWorkspaceView::wireTable() {
    // The table does not keep the selection to itself: the row goes to the model, and
    // showSelection brings it back through syncTable, as it would a selection made elsewhere.
    table_->onSelectRow = [this](std::optional<int> row) { model_.setSelectedRowIndex(row); };
    // Selecting another column refreshes the statistics; the same column's are current already (every store
    // change is followed by a sync, which recomputes them).
    table_->onSelectColumn = [this](SheetColumnId column) { model_.setSelectedColumn(column); };
    table_->onHeaderClickSort = [this](SheetColumnId column) { model_.perform(studioCommand::toggleSort(column)); };
    // Passes the edit on as a command and leaves the table alone; the new value reaches the cells
    // with the sync that follows a store change.
    table_->onCommitCellEdit = [this](int row, int column, const std::string& value) {
        model_.perform(studioCommand::editCell(row, column, value));
    };
    // The message is worded when the edit is lost, in the language of that moment, and travels as
    // a copy. With the view as context of the queued call, the message is dropped if the view goes
    // first.
    table_->onCellEditLost = [this] {
        const QString lost =
            text("An edit was not stored: its row is no longer shown, or the sheet changed meanwhile.",
                 "Bir düzenleme kaydedilmedi: satırı artık gösterilmiyor ya da tablo bu arada değişti.");
        // Told in the next turn: a loss found while a command stores the open editor's text would otherwise store
        // it again from inside that command.
        QMetaObject::invokeMethod(
            this,
            [this, lost] { (void)model_.perform({.kind = SheetStudioCommandKind::tellError, .text = toUTF8(lost)}); },
            Qt::QueuedConnection);
    };
    // The callback below is stored in the model, which outlives this view. The guarded pointer
    // turns null when the table is destroyed, so a later call does nothing; for the same reason
    // the view itself is not captured.
    QPointer<VirtualizedSheetTableView> table(table_);
    model_.onCommitOpenEdits = [table] {
        if (table) table->commitOpenEditor();
    };
}

// Showing the controller's state.

void SheetGridWorkspaceView::syncTable() {
    // Hands over the whole state the table shows, whichever part of it changed. showDocument and
    // showSelection both come through here, so the selected row and the revision arrive together.
    table_->sync(model_.shown().revision, model_.shown().columns, model_.shown().sortSpec,
                 model_.session().selectedRow.shownAt());
}

// Brings the view to the model's present document. The exchange stores the new generation while
// comparing the old one: with 4 remembered and 5 in the session the table goes back to its start,
// and the next change within generation 5 leaves the scrolling as it is.
void SheetGridWorkspaceView::showDocument() {
    // Comes before the scroll bars are reset, so that they are moved with the new sheet in the
    // table.
    syncTable();
    // Another document shows from its first row and column, not where the previous one was scrolled to.
    if (std::exchange(shownGeneration_, model_.session().generation) != model_.session().generation) {
        for (QScrollBar* bar : {table_->verticalScrollBar(), table_->horizontalScrollBar()})
            bar->setValue(bar->minimum());
    }
    showDialect();
    // Rebuilt when the columns differ from those the menu was made from; other changes keep its
    // actions. The chips also depend on the columns, because their labels carry column names.
    if (model_.shown().columns != menuColumns_) rebuildFilterColumnMenu();
    if (model_.shown().filterRules != chipRules_ || model_.shown().columns != chipColumns_) rebuildFilterChips();
    undo_->setEnabled(model_.store().canUndo());
    redo_->setEnabled(model_.store().canRedo());
    showResetButton();
}

void SheetGridWorkspaceView::showSearchText() {
    const QString wanted = toQString(model_.searchText());
    // Only a different text is set: setting the same one would move the cursor while the user types.
    if (searchField_->text() != wanted) searchField_->setText(wanted);
    // Tested on the model's text, not the field's, so the button agrees with the search in force.
    searchClear_->setVisible(!model_.searchText().empty());
    // Depends on the search text as well as on the rules, and the two are reported by different
    // signals, so showDocument calls it too.
    showResetButton();
}

void SheetGridWorkspaceView::showSelection() {
    // An empty optional means that no selected row is shown, and then there is nothing for the
    // button to delete.
    deleteRow_->setVisible(model_.session().selectedRow.shownAt().has_value());
    syncTable();
}

// Shows the rule being put together, from the session's column, operator and value. The column is
// looked up among those shown; if it is not there, the chip falls back to the word "Column".
void SheetGridWorkspaceView::showFilterBuilder() {
    const auto& columns = model_.shown().columns;
    const auto position = positionOfColumn(columns, model_.session().newFilterColumn);
    filterColumn_->setTitle(position ? toQString(columns[*position].name) : text("Column", "Sütun"));
    // No column to filter by (no sheet, or one without columns): no rule to add.
    addFilter_->setEnabled(position.has_value());
    filterOperator_->setTitle(toQString(localizedTitle(model_.session().newFilterOp, model_.language())));
    const bool takesValue = model_.session().newFilterOp != SheetFilterOperator::notEmpty &&
                            model_.session().newFilterOp != SheetFilterOperator::isEmpty;
    // Only the box is hidden. The value stays in the session and the field is still updated below,
    // so choosing an operator that takes a value shows the text again.
    filterValueBox_->setVisible(takesValue);
    const QString wanted = toQString(model_.session().newFilterValue);
    // The same guard as in showSearchText: the text coming back from the user's own typing must
    // not move the cursor.
    if (filterValue_->text() != wanted) filterValue_->setText(wanted);
}

void SheetGridWorkspaceView::showQuickStats() {
    quickStats_->setText(toQString(model_.session().quickStats.text()));
}

void SheetGridWorkspaceView::showResetButton() {
    reset_->setVisible(!model_.shown().filterRules.empty() || !model_.searchText().empty());
}

// Decides between hiding the card, refreshing it and starting its delay. Work that ends within
// busyCardDelayMs shows no card at all. A change reported while the delay is running matches none
// of the branches, so frequent reports cannot keep putting the card off.
void SheetGridWorkspaceView::showProjectionWork() {
    // After a Cancel nothing is left but the cancelled work stopping: no card for that.
    const SheetProjectionWork projection = model_.projectionWork();
    if (!projection.busy || projection.cancelling) {
        // Stops a pending delay as well, or a wait begun for this work could bring up the card
        // early for the next.
        busyCardDelay_.stop();
        busyCard_->hide();
    } else if (!busyCard_->isHidden()) {
        // The card is already up: only its title, cancel action and place are renewed, and its
        // clock runs on.
        showBusyCard();
    } else if (!busyCardDelay_.isActive()) {
        // Its seconds count from here, not from the card's showing.
        busyCard_->startClock();
        busyCardDelay_.start();
    }
}

void SheetGridWorkspaceView::showBusyCard() {
    // Read again here because the call may come from the timer or from showLanguage, by which time
    // the work may have ended or be stopping.
    const SheetProjectionWork projection = model_.projectionWork();
    if (!projection.busy || projection.cancelling) return;
    using Work = SheetProjectionWork::Kind;
    const Work work = projection.kind;
    // Sorting and searching have titles of their own; the other kinds share the general one.
    const QString title = work == Work::sort     ? text("Sorting the rows…", "Satırlar sıralanıyor…")
                          : work == Work::search ? text("Searching…", "Aranıyor…")
                                                 : text("Updating the rows…", "Satırlar güncelleniyor…");
    // Stays empty for work that cannot be cancelled, and the card is handed the empty function.
    std::function<void()> cancel;
    if (projection.cancellable) cancel = [this] { model_.perform({SheetStudioCommandKind::cancelProjection}); };
    busyCard_->setWork(title, model_.language(), std::move(cancel));
    // Placed after setWork, since the height can depend on the title, and before show, so that the
    // card does not appear at an old position.
    placeBusyCard();
    busyCard_->show();
    busyCard_->raise();
}

void SheetGridWorkspaceView::placeBusyCard() {
    // Over the middle of the table, never over the toolbar or the filter builder above it.
    constexpr int cardWidth = 340, margin = 16;
    const QRect area = table_->geometry();
    // Leaves 16 on each side when the table is narrow. A table 800 wide gives a card of 340 at x
    // offset 230; one 300 wide gives 268 at offset 16. The inner maximum keeps the width from
    // going below 0 when the table is narrower than 32.
    const int width = std::min(cardWidth, std::max(area.width() - 2 * margin, 0));
    // heightForWidth is -1 for a widget whose height does not depend on its width; the size hint
    // is used then. Either way the card is no higher than the table.
    const int height = std::min(busyCard_->heightForWidth(width) > 0 ? busyCard_->heightForWidth(width)
                                                                     : busyCard_->sizeHint().height(),
                                area.height());
    // The table and the card are children of the same view, so the table's geometry can be used as
    // it is, without mapping coordinates.
    busyCard_->setGeometry(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2, width,
                           height);
}

void SheetGridWorkspaceView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout does not move the card, so it is centred again here. A hidden card can wait:
    // showBusyCard places it before showing it.
    if (!busyCard_->isHidden()) placeBusyCard();
}

// Sets again everything worded in the user's language, including the menus and chips whose entries
// contain such words. The filter column menu is left out because its entries are the sheet's own
// column names. The constructor relies on this for the first texts as well.
void SheetGridWorkspaceView::showLanguage() {
    searchField_->setPlaceholderText(text("Search all cells…", "Tüm hücrelerde ara…"));
    addRow_->setText(text("Add Row", "Satır Ekle"));
    addColumn_->setText(text("Add Col", "Sütun Ekle"));
    deleteRow_->setToolTip(text("Delete Selected Row", "Seçili Satırı Sil"));
    // The keys of the Edit menu's items, named as the menu names them.
    const std::string undoKey = toUTF8(zuvaKeyText(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    const std::string redoKey = toUTF8(zuvaKeyText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    // text takes views of these joined strings; the temporaries last until the end of the
    // statement, and text returns a string of its own.
    undo_->setToolTip(text("Undo (" + undoKey + ")", "Geri Al (" + undoKey + ")"));
    redo_->setToolTip(text("Redo (" + redoKey + ")", "Yinele (" + redoKey + ")"));
    // Mirrored in a right-to-left layout: undo points back, towards the leading edge, in every direction.
    const bool rightToLeft = zuva::layoutDirection(model_.language()) == ZuvaLayoutDirection::rightToLeft;
    undo_->setIcon(ZuvaSymbols::icon(rightToLeft ? "arrow.uturn.forward" : "arrow.uturn.backward", T::textPrimary));
    redo_->setIcon(ZuvaSymbols::icon(rightToLeft ? "arrow.uturn.backward" : "arrow.uturn.forward", T::textPrimary));
    filterValue_->setPlaceholderText(text("Value / Regex…", "Değer / Regex…"));
    addFilter_->setText(text("Add Filter", "Filtre Ekle"));
    // Words the title again in the new language, without restarting the card's clock.
    if (!busyCard_->isHidden()) showBusyCard();
    reset_->setText(text("Reset", "Sıfırla"));
    // Tells the layout that the button's size may have changed with its text.
    reset_->updateGeometry();
    hint_->setText(text("Double-click cell to edit · Click header to sort",
                        "Düzenlemek için çift tıklayın · Sıralamak için başlığa tıklayın"));
    rebuildDialectMenus();
    showDialect();
    rebuildFilterOperatorMenu();
    rebuildFilterChips();
    showFilterBuilder();
}

// Menus and chips.

void SheetGridWorkspaceView::showDialect() {
    const SheetDocumentMetadata& metadata = model_.shown().metadata;
    // Only a delimited file can be read again with another encoding or delimiter.
    const bool delimited = metadata.sourceURL.has_value() &&
                           (metadata.format == SheetFormatKind::csv || metadata.format == SheetFormatKind::tsv);
    // The titles below are set even while the chips are hidden, so they are already right when a
    // delimited file makes the chips visible.
    encodingMenu_->setVisible(delimited);
    delimiterMenu_->setVisible(delimited);
    encodingMenu_->setTitle(toQString(shortLabel(metadata.encoding)));
    delimiterMenu_->setTitle(toQString(localizedDisplayName(metadata.delimiter, model_.language())));
}

void SheetGridWorkspaceView::rebuildDialectMenus() {
    QMenu* encodings = encodingMenu_->menu();
    // Deletes the old actions, which the menu owns, and their connections with them, so a rebuild
    // does not leave a choice connected twice.
    encodings->clear();
    for (const SheetEncodingKind encoding : allCases<SheetEncodingKind>()) {
        QAction* action = encodings->addAction(toQString(rawValue(encoding)));
        action->setObjectName(actionName("encoding", SheetCaseNames::of(encoding)));
        // Acted on even when it is the current choice: the file is read again.
        connect(action, &QAction::triggered, this,
                [this, encoding] { model_.perform(studioCommand::reloadWithDialect(encoding)); });
    }

    QMenu* delimiters = delimiterMenu_->menu();
    delimiters->clear();
    for (const SheetDelimiterKind delimiter : allCases<SheetDelimiterKind>()) {
        QAction* action = delimiters->addAction(toQString(localizedDisplayName(delimiter, model_.language())));
        action->setObjectName(actionName("delimiter", delimiterCaseNames[caseIndex(delimiter)]));
        // The absent encoding marks this as a choice of delimiter alone; the encoding menu
        // likewise passes no delimiter.
        connect(action, &QAction::triggered, this,
                [this, delimiter] { model_.perform(studioCommand::reloadWithDialect(std::nullopt, delimiter)); });
    }
}

// Called from showDocument when the columns differ from the remembered ones.
void SheetGridWorkspaceView::rebuildFilterColumnMenu() {
    // Remembered for the comparison in showDocument; without it the menu would be rebuilt at every
    // document change.
    menuColumns_ = model_.shown().columns;
    QMenu* menu = filterColumn_->menu();
    menu->clear();
    for (const SheetColumnSchema& column : model_.shown().columns) {
        QAction* action = menu->addAction(toQString(column.name));
        // The object name uses the column's id, while the command below carries its identity,
        // captured by value because the loop's reference does not last until the click.
        action->setObjectName(actionName("filterColumn", std::to_string(column.id)));
        connect(action, &QAction::triggered, this,
                [this, identity = column.identity] { model_.perform(studioCommand::chooseFilterColumn(identity)); });
    }
    // The chip's title is the chosen column's name, so it has to be looked up again among the new
    // columns.
    showFilterBuilder();
}

void SheetGridWorkspaceView::rebuildFilterOperatorMenu() {
    QMenu* menu = filterOperator_->menu();
    menu->clear();
    for (const SheetFilterOperator op : allCases<SheetFilterOperator>()) {
        QAction* action = menu->addAction(toQString(localizedTitle(op, model_.language())));
        action->setObjectName(actionName("filterOperator", operatorCaseNames[caseIndex(op)]));
        connect(action, &QAction::triggered, this,
                [this, op] { model_.perform(studioCommand::chooseFilterOperator(op)); });
    }
}

// Replaces all the chips with one for each rule, in the rules' order. Runs when the rules or
// columns change, and at a language change because the labels contain operator titles.
void SheetGridWorkspaceView::rebuildFilterChips() {
    chipRules_ = model_.shown().filterRules;
    chipColumns_ = model_.shown().columns;
    // Stops at one item, the stretch that buildFilterBuilder put at the end.
    while (chipRow_->count() > 1) {
        QLayoutItem* item = chipRow_->takeAt(0);
        // A chip may go while its own remove button is still reporting the click.
        if (QWidget* chip = item->widget()) {
            // Hidden and detached, the chip leaves the strip at once, while deleteLater keeps the
            // object alive until control is back in the event loop.
            chip->hide();
            chip->setParent(nullptr);
            chip->deleteLater();
        }
        // takeAt passes ownership of the layout item to the caller; deleting it does not delete
        // the chip, which is dealt with above.
        delete item;
    }
    const auto& columns = model_.shown().columns;
    const QColor& accent = SheetVisualStyle::accent();
    QColor fill = accent, border = accent;
    fill.setAlphaF(0.18f);
    border.setAlphaF(0.32f);
    // Counts up from the front so that the stretch stays last: three rules take positions 0, 1 and
    // 2, and the stretch ends at 3.
    int position = 0;
    for (const SheetFilterRule& rule : model_.shown().filterRules) {
        const auto column = positionOfColumn(columns, rule.column);
        // The label joins column name, operator title and value with spaces. A rule whose column
        // is no longer shown keeps its chip under "?", so it can still be removed; an empty value
        // adds nothing, not even a space.
        std::string label = column ? columns[*column].name : std::string("?");
        label += " " + localizedTitle(rule.op, model_.language());
        if (!rule.value.empty()) label += " " + rule.value;

        auto* chip = new SheetPanel({fill, 0, true, border, 0.7});
        chip->setObjectName(QStringLiteral("gridWorkspace.filterChip"));
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* layout = new QHBoxLayout(chip);
        layout->setContentsMargins(chipPadding);
        layout->setSpacing(5);
        auto* caption =
            new SheetElidedLabel(SheetVisualStyle::monospacedFont(designSize(ZuvaTextStyle::caption2)), Qt::white);
        caption->setText(toQString(label));
        // An elided label could otherwise be squeezed. With its full width as the minimum, many
        // chips make the row wider than the strip, which then scrolls instead of cutting the
        // labels.
        caption->setMinimumWidth(caption->sizeHint().width());
        layout->addWidget(caption);
        auto* remove = new SheetPlainButton("xmark", accent, 8);
        remove->setObjectName(QStringLiteral("gridWorkspace.filterChipRemove"));
        // The id is copied because the rule is a reference into the model's list, which may have
        // changed by the time the button is clicked.
        const std::string ruleID = rule.id;
        connect(remove, &QAbstractButton::clicked, this,
                [this, ruleID] { model_.perform(studioCommand::removeFilterRule(ruleID)); });
        layout->addWidget(remove);
        chipRow_->insertWidget(position++, chip);
    }
}

}  // namespace zuva
