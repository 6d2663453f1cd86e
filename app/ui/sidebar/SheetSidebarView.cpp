/*
 * Builds the sidebar once, top to bottom, and from then on only rewrites its contents. The make
 * functions create the widgets mostly without text; relabel() fills in what depends on the
 * language and refreshDocument() what depends on the shown document, with the counts and facts
 * written by both. The view model's signals drive these two, and the column list directly when
 * only the selection changes. In the other direction, clicks are passed to the view model as
 * commands or a language choice, and the result comes back through the same signals.
 */
#include "app/ui/sidebar/SheetSidebarView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/look/SheetElidedLabel.h"
#include "app/ui/look/SheetFormatPill.h"
#include "app/ui/look/SheetPanel.h"
#include "app/ui/look/SheetPlainButton.h"
#include "app/ui/look/SheetTextLabel.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "app/ui/sidebar/SheetSidebarColumnList.h"
#include "app/ui/sidebar/SheetSidebarText.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaFlowLayout.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaLanguageMenuButton.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

constexpr int padding = 12;
constexpr int sectionSpacing = 11;
constexpr int cardPadding = 10;
constexpr qreal cardBorder = 0.7;
constexpr int closePadding = 4;
constexpr int dirtyMarkSide = 6;
constexpr QColor background = zuvaBlack(0.18);

// A panel one pixel high, used as a line; the layout gives it its width.
QWidget* makeDivider(QWidget* parent) {
    auto* divider = new SheetPanel({ZuvaGlassTokens::borderSubtle}, parent);
    divider->setFixedHeight(1);
    return divider;
}

// The look shared by the document card and the facts card, which differ only in radius: 10 and 9.
SheetPanel* makeCard(qreal radius, QWidget* parent) {
    auto* card =
        new SheetPanel({ZuvaGlassTokens::surface1, radius, false, ZuvaGlassTokens::borderSubtle, cardBorder}, parent);
    return card;
}

// Grouped as the language writes numbers, and isolated in a right-to-left one.
QString rowCountsOf(const SheetStudioViewModel& viewModel) {
    return SheetSidebarText::rowCounts(viewModel.shown().visibleRowCount, viewModel.shown().totalRowCount,
                                       viewModel.language());
}

// The unsaved-edits dot: a warning-coloured circle.
class DirtyMark : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {dirtyMarkSide, dirtyMarkSide}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without an outline the fill alone makes the circle, across the full 6 by 6 pixels.
        painter.setPen(Qt::NoPen);
        painter.setBrush(ZuvaGlassTokens::warning);
        painter.drawEllipse(QRectF(rect()));
    }
};

}  // namespace

SheetSidebarView::SheetSidebarView(SheetStudioViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    setObjectName("sidebar");
    setFixedWidth(width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(sectionSpacing);
    // Every part must exist before relabel() and refreshDocument() run below: both use the member
    // pointers set by these functions without testing them.
    layout->addWidget(makeDocumentCard());
    layout->addWidget(makeSheetsSection());
    layout->addWidget(makeColumnsHeader());
    columnList_ = new SheetSidebarColumnList(viewModel_, this);
    // The one part with a stretch: it takes the height the others leave, and scrolls within it.
    layout->addWidget(columnList_, 1);
    layout->addWidget(makeDivider(this));
    layout->addWidget(makeFactsCard());
    layout->addWidget(makeLanguageRow());

    connect(&viewModel_, &SheetStudioViewModel::documentChanged, this, &SheetSidebarView::refreshDocument);
    // Goes straight to the list, as nothing else in the sidebar shows the selection; the returned
    // bool is ignored.
    connect(&viewModel_, &SheetStudioViewModel::selectionChanged, columnList_, &SheetSidebarColumnList::refresh);
    connect(&viewModel_, &SheetStudioViewModel::languageChanged, this, &SheetSidebarView::relabel);
    // Both are needed for the first display: relabel() alone leaves the title and the sheets
    // empty, refreshDocument() alone leaves the captions empty.
    relabel();
    refreshDocument();
}

QWidget* SheetSidebarView::makeDocumentCard() {
    auto* card = makeCard(10, this);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(7);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    auto* icon = new ZuvaSymbolView("tablecells.fill", SheetVisualStyle::accent(), 12, card);
    title_ = new SheetElidedLabel(ZuvaKitLook::font(12.5, QFont::DemiBold), Qt::white, card);
    title_->setObjectName("sidebar.title");
    // Cutting the middle keeps both ends of a long title readable, including an extension if it
    // ends in one.
    title_->setElideMode(Qt::ElideMiddle);
    dirtyMark_ = new DirtyMark(card);
    dirtyMark_->setObjectName("sidebar.dirtyMark");
    dirtyMark_->setFixedSize(dirtyMarkSide, dirtyMarkSide);
    // The circle has no size of its own: its layout makes it the button plus 4 pixels on each
    // side.
    auto* closeCircle = new SheetPanel({zuvaWhite(0.06), 0, true}, card);
    auto* closeLayout = new QHBoxLayout(closeCircle);
    closeLayout->setContentsMargins(closePadding, closePadding, closePadding, closePadding);
    close_ = new SheetPlainButton("xmark", ZuvaGlassTokens::textMuted, 10, closeCircle);
    close_->setObjectName("sidebar.close");
    closeLayout->addWidget(close_);
    // The view model is the connection's context, so the connection also ends if the view model
    // goes first. The card is not updated here; it changes when documentChanged arrives.
    connect(close_, &QAbstractButton::clicked, &viewModel_,
            [this] { viewModel_.perform({SheetStudioCommandKind::closeSheet}); });
    titleRow->addWidget(icon);
    // The title takes the width left by the icon, the dot and the close button, and elides within
    // it.
    titleRow->addWidget(title_, 1);
    titleRow->addWidget(dirtyMark_);
    titleRow->addSpacing(4);
    titleRow->addWidget(closeCircle);
    column->addLayout(titleRow);

    auto* formatRow = new QHBoxLayout;
    formatRow->setSpacing(6);
    formatPill_ = new SheetFormatPill(viewModel_.shown().metadata.format, card);
    formatPill_->setObjectName("sidebar.formatPill");
    rowCounts_ =
        makeSheetTextLabel(SheetVisualStyle::monospacedFont(10.5, QFont::DemiBold), SheetVisualStyle::accent(), card);
    rowCounts_->setObjectName("sidebar.rowCounts");
    formatRow->addWidget(formatPill_);
    formatRow->addStretch(1);
    formatRow->addSpacing(4);
    formatRow->addWidget(rowCounts_);
    column->addLayout(formatRow);
    return card;
}

// Title, buttons and closing divider share one widget, so that refreshSheets() hides them together
// and a document with a single sheet shows no stray line or gap.
QWidget* SheetSidebarView::makeSheetsSection() {
    sheetsSection_ = new QWidget(this);
    sheetsSection_->setObjectName("sidebar.sheets");
    auto* column = new QVBoxLayout(sheetsSection_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    sheetsTitle_ = makeSheetTextLabel(ZuvaKitLook::font(10, QFont::Bold), ZuvaGlassTokens::textMuted, sheetsSection_);
    // The flow layout sits on a widget of its own. refreshSheets() reaches that widget through
    // sheetButtons_->parentWidget() to give new buttons their parent.
    auto* buttons = new QWidget(sheetsSection_);
    sheetButtons_ = new ZuvaFlowLayout(5, 5, buttons);
    sheetButtons_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sheetsTitle_, 0, Qt::AlignLeading);
    column->addWidget(buttons);
    // Added to the column's own spacing: 6 + (11 - 6) = 11, the same distance above the divider as
    // between the sidebar's sections.
    column->addSpacing(sectionSpacing - column->spacing());
    column->addWidget(makeDivider(sheetsSection_));
    return sheetsSection_;
}

QWidget* SheetSidebarView::makeColumnsHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(2, 0, 2, 0);
    columnsHeader_ = makeSheetTextLabel(ZuvaKitLook::font(10, QFont::Bold), ZuvaGlassTokens::textMuted, header);
    columnsHeader_->setObjectName("sidebar.columnsHeader");
    // Made without a caption: relabel() sets it, and refreshDocument() shows the button only while
    // a sort is in force.
    clearSort_ =
        new SheetPlainButton(QString(), ZuvaKitLook::font(ZuvaTextStyle::caption2), SheetVisualStyle::accent(), header);
    clearSort_->setObjectName("sidebar.clearSort");
    connect(clearSort_, &QAbstractButton::clicked, this, &SheetSidebarView::clearSort);
    row->addWidget(columnsHeader_);
    row->addStretch(1);
    row->addWidget(clearSort_);
    return header;
}

QWidget* SheetSidebarView::makeFactsCard() {
    auto* card = makeCard(9, this);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(6);
    // metaRow: the label, a flexible space and the value.
    const auto metaRow = [&](Fact& fact, const char* valueName) {
        // Stores the two labels in the Fact it is given, both still empty: relabel() writes the
        // label and showFacts() the value. A new fact therefore needs a line in all three places.
        auto* row = new QHBoxLayout;
        fact.label = makeSheetTextLabel(ZuvaKitLook::font(ZuvaTextStyle::caption2), ZuvaGlassTokens::textMuted, card);
        fact.value =
            makeSheetTextLabel(SheetVisualStyle::monospacedFont(designSize(ZuvaTextStyle::caption2)), Qt::white, card);
        fact.value->setObjectName(valueName);
        row->addWidget(fact.label);
        row->addStretch(1);
        row->addWidget(fact.value);
        column->addLayout(row);
    };
    metaRow(size_, "sidebar.factSize");
    metaRow(load_, "sidebar.factLoad");
    metaRow(encoding_, "sidebar.factEncoding");
    metaRow(delimiter_, "sidebar.factDelimiter");
    return card;
}

QWidget* SheetSidebarView::makeLanguageRow() {
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    language_ = new ZuvaLanguageMenuButton(viewModel_.language(), holder);
    language_->setObjectName("sidebar.language");
    connect(language_, &ZuvaLanguageMenuButton::languageSelected, this, [this](ZuvaLanguage chosen) {
        // The button is not changed here: relabel() sets its language from the view model, so it
        // shows what the view model holds and not merely what was clicked.
        viewModel_.setLanguage(chosen);
        ZuvaLanguages::setCurrent(chosen);
    });
    row->addWidget(language_);
    row->addStretch(1);
    return holder;
}

// Sends nothing when no sort is in force, for instance when a click arrives after the sort has
// already gone.
void SheetSidebarView::clearSort() {
    // Off the GUI thread, like a header sort: stepping a text sort through descending costs a full sort.
    if (viewModel_.shown().sortSpec) viewModel_.perform({SheetStudioCommandKind::clearSort});
}

// Rewrites every text that depends on the document without asking what changed. The two costly
// parts, the sheet buttons and the column rows, compare for themselves and are rebuilt only when
// they differ.
void SheetSidebarView::refreshDocument() {
    const auto& metadata = viewModel_.shown().metadata;
    title_->setText(toQString(metadata.title));
    title_->setToolTip(toQString(SheetSidebarText::titleTooltip(metadata)));
    // A hidden dot leaves the row's layout, so the title gets its width.
    dirtyMark_->setVisible(metadata.isDirty);
    formatPill_->setFormat(metadata.format);
    rowCounts_->setText(rowCountsOf(viewModel_));
    refreshSheets();
    columnsHeader_->setText(
        toQString(SheetSidebarText::columnsHeader(viewModel_.shown().columns.size(), viewModel_.language())));
    clearSort_->setVisible(viewModel_.shown().sortSpec.has_value());
    columnList_->refresh();
    showFacts();
}

// Called for a new document and for a new language alike, since number formats and the delimiter's
// name depend on the language.
void SheetSidebarView::showFacts() {
    const auto& metadata = viewModel_.shown().metadata;
    size_.value->setText(toQString(SheetSidebarText::sizeFact(metadata.fileSizeBytes)));
    load_.value->setText(toQString(SheetSidebarText::loadFact(metadata.loadDurationMs)));
    encoding_.value->setText(toQString(SheetSidebarText::encodingFact(metadata.encoding)));
    delimiter_.value->setText(toQString(SheetSidebarText::delimiterFact(metadata.delimiter, viewModel_.language())));
}

// Rebuilds the sheet buttons when the names or the active sheet changed. Names are the document's
// own, so a change of language needs no rebuild.
void SheetSidebarView::refreshSheets() {
    const auto& metadata = viewModel_.shown().metadata;
    // Set before the early return below. One sheet leaves nothing to choose, so the section needs
    // at least two.
    sheetsSection_->setVisible(metadata.availableSheetNames.size() >= 2);
    if (metadata.availableSheetNames == shownSheetNames_ && metadata.activeSheetName == shownActiveSheet_) return;
    // Recorded even when fewer than two names follow, so that the next call compares against what
    // was last seen.
    shownSheetNames_ = metadata.availableSheetNames;
    shownActiveSheet_ = metadata.activeSheetName;
    // takeAt() hands over the layout item but not its widget, so each is disposed of separately.
    // Hiding comes first because a widget marked for later deletion lives on until control returns
    // to the event loop, and would show among the new buttons.
    while (auto* item = sheetButtons_->takeAt(0)) {
        // Later: the clicked button may be the one asking.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    if (shownSheetNames_.size() < 2) return;
    for (const auto& name : shownSheetNames_) {
        auto* button = new ZuvaGlassButton(toQString(name), sheetButtons_->parentWidget());
        button->setObjectName("sidebar.sheetButton");
        button->setActive(shownActiveSheet_ == name);
        // The click does not wait for the reload; the active sheet reloads too.
        connect(button, &QAbstractButton::clicked, this, [this, name] {
            // `name` is the lambda's own copy: shownSheetNames_ may be replaced by a refresh while
            // this button still handles its click.
            viewModel_.perform(studioCommand::reloadWithDialect(std::nullopt, std::nullopt, name));
        });
        sheetButtons_->addWidget(button);
    }
}

// Writes every caption in the view model's language, at the start and after each change, so a
// switch needs no new widgets. The title, sheet names and column names are the user's and stay as
// they are.
void SheetSidebarView::relabel() {
    const ZuvaLanguage language = viewModel_.language();
    const auto text = [language](std::string_view en, std::string_view tr) {
        return toQString(zuvaText(en, tr, {}, language));
    };
    dirtyMark_->setToolTip(text("Unsaved edits", "Kaydedilmemiş değişiklikler"));
    // The key of the File menu's item, named as the menu names it.
    const std::string closeKey = toUTF8(zuvaKeyText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W)));
    // The joined strings are temporaries seen through string_view; they last until the end of this
    // statement, by which time the tooltip's QString has been made.
    close_->setToolTip(text("Close Active Sheet (" + closeKey + ")", "Aktif Tabloyu Kapat (" + closeKey + ")"));
    sheetsTitle_->setText(text("SHEETS / TABLES", "SAYFALAR / TABLOLAR"));
    clearSort_->setText(text("Clear Sort", "Sıralama Sıfırla"));
    size_.label->setText(text("Size", "Boyut"));
    load_.label->setText(text("Load", "Yükleme"));
    encoding_.label->setText(text("Encoding", "Kodlama"));
    delimiter_.label->setText(text("Delimiter", "Ayırıcı"));
    // Repeated from refreshDocument() because the word is translated: the same 12 columns go from
    // "COLUMNS (12)" to "SÜTUNLAR (12)".
    columnsHeader_->setText(toQString(SheetSidebarText::columnsHeader(viewModel_.shown().columns.size(), language)));
    // Counts, sizes and times are written as the language writes numbers.
    rowCounts_->setText(rowCountsOf(viewModel_));
    showFacts();
    language_->setLanguage(language);
}

// Qt paints a parent before its children, so this tint lies under the cards and the transparent
// column list.
void SheetSidebarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background);
}

}  // namespace zuva
