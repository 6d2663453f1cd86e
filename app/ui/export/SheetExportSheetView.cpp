/*
 * Builds the export sheet once and then keeps it in step with the controller. Clicks and menu
 * choices go out as commands or a settings update; the controller's change signals come back to
 * the follow methods, which read the current values afresh and write them into the widgets. No
 * widget is updated straight from a click on another, so the sheet shows what the controller
 * holds. relabel also runs the two follow methods whose texts depend on the language.
 */
#include "app/ui/export/SheetExportSheetView.h"

#include <QAction>
#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/look/SheetCaseNames.h"
#include "app/ui/look/SheetMenuChipButton.h"
#include "app/ui/look/SheetPanel.h"
#include "app/ui/look/SheetSpinner.h"
#include "app/ui/look/SheetTextLabel.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "kit-ui/qt/ZuvaLocaleNumbers.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/suite/ZuvaAdaptiveHeaderLayout.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassCheckBox.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

namespace T = ZuvaGlassTokens;

constexpr int titleSymbolSide = 20;
// The look of an export button while another export is written.
constexpr qreal offOpacity = 0.45;
// The primary button's title colour, for the spinner it shows.
const QColor saveTitleColor(20, 20, 24);
constexpr int buttonSymbolSide = 12;

// Only delimited text is written in a chosen encoding.
bool takesEncoding(SheetExportFormat format) {
    return format == SheetExportFormat::csvComma || format == SheetExportFormat::csvSemicolon ||
           format == SheetExportFormat::tsv;
}

// Joins the two with a dot, as in "exportFormat.csvComma". The views are copied into strings first
// because a string_view has no + of its own.
QString actionName(std::string_view prefix, std::string_view caseName) {
    return toQString(std::string(prefix) + "." + std::string(caseName));
}

// A labelled row: the caption, a flexible space and the chip at its ideal size.
QWidget* chipRow(QLabel* caption, SheetMenuChipButton* chip, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding them to the row's layout makes the caption and the chip children of the row, so
    // hiding the row hides both.
    layout->addWidget(caption);
    layout->addStretch(1);
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(chip);
    return row;
}

}  // namespace

// The widgets are created without their texts, which the calls at the end fill in. Those calls
// must stay after the last widget is made, since they write to nearly all of them.
SheetExportSheetView::SheetExportSheetView(SheetStudioViewModel& viewModel, QWidget* parent)
    : ZuvaGroundBackground(ZuvaProductPalette::deepCyan, parent), viewModel_(viewModel) {
    setObjectName("exportView");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(rowSpacing);
    // The rows sit in the middle of the sheet, also when the encoding row is left out.
    column->addStretch(1);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(
        new ZuvaSymbolView("square.and.arrow.up.circle.fill", SheetVisualStyle::accent(), titleSymbolSide, this));
    title_ = makeSheetTextLabel(ZuvaKitLook::font(ZuvaTextStyle::headline), Qt::white, this);
    title_->setObjectName("exportView.title");
    titleRow->addWidget(title_);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    note_ = makeSheetTextLabel(ZuvaKitLook::font(ZuvaTextStyle::callout), T::textSecondary, this);
    note_->setObjectName("exportView.note");
    // A wrapped label's height depends on its width, which is why sizeHint asks for it at the
    // sheet's inner width.
    note_->setWordWrap(true);
    column->addWidget(note_);

    const QFont callout = ZuvaKitLook::font(ZuvaTextStyle::callout);
    formatLabel_ = makeSheetTextLabel(callout, T::textSecondary, this);
    format_ = new SheetMenuChipButton({{}, std::nullopt, chipMinimumWidth, std::nullopt}, this);
    format_->setObjectName("exportView.format");
    column->addWidget(chipRow(formatLabel_, format_, this));

    encodingLabel_ = makeSheetTextLabel(callout, T::textSecondary, this);
    encoding_ = new SheetMenuChipButton({{}, std::nullopt, chipMinimumWidth, std::nullopt}, this);
    encoding_->setObjectName("exportView.encoding");
    // The row is kept in a field, unlike the format's, because followChoices shows and hides it as
    // a whole.
    encodingRow_ = chipRow(encodingLabel_, encoding_, this);
    column->addWidget(encodingRow_);

    // The field is a plain QCheckBox, which has no word wrap, so that is set through the kit's own
    // type before the pointer is stored.
    auto* guard = new ZuvaGlassCheckBox(QString(), this);
    guard->setWordWrap(true);
    guard_ = guard;
    guard_->setObjectName("exportView.guard");
    column->addWidget(guard_);

    auto* divider = new SheetPanel({T::borderSubtle}, this);
    divider->setFixedHeight(1);
    column->addWidget(divider);

    // Cancel and Save beside the other button where the sheet is wide enough for the three, else on a line below.
    auto* leadingButtons = new QWidget(this);
    auto* leading = new QHBoxLayout(leadingButtons);
    leading->setContentsMargins(0, 0, 0, 0);
    openInAlmanac_ = new ZuvaGlassButton(QString(), this);
    openInAlmanac_->setObjectName("exportView.openInAlmanac");
    openInAlmanac_->setIcon(ZuvaSymbols::icon("cylinder.split.1x2.fill", T::textPrimary));
    openInAlmanac_->setIconSize(QSize(buttonSymbolSide, buttonSymbolSide));
    leading->addWidget(openInAlmanac_);
    leading->addStretch(1);
    auto* trailingButtons = new QWidget(this);
    auto* trailing = new QHBoxLayout(trailingButtons);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(8);
    cancel_ = new ZuvaGlassButton(QString(), this);
    cancel_->setObjectName("exportView.cancel");
    save_ = new ZuvaPrimaryButton(QString(), this);
    save_->setObjectName("exportView.save");
    trailing->addWidget(cancel_);
    trailing->addWidget(save_);
    auto* buttons = new QWidget(this);
    new ZuvaAdaptiveHeaderLayout(leadingButtons, trailingButtons, 8, 8, buttons);
    column->addWidget(buttons);
    column->addStretch(1);

    // This button and Save send the same command; the flag alone tells opening in ZuvaAlmanac from
    // saving a file.
    connect(openInAlmanac_, &QAbstractButton::clicked, this,
            [this] { viewModel_.perform(studioCommand::exportView(true)); });
    connect(cancel_, &QAbstractButton::clicked, this,
            [this] { viewModel_.perform(studioCommand::showExportSheet(false)); });
    connect(save_, &QAbstractButton::clicked, this, [this] { viewModel_.perform(studioCommand::exportView(false)); });
    connect(guard_, &QCheckBox::toggled, this, [this](bool on) {
        // toggled also fires when the box is set from code. When the box already agrees with the
        // setting there is nothing to save, and stopping here keeps a settings change from being
        // sent back as a new one.
        if (on == viewModel_.settings().sanitizeCSVFormulasOnExport) return;
        // The whole settings are copied and one field is changed, so the other settings go back as
        // they were.
        ZuvaTableSettings settings = viewModel_.settings();
        settings.sanitizeCSVFormulasOnExport = on;
        viewModel_.updateSettings(settings);
    });

    buildMenus();
    connect(&viewModel_, &SheetStudioViewModel::languageChanged, this, &SheetExportSheetView::relabel);
    // The title depends on the row counts and on whether the whole sheet is exported, so
    // followCount listens to two signals and reads both values each time.
    connect(&viewModel_, &SheetStudioViewModel::documentChanged, this, &SheetExportSheetView::followCount);
    connect(&viewModel_, &SheetStudioViewModel::sheetFlagsChanged, this, &SheetExportSheetView::followCount);
    connect(&viewModel_, &SheetStudioViewModel::exportChoicesChanged, this, &SheetExportSheetView::followChoices);
    connect(&viewModel_, &SheetStudioViewModel::settingsChanged, this, &SheetExportSheetView::followSettings);
    connect(&viewModel_, &SheetStudioViewModel::workingChanged, this, &SheetExportSheetView::followExporting);
    // Another document has its own exports: the sheet follows them from its first refresh.
    connect(&viewModel_, &SheetStudioViewModel::documentChanged, this, &SheetExportSheetView::followExporting);
    // The first fill. relabel already covers the title, the note and the Save button, so
    // followCount needs no call of its own here.
    relabel();
    followChoices();
    followSettings();
    followExporting();
}

void SheetExportSheetView::buildMenus() {
    // The menus are filled once and relabel leaves them alone: their entries are the raw values,
    // the same in both languages. Each action captures its own case by value, as the loop variable
    // is gone by the time it is triggered.
    for (const SheetExportFormat format : allCases<SheetExportFormat>()) {
        QAction* action = format_->menu()->addAction(toQString(rawValue(format)));
        action->setObjectName(actionName("exportFormat", SheetCaseNames::of(format)));
        connect(action, &QAction::triggered, this,
                [this, format] { viewModel_.perform(studioCommand::chooseExportFormat(format)); });
    }
    for (const SheetEncodingKind encoding : allCases<SheetEncodingKind>()) {
        // The same raw value becomes the chip's title in followChoices, so the chip reads exactly
        // like the entry that was picked.
        QAction* action = encoding_->menu()->addAction(toQString(rawValue(encoding)));
        action->setObjectName(actionName("exportEncoding", SheetCaseNames::of(encoding)));
        connect(action, &QAction::triggered, this,
                [this, encoding] { viewModel_.perform(studioCommand::chooseExportEncoding(encoding)); });
    }
}

void SheetExportSheetView::relabel() {
    const ZuvaLanguage language = viewModel_.language();
    const auto text = [language](std::string_view en, std::string_view tr) {
        return toQString(zuvaText(en, tr, {}, language));
    };
    // Applied to the whole sheet before the single texts are set below.
    applyZuvaLanguage(*this, language);
    formatLabel_->setText(text("Format", "Biçim"));
    encodingLabel_->setText(text("Encoding", "Karakter Kodlaması"));
    guard_->setText(text("Sanitize spreadsheet formulas (=, +, -, @) against CSV injection",
                         "CSV formül enjeksiyonuna karşı (=, +, -, @) koruma uygula"));
    openInAlmanac_->setText(text("Open in ZuvaAlmanac (SQLite)", "ZuvaAlmanac'de Aç (SQLite)"));
    cancel_->setText(text("Cancel", "Vazgeç"));
    // The Save button's text depends on the export state as well as the language, and the title on
    // the row count, so both are left to the methods that know them. A language change during an
    // export therefore keeps the "Writing the file…" wording.
    followExporting();
    followCount();
}

QSize SheetExportSheetView::sizeHint() const {
    // isHidden, not isVisible: before the sheet is on screen none of its children is visible, yet
    // the size is already needed then. isHidden tells only whether the note itself was switched
    // off.
    if (note_->isHidden()) return size;
    // The note wraps within 540 - 2 × 20 = 500. If it needs 18 there, the sheet grows by 18 + 14,
    // from 290 to 322.
    return size + QSize(0, note_->heightForWidth(size.width() - 2 * padding) + rowSpacing);
}

void SheetExportSheetView::followCount() {
    const ZuvaLanguage language = viewModel_.language();
    const auto text = [language](std::string_view en, std::string_view tr) {
        return toQString(zuvaText(en, tr, {}, language));
    };
    const bool wholeSheet = viewModel_.exportsWholeSheet();
    // The number follows the same choice as the wording below, so the title never pairs the whole
    // sheet with the filtered count.
    const std::string count = toUTF8(zuvaGroupedCount(
        static_cast<std::int64_t>(wholeSheet ? viewModel_.shown().totalRowCount : viewModel_.shown().visibleRowCount)));
    title_->setText(
        wholeSheet ? text("Export Whole Sheet (" + count + " rows)", "Tüm Tabloyu Dışa Aktar (" + count + " satır)")
                   : text("Export Filtered View (" + count + " rows)",
                          "Filtrelenmiş Görünümü Dışa Aktar (" + count + " satır)"));
    note_->setText(text("Every row is saved, in sheet order, with your edits.",
                        "Tüm satırlar, düzenlemelerinizle birlikte tablodaki sırasıyla kaydedilir."));
    note_->setVisible(wholeSheet);
    // sizeHint depends on whether the note is shown, so the layout around the sheet has to be told
    // to ask again.
    updateGeometry();
}

void SheetExportSheetView::followChoices() {
    format_->setTitle(toQString(rawValue(viewModel_.exportChoices().format)));
    encoding_->setTitle(toQString(rawValue(viewModel_.exportChoices().encoding)));
    // Only the row is hidden; the chosen encoding stays in the controller and shows again when a
    // delimited format is picked.
    encodingRow_->setVisible(takesEncoding(viewModel_.exportChoices().format));
}

// One export at a time: while one is written, Save turns its spinner and says so, and both buttons that would
// start another look off. They still take a click, which the controller answers by saying why nothing starts.
void SheetExportSheetView::followExporting() {
    const bool exporting = viewModel_.session().isExporting;
    const ZuvaLanguage language = viewModel_.language();
    // Text and spinner are set in both states, so a call with no export running restores the
    // normal button.
    SheetSpinner::showOnButton(*save_, exporting,
                               exporting ? toQString(zuvaText("Writing the file…", "Dosya yazılıyor…", {}, language))
                                         : toQString(zuvaText("Save File…", "Dosyayı Kaydet…", {}, language)),
                               {}, saveTitleColor);
    for (QWidget* button : {static_cast<QWidget*>(save_), static_cast<QWidget*>(openInAlmanac_)}) {
        // The cast holds only while these two buttons carry no graphics effect but the one made
        // here; another kind set elsewhere would be misread.
        auto* dim = static_cast<QGraphicsOpacityEffect*>(button->graphicsEffect());
        if (!dim) {
            dim = new QGraphicsOpacityEffect(button);
            dim->setOpacity(offOpacity);
            // The button takes ownership of the effect, so it is made once per button and found
            // again on later calls.
            button->setGraphicsEffect(dim);
        }
        // A disabled effect draws the button as usual, so the opacity stays at 0.45 and only the
        // switch changes. The button itself stays enabled and goes on taking clicks.
        dim->setEnabled(exporting);
    }
}

void SheetExportSheetView::followSettings() {
    // Setting the box from code would emit toggled just as a click does. The blocker keeps that
    // quiet until the method returns, so following a setting is not taken for the user changing
    // it.
    const QSignalBlocker quiet(guard_);
    guard_->setChecked(viewModel_.settings().sanitizeCSVFormulasOnExport);
}

}  // namespace zuva
