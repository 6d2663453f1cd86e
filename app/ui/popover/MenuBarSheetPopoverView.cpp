/*
 * Builds the popover's widgets once and leaves their changing content to refresh(), which reads
 * the view model afresh each time. The constructor ends with a first refresh(), and after that the
 * document and language signals both lead to it. Buttons send commands to the view model or run
 * the host's callback and do not update the view themselves. Since button widths depend on the
 * language, refresh() also decides which of two lines holds the studio button.
 */
#include "app/ui/popover/MenuBarSheetPopoverView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/look/SheetElidedLabel.h"
#include "app/ui/look/SheetFormatPill.h"
#include "app/ui/look/SheetPanel.h"
#include "app/ui/look/SheetTextLabel.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "app/ui/sidebar/SheetSidebarText.h"
#include "kit-ui/brand/ZuvaBrandMark.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

// Counts on both sides when refresh() measures the buttons: 340 - 2 * 14 leaves 312 pixels for one
// line.
constexpr int padding = 14;
constexpr int stackSpacing = 12;
constexpr int emblemSize = 20;

}  // namespace

MenuBarSheetPopoverView::MenuBarSheetPopoverView(SheetStudioViewModel& viewModel, std::function<void()> onOpenStudio,
                                                 QWidget* parent)
    : ZuvaGroundBackground(ZuvaProductPalette::deepCyan, parent), viewModel_(viewModel),
      onOpenStudio_(std::move(onOpenStudio)) {
    setObjectName("popoverView");
    setFixedWidth(width);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(stackSpacing);
    // The content is centred in the popover's fixed height, so no empty band is left below it.
    stack->addStretch(1);

    auto* header = new QHBoxLayout;
    header->addWidget(new ZuvaBrandMark(emblemSize, ZuvaBrandMarkStyle::app(ZuvaAppIdentity::zuvaTable), this));
    auto* name = makeSheetTextLabel(ZuvaKitLook::font(ZuvaTextStyle::headline), Qt::white, this);
    name->setText(QStringLiteral("ZuvaTable"));
    header->addWidget(name);
    header->addStretch(1);
    formatPill_ = new SheetFormatPill(viewModel_.shown().metadata.format, this);
    formatPill_->setObjectName("popoverView.formatPill");
    header->addWidget(formatPill_);
    stack->addLayout(header);

    auto* divider = new SheetPanel({ZuvaGlassTokens::borderSubtle}, this);
    divider->setFixedHeight(1);
    stack->addWidget(divider);

    // Title and counts share one container, so a single setVisible() swaps them for the hint.
    documentPart_ = new QWidget(this);
    auto* document = new QVBoxLayout(documentPart_);
    document->setContentsMargins(0, 0, 0, 0);
    document->setSpacing(4);
    title_ =
        new SheetElidedLabel(ZuvaKitLook::font(ZuvaTextStyle::subheadline, QFont::DemiBold), Qt::white, documentPart_);
    title_->setObjectName("popoverView.title");
    counts_ = makeSheetTextLabel(SheetVisualStyle::monospacedFont(designSize(ZuvaTextStyle::caption)),
                                 SheetVisualStyle::accent(), documentPart_);
    counts_->setObjectName("popoverView.counts");
    document->addWidget(title_);
    document->addWidget(counts_);
    stack->addWidget(documentPart_);
    hint_ = makeSheetTextLabel(ZuvaKitLook::font(ZuvaTextStyle::caption), ZuvaGlassTokens::textSecondary, this);
    hint_->setObjectName("popoverView.hint");
    hint_->setWordWrap(true);
    stack->addWidget(hint_);

    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(6);
    openFile_ = new ZuvaGlassButton(QString(), this);
    openFile_->setObjectName("popoverView.openFile");
    newSheet_ = new ZuvaGlassButton(QString(), this);
    newSheet_->setObjectName("popoverView.newSheet");
    studio_ = new ZuvaPrimaryButton(QString(), this);
    studio_->setObjectName("popoverView.studio");
    // Each keeps its ideal size: a title never wraps or is cut.
    for (QWidget* button :
         {static_cast<QWidget*>(openFile_), static_cast<QWidget*>(newSheet_), static_cast<QWidget*>(studio_)})
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The stretch pushes the studio button to the trailing edge. studioLine_ starts with a stretch
    // as well, so the button keeps that edge on either line, and adding it back at the end
    // restores this order.
    buttons_->addWidget(openFile_);
    buttons_->addWidget(newSheet_);
    buttons_->addStretch(1);
    buttons_->addWidget(studio_);
    // A second line of buttons keeps close to the first, so that both fit in the popover's fixed height.
    auto* buttonLines = new QVBoxLayout;
    buttonLines->setSpacing(4);
    buttonLines->addLayout(buttons_);
    studioLine_ = new QHBoxLayout;
    studioLine_->addStretch(1);
    buttonLines->addLayout(studioLine_);
    stack->addLayout(buttonLines);
    stack->addStretch(1);

    // The view model is the connection's context, so Qt drops the connection if the view model is
    // destroyed first. The captured view outlives its button, which is its child.
    connect(openFile_, &QAbstractButton::clicked, &viewModel_,
            [this] { viewModel_.perform({SheetStudioCommandKind::openFilePanel}); });
    connect(newSheet_, &QAbstractButton::clicked, &viewModel_,
            [this] { viewModel_.perform({SheetStudioCommandKind::newBlankSheet}); });
    // The callback may close the popover that holds this view, so nothing here touches the view
    // after the call.
    connect(studio_, &QAbstractButton::clicked, this, [this] {
        if (onOpenStudio_) onOpenStudio_();
    });
    for (auto signal : {&SheetStudioViewModel::documentChanged, &SheetStudioViewModel::languageChanged})
        connect(&viewModel_, signal, this, &MenuBarSheetPopoverView::refresh);
    // Needs all widgets and both button lines in place. Until this call the buttons have no text
    // and so no meaningful width to measure.
    refresh();
}

void MenuBarSheetPopoverView::refresh() {
    const ZuvaLanguage language = viewModel_.language();
    const auto text = [language](std::string_view en, std::string_view tr) {
        return toQString(zuvaText(en, tr, {}, language));
    };
    // Columns decide whether there is a document, the same test as in MenuBarStatusModel::of(). A
    // table with columns but no rows still shows its title and counts, not the hint.
    const bool hasDocument = !viewModel_.shown().columns.empty();
    formatPill_->setVisible(hasDocument);
    formatPill_->setFormat(viewModel_.shown().metadata.format);
    documentPart_->setVisible(hasDocument);
    hint_->setVisible(!hasDocument);
    title_->setText(toQString(viewModel_.shown().metadata.title));
    // Rows grouped by the locale, columns plain.
    const std::string rows = toUTF8(
        SheetSidebarText::rowCounts(viewModel_.shown().visibleRowCount, viewModel_.shown().totalRowCount, language));
    const std::string columns = std::to_string(viewModel_.shown().columns.size());
    // Both languages' strings are built and one is chosen. text() receives views of these
    // temporaries, which last only until the statement ends, so it returns a QString and keeps no
    // view.
    counts_->setText(text(rows + " rows · " + columns + " cols", rows + " satır · " + columns + " sütun"));
    hint_->setText(text("Drop or open CSV, XLSX, JSONL, SQLite, or Parquet files.",
                        "CSV, XLSX, JSONL, SQLite veya Parquet dosyası açın."));
    openFile_->setText(text("Open File…", "Dosya Aç…"));
    newSheet_->setText(text("New Sheet", "Boş Tablo"));
    studio_->setText(text("Studio", "Stüdyo"));
    // Measured after the texts are set, since the size hints follow them. Widths of 110, 100 and
    // 90 plus two gaps of 6 make 312, which just fits; one pixel more moves the studio button to
    // its own line.
    const int oneLine = openFile_->sizeHint().width() + newSheet_->sizeHint().width() + studio_->sizeHint().width() +
                        2 * buttons_->spacing();
    QHBoxLayout* place = oneLine <= width - 2 * padding ? buttons_ : studioLine_;
    // The button moves only when it is not yet on the chosen line, so repeated refreshes neither
    // add it twice nor disturb the layout. removeWidget() takes it out of the layout without
    // deleting it, so its connections stay.
    if (place->indexOf(studio_) < 0) {
        (place == buttons_ ? studioLine_ : buttons_)->removeWidget(studio_);
        place->addWidget(studio_);
    }
}

}  // namespace zuva
