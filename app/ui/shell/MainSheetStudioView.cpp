#include "app/ui/shell/MainSheetStudioView.h"

#include <QDialog>
#include <QDragEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/clean/SheetCleanAndProfileView.h"
#include "app/ui/drop/SheetFileDrop.h"
#include "app/ui/export/SheetExportSheetView.h"
#include "app/ui/grid/SheetGridWorkspaceView.h"
#include "app/ui/look/SheetFormatPill.h"
#include "app/ui/look/SheetModalDialog.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "app/ui/pivot/SheetPivotAndChartsView.h"
#include "app/ui/settings/SheetSettingsView.h"
#include "app/ui/shell/SheetLoadingOverlay.h"
#include "app/ui/shell/SheetModeSwitcher.h"
#include "app/ui/shell/SheetStudioHeaderBar.h"
#include "app/ui/sidebar/SheetSidebarView.h"
#include "app/ui/sql/SheetSQLWorkbenchView.h"
#include "app/ui/welcome/SheetRecentFilesCard.h"
#include "app/ui/welcome/SheetWelcomeDropHint.h"
#include "app/ui/welcome/SheetWelcomeFooter.h"
#include "app/ui/welcome/SheetWelcomeStartButtons.h"
#include "kit-ui/brand/ZuvaBrandMark.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/settings/ZuvaAIModelCatalogStoreAdapter.h"
#include "kit-ui/settings/ZuvaCreditsAccountStoreAdapter.h"
#include "kit-ui/settings/ZuvaCreditsWidgets.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "kit-ui/toolkit/ZuvaTextStyle.h"
#include "kit-ui/toolkit/ZuvaToastBanner.h"
#include "kit-ui/window/ZuvaTitlebarMetricsSource.h"
#include "kit/ai/catalog/ZuvaAIModelCatalogStore.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

namespace {

constexpr int subtitleWidth = 560;

QFrame* divider(Qt::Orientation orientation, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, ZuvaGlassTokens::borderSubtle);
    line->setPalette(palette);
    if (orientation == Qt::Horizontal) {
        line->setFixedHeight(1);
    } else {
        line->setFixedWidth(1);
    }
    return line;
}

// A plain row that fills itself with one colour; the welcome footer's bar.
class FilledRow : public QWidget {
public:
    FilledRow(QColor color, QWidget* parent) : QWidget(parent), color_(color) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

private:
    QColor color_;
};

// The welcome screen: its block centred between two flexible spaces, over the footer. Where the window is too
// short for the block, the block's gaps and insets give way, down to `tightGap` and `tightInset`, before its
// recent files have to scroll: at the smallest window all eight show.
class WelcomeView : public QWidget {
public:
    static constexpr int gap = 22, inset = 32, tightGap = 12, tightInset = 12;

    explicit WelcomeView(QWidget* parent) : QWidget(parent) {}
    void fit(QBoxLayout& blockColumn, QWidget& footer) {
        blockColumn_ = &blockColumn;
        footer_ = &footer;
        fit();
    }

protected:
    bool event(QEvent* event) override {
        const bool handled = QWidget::event(event);
        // A resize or a change of the block's content (recent files, a language) asks for another layout.
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) fit();
        return handled;
    }

private:
    void fit() {
        if (!blockColumn_) return;
        int gaps = -1;
        for (int index = 0; index < blockColumn_->count(); ++index)
            if (!blockColumn_->itemAt(index)->isEmpty()) ++gaps;
        gaps = std::max(gaps, 0);
        const QMargins margins = blockColumn_->contentsMargins();
        const int natural = blockColumn_->sizeHint().height() + gaps * (gap - blockColumn_->spacing()) +
                            (2 * inset - margins.top() - margins.bottom());
        const int excess = natural - (height() - footer_->sizeHint().height());
        const int room = gaps * (gap - tightGap) + 2 * (inset - tightInset);
        const double share = room > 0 ? std::clamp(static_cast<double>(excess) / room, 0.0, 1.0) : 0.0;
        const int spacing = gap - static_cast<int>(std::ceil(share * (gap - tightGap)));
        const int edge = inset - static_cast<int>(std::ceil(share * (inset - tightInset)));
        // Only a change re-lays the block, so the layout request that follows finds nothing to do.
        if (spacing != blockColumn_->spacing()) blockColumn_->setSpacing(spacing);
        if (margins != QMargins(edge, edge, edge, edge)) blockColumn_->setContentsMargins(edge, edge, edge, edge);
    }

    QBoxLayout* blockColumn_ = nullptr;
    QWidget* footer_ = nullptr;
};

// The toast layer: the banner with its soft shadow painted here, both at the toast's opacity. The banner's own
// shadow effect blurs on every frame; this one is a few stacked capsules, cheap while the toast fades.
class ToastLayer : public QWidget {
public:
    explicit ToastLayer(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    // Takes the banner's shadow over from its effect and fades the banner with an opacity effect instead.
    void adopt(QWidget* banner) {
        banner_ = banner;
        if (const auto* look = qobject_cast<QGraphicsDropShadowEffect*>(banner->graphicsEffect())) {
            shadowColor_ = look->color();
            shadowBlur_ = look->blurRadius();
            shadowOffset_ = look->offset();
        }
        opacity_ = new QGraphicsOpacityEffect(banner);
        banner->setGraphicsEffect(opacity_);
    }
    void setOpacity(qreal opacity) {
        // At full opacity the banner draws directly.
        opacity_->setEnabled(opacity < 1);
        opacity_->setOpacity(opacity);
        if (opacity != shownOpacity_) {
            shownOpacity_ = opacity;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (banner_ == nullptr || shadowColor_.alpha() == 0) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setOpacity(shownOpacity_);
        const QRectF shape = QRectF(banner_->geometry()).translated(shadowOffset_);
        // Rings growing outwards, each fainter: a blur of about `shadowBlur_` around the shape.
        constexpr int rings = 6;
        QColor color = shadowColor_;
        for (int ring = rings; ring >= 1; --ring) {
            const qreal grow = shadowBlur_ / 2 * ring / rings;
            color.setAlphaF(shadowColor_.alphaF() / rings);
            painter.setBrush(color);
            const QRectF ringShape = shape.adjusted(-grow, -grow, grow, grow);
            painter.drawRoundedRect(ringShape, ringShape.height() / 2, ringShape.height() / 2);
        }
    }

private:
    QWidget* banner_ = nullptr;
    QGraphicsOpacityEffect* opacity_ = nullptr;
    QColor shadowColor_ = Qt::transparent;
    qreal shadowBlur_ = 0;
    QPointF shadowOffset_;
    qreal shownOpacity_ = 0;
};

// The highlight shown while a file drag is over the window; it takes no clicks or drops. The whole window recedes
// under a veil; the outline and its message mark the area a dropped file fills.
class DropHighlight : public QWidget {
public:
    explicit DropHighlight(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        message_ = new QWidget(this);
        auto* column = new QVBoxLayout(message_);
        column->setSpacing(8);
        column->addStretch(1);
        symbol_ = new ZuvaSymbolView("tablecells.fill.badge.ellipsis", SheetVisualStyle::accent(), 38, message_);
        column->addWidget(symbol_, 0, Qt::AlignHCenter);
        text_ = new QLabel(message_);
        text_->setAlignment(Qt::AlignCenter);
        text_->setFont(ZuvaKitLook::font(ZuvaTextStyle::headline));
        zuvaSetLabelColor(*text_, Qt::white);
        column->addWidget(text_, 0, Qt::AlignHCenter);
        column->addStretch(1);
    }
    void setText(const QString& text) { text_->setText(text); }
    // `area`, in the highlight's coordinates: the workspace (or the welcome screen) between the header and the bar
    // along the bottom. The outline runs in the gutter just inside its edges, where no card or button reaches.
    void setArea(const QRect& area) {
        message_->setGeometry(area);
        outline_ = QRectF(area).adjusted(outlineInset, outlineInset, -outlineInset, -outlineInset);
        update();
    }
    QRectF outline() const { return outline_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), zuvaBlack(veilOpacity));
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = SheetVisualStyle::accent();
        fill.setAlphaF(0.10);
        painter.setBrush(fill);
        constexpr qreal width = MainSheetStudioView::dropOutlineWidth;
        QPen pen(SheetVisualStyle::accent(), width);
        // Dash lengths are in units of the pen width: 8 on, 6 off.
        pen.setDashPattern({8 / width, 6 / width});
        painter.setPen(pen);
        painter.drawRoundedRect(outline_, 12, 12);
    }

private:
    static constexpr qreal veilOpacity = 0.62;
    // The centre of the outline's stroke from the area's edges: inside the gutter of 10 to 12 pixels the content
    // keeps from them.
    static constexpr qreal outlineInset = 5;
    QWidget* message_;
    ZuvaSymbolView* symbol_;
    QLabel* text_;
    QRectF outline_;
};

}  // namespace

MainSheetStudioView::MainSheetStudioView(SheetStudioViewModel& viewModel, QWidget* parent)
    : MainSheetStudioView(viewModel, std::make_unique<ZuvaCreditsAccountStoreAdapter>(), nullptr, parent) {}

MainSheetStudioView::MainSheetStudioView(SheetStudioViewModel& viewModel, ZuvaCreditsAccount& account, QWidget* parent)
    : MainSheetStudioView(viewModel, nullptr, &account, parent) {}

MainSheetStudioView::MainSheetStudioView(SheetStudioViewModel& viewModel, std::unique_ptr<ZuvaCreditsAccount> own,
                                         ZuvaCreditsAccount* account, QWidget* parent)
    : ZuvaGroundBackground(ZuvaProductPalette::deepCyan, parent), viewModel_(viewModel), ownAccount_(std::move(own)),
      account_(account != nullptr ? *account : *ownAccount_) {
    setAcceptDrops(true);
    // Counts, figures and sizes are written as the chosen language writes them, wherever the views write them, and
    // Qt's own texts (key names, standard dialogs) speak it: followed before any view made below rewrites its texts
    // for a new language.
    const auto followLocale = [this] { zuvaFollowLanguage(viewModel_.language()); };
    connect(&viewModel_, &SheetStudioViewModel::languageChanged, this, followLocale);
    followLocale();
    // The header keeps clear of the window buttons, also in full screen.
    zuvaUnifiedTitlebarWindow(this, ZuvaUnifiedTitlebarMode::unifiedHeader, 16, 14);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new SheetStudioHeaderBar(viewModel_, account_, this);
    column->addWidget(header_);
    column->addWidget(divider(Qt::Horizontal, this));

    centre_ = new QStackedWidget(this);
    column->addWidget(centre_, 1);
    welcome_ = buildWelcome();
    centre_->addWidget(welcome_);

    workRow_ = new QWidget(centre_);
    auto* row = new QHBoxLayout(workRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new SheetSidebarView(viewModel_, workRow_));
    row->addWidget(divider(Qt::Vertical, workRow_));
    workspaces_ = new QStackedWidget(workRow_);
    workspaces_->setObjectName("workspaceStack");
    // In the order of the switcher's modes; each made once and only switched.
    workspaces_->addWidget(new SheetGridWorkspaceView(viewModel_, workspaces_));
    workspaces_->addWidget(new SheetSQLWorkbenchView(viewModel_, workspaces_));
    workspaces_->addWidget(new SheetPivotAndChartsView(viewModel_, workspaces_));
    workspaces_->addWidget(new SheetCleanAndProfileView(viewModel_, workspaces_));
    row->addWidget(workspaces_, 1);
    // The drop outline and a toast resting in a workspace's lane keep to the workspace wherever the layout puts it.
    workspaces_->installEventFilter(this);
    centre_->addWidget(workRow_);
    // Over whichever page shows, not one of them.
    loadingOverlay_ = new SheetLoadingOverlay(viewModel_, centre_);

    auto* toastLayer = new ToastLayer(this);
    toastLayer_ = toastLayer;
    toastLayer_->setObjectName("toastLayer");
    auto* toastRow = new QVBoxLayout(toastLayer_);
    // Room for the banner's shadow.
    toastRow->setContentsMargins(12, 4, 12, 12);
    toast_ = new ZuvaToastBanner({}, false, toastLayer_);
    toast_->setObjectName("toastBanner");
    toastRow->addWidget(toast_);
    toastLayer->adopt(toast_);
    toastLayer_->hide();
    toastAnimation_ = new QVariantAnimation(this);
    toastAnimation_->setDuration(toastAnimationMs);
    toastAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(toastAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        toastProgress_ = value.toReal();
        placeToast();
    });
    connect(toastAnimation_, &QVariantAnimation::finished, this, [this] {
        if (toastProgress_ <= 0) toastLayer_->hide();
    });

    auto* highlight = new DropHighlight(this);
    highlight->setObjectName("dropHighlight");
    highlight->hide();
    dropHighlight_ = highlight;

    connect(&viewModel_, &SheetStudioViewModel::documentChanged, this, &MainSheetStudioView::followDocument);
    connect(&viewModel_, &SheetStudioViewModel::workspaceModeChanged, this, &MainSheetStudioView::followMode);
    connect(&viewModel_, &SheetStudioViewModel::toastChanged, this, &MainSheetStudioView::followToast);
    connect(&viewModel_, &SheetStudioViewModel::sheetFlagsChanged, this, &MainSheetStudioView::followSheets);
    connect(&viewModel_, &SheetStudioViewModel::languageChanged, this, &MainSheetStudioView::relabel);
    connect(&viewModel_, &SheetStudioViewModel::loadingChanged, this, &MainSheetStudioView::followLoading);

    // The first drawing through an effect sets up what every later one reuses: done now, with the window,
    // rather than in the middle of the first toast.
    toastLayer->setOpacity(0.5);
    toastLayer_->grab();

    for (QWidget* child : findChildren<QWidget*>())
        if (SheetVisualStyle::isBottomBar(*child)) bottomBars_.push_back(child);

    relabel();
    followDocument();
    followMode();
    followToast();
    followSheets();
    followLoading();
}

MainSheetStudioView::~MainSheetStudioView() {
    // The children (the credits pill among them) go before the account they show.
    qDeleteAll(findChildren<QObject*>(Qt::FindDirectChildrenOnly));
}

QWidget* MainSheetStudioView::buildWelcome() {
    auto* welcome = new WelcomeView(this);
    welcome->setObjectName("welcomeView");
    auto* column = new QVBoxLayout(welcome);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);

    auto* block = new QWidget(welcome);
    block->setObjectName("welcomeView.block");
    welcomeBlock_ = block;
    auto* blockColumn = new QVBoxLayout(block);
    blockColumn->setContentsMargins(WelcomeView::inset, WelcomeView::inset, WelcomeView::inset, WelcomeView::inset);
    blockColumn->setSpacing(WelcomeView::gap);
    blockColumn->addWidget(new ZuvaBrandMark(58, ZuvaBrandMarkStyle::currentApp(), block), 0, Qt::AlignHCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    welcomeTitle_ = zuvaPlainLabel({}, designSize(ZuvaTextStyle::title2), QFont::Bold, Qt::white, block);
    welcomeTitle_->setObjectName("welcomeTitle");
    welcomeTitle_->setAlignment(Qt::AlignCenter);
    texts->addWidget(welcomeTitle_, 0, Qt::AlignHCenter);
    welcomeSubtitle_ =
        zuvaPlainLabel({}, designSize(ZuvaTextStyle::callout), QFont::Normal, ZuvaGlassTokens::textSecondary, block);
    welcomeSubtitle_->setObjectName("welcomeSubtitle");
    welcomeSubtitle_->setWordWrap(true);
    welcomeSubtitle_->setAlignment(Qt::AlignCenter);
    // At most 560 wide: the text wraps at that width and the label takes the height of its lines (see relabel;
    // a wrapped label in a centred row would otherwise take its narrow size hint).
    welcomeSubtitle_->setFixedWidth(subtitleWidth);
    texts->addWidget(welcomeSubtitle_, 0, Qt::AlignHCenter);
    blockColumn->addLayout(texts);

    auto* pills = new QWidget(block);
    pills->setObjectName("welcomeFormatPills");
    auto* pillRow = new QHBoxLayout(pills);
    pillRow->setContentsMargins(0, 0, 0, 0);
    pillRow->setSpacing(6);
    for (SheetFormatKind kind :
         {SheetFormatKind::csv, SheetFormatKind::tsv, SheetFormatKind::xlsx, SheetFormatKind::jsonl,
          SheetFormatKind::json, SheetFormatKind::sqlite, SheetFormatKind::parquet}) {
        pillRow->addWidget(new SheetFormatPill(kind, pills));
    }
    blockColumn->addWidget(pills, 0, Qt::AlignHCenter);

    blockColumn->addWidget(new SheetWelcomeStartButtons(viewModel_, block), 0, Qt::AlignHCenter);
    blockColumn->addWidget(new SheetWelcomeDropHint(viewModel_, block), 0, Qt::AlignHCenter);
    auto* recentFiles = new SheetRecentFilesCard(viewModel_, block);
    recentFiles->setObjectName("welcomeRecentFiles");
    blockColumn->addWidget(recentFiles, 0, Qt::AlignHCenter);

    column->addWidget(block);
    column->addStretch(1);
    auto* footer = new FilledRow(zuvaBlack(0.18), welcome);
    footer->setObjectName("welcomeView.footer");
    SheetVisualStyle::markAsBottomBar(*footer);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(16, 10, 16, 10);
    footerRow->addWidget(new SheetWelcomeFooter(viewModel_, footer));
    column->addWidget(footer);
    welcome->fit(*blockColumn, *footer);
    return welcome;
}

void MainSheetStudioView::relabel() {
    const ZuvaLanguage language = viewModel_.language();
    auto text = [language](std::string_view en, std::string_view tr) {
        return toQString(zuvaText(en, tr, {}, language));
    };
    welcomeTitle_->setText(text("ZuvaTable High-Speed Tabular Studio", "ZuvaTable Işık Hızında Tablo & Veri Stüdyosu"));
    welcomeSubtitle_->setText(
        text("Open CSV, TSV, Excel (.xlsx), JSONL, SQLite & Parquet files at 120 FPS with auto Turkish "
             "Windows-1254 rescue, embedded SQLite SQL, Visual Pivot & Private ZuvaSibyl AI.",
             "CSV, TSV, Excel (.xlsx), JSONL, SQLite ve Parquet dosyalarını 120 FPS ile açın — otomatik Türkçe "
             "Windows-1254 kurtarma, yerleşik SQL, Görsel Pivot ve Gizli ZuvaSibyl AI."));
    welcomeSubtitle_->setFixedHeight(welcomeSubtitle_->heightForWidth(subtitleWidth));
    static_cast<DropHighlight*>(dropHighlight_)
        ->setText(text("Drop CSV, TSV, Excel (.xlsx), JSONL, SQLite, or Parquet files to open instantly",
                       "Anında açmak için CSV, TSV, Excel (.xlsx), JSONL, SQLite veya Parquet dosyası bırakın"));
    // Every child without a direction of its own mirrors with the view. Menus and other popups take the
    // direction they draw their text in from the application, so it follows too.
    applyZuvaLanguage(*this, language);
    QGuiApplication::setLayoutDirection(zuvaLayoutDirection(language));
}

void MainSheetStudioView::followDocument() {
    centre_->setCurrentWidget(viewModel_.shown().columns.empty() ? welcome_ : workRow_);
    // The page the stack brings up goes under the loading card of a read still going on (a close during it).
    if (!loadingOverlay_->isHidden()) loadingOverlay_->raise();
    placeOverlays();
}

// The loading card takes the welcome block's place while a file is read: the block's buttons and text would show,
// cut, around the card.
void MainSheetStudioView::followLoading() {
    welcomeBlock_->setVisible(!viewModel_.openInFlight().isLoading());
    if (viewModel_.openInFlight().isLoading()) loadingOverlay_->raise();
}

void MainSheetStudioView::followMode() {
    const auto& modes = SheetModeSwitcher::modes;
    const auto found = std::find(modes.begin(), modes.end(), viewModel_.workspaceMode());
    workspaces_->setCurrentIndex(found == modes.end() ? 0 : static_cast<int>(found - modes.begin()));
    // A toast showing moves to or from the new workspace's bottom bar.
    placeToast();
}

void MainSheetStudioView::followToast() {
    const auto& message = viewModel_.toast().message();
    toastAnimation_->stop();
    toastAnimation_->setStartValue(toastProgress_);
    if (message) {
        toast_->setMessage(toQString(*message));
        toast_->setError(viewModel_.toast().isError());
        toastLayer_->show();
        toastLayer_->raise();
        if (dropHighlight_->isVisible()) dropHighlight_->raise();
        toastAnimation_->setEndValue(1.0);
        // A toast replacing a shown one animates nothing; it takes its own size now.
        placeToast();
    } else {
        toastAnimation_->setEndValue(0.0);
    }
    if (ZuvaKitLook::animationsEnabled()) {
        toastAnimation_->start();
    } else {
        toastProgress_ = toastAnimation_->endValue().toReal();
        placeToast();
        if (toastProgress_ <= 0) toastLayer_->hide();
    }
}

void MainSheetStudioView::followSheets() {
    if (viewModel_.exportChoices().showSheet && !exportSheet_) {
        exportSheet_ = SheetModalDialog::present(*this, "exportSheet", new SheetExportSheetView(viewModel_),
                                                 [this] { viewModel_.perform(studioCommand::showExportSheet(false)); });
        exportSheet_->setFixedSize(SheetExportSheetView::size);
    } else if (!viewModel_.exportChoices().showSheet && exportSheet_) {
        SheetModalDialog::dismiss(exportSheet_);
        exportSheet_ = nullptr;
    }
    if (viewModel_.showSettingsSheet() && !settingsSheet_) {
        const auto close = [this] { viewModel_.perform(studioCommand::showSettingsSheet(false)); };
        auto* catalog = new ZuvaAIModelCatalogStoreAdapter(ZuvaAIModelCatalogStore::shared());
        auto* sheet = new SheetSettingsView(viewModel_, close, account_, *catalog);
        catalog->setParent(sheet);  // goes after the card that shows it
        settingsSheet_ = SheetModalDialog::present(*this, "settingsSheet", sheet, close);
    } else if (!viewModel_.showSettingsSheet() && settingsSheet_) {
        SheetModalDialog::dismiss(settingsSheet_);
        settingsSheet_ = nullptr;
    }
}

QRectF MainSheetStudioView::dropOutline() const {
    return static_cast<DropHighlight*>(dropHighlight_)->outline();
}

void MainSheetStudioView::setDropTargeted(bool targeted) {
    dropTargeted_ = targeted;
    dropHighlight_->setVisible(targeted);
    if (targeted) {
        placeOverlays();
        dropHighlight_->raise();
    }
}

void MainSheetStudioView::dragEnterEvent(QDragEnterEvent* event) {
    if (!SheetFileDrop::carriesLocalFile(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDropTargeted(true);
}

void MainSheetStudioView::dragMoveEvent(QDragMoveEvent* event) {
    if (SheetFileDrop::carriesLocalFile(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MainSheetStudioView::dragLeaveEvent(QDragLeaveEvent*) {
    setDropTargeted(false);
}

void MainSheetStudioView::dropEvent(QDropEvent* event) {
    setDropTargeted(false);
    if (SheetFileDrop::openDroppedFiles(viewModel_, event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MainSheetStudioView::resizeEvent(QResizeEvent* event) {
    ZuvaGroundBackground::resizeEvent(event);
    placeOverlays();
}

bool MainSheetStudioView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == workspaces_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) placeOverlays();
    return ZuvaGroundBackground::eventFilter(watched, event);
}

void MainSheetStudioView::placeOverlays() {
    dropHighlight_->setGeometry(rect());
    // Below the header and its divider, above the bar along the bottom; beside the sidebar with a document.
    const int top = centre_->geometry().top();
    QRect area(0, top, width(), height() - top - bottomBarHeight());
    if (centre_->currentWidget() == workRow_) {
        const QRect workspace(workspaces_->mapTo(this, QPoint()), workspaces_->size());
        area.setLeft(workspace.left());
        area.setRight(workspace.right());
    }
    static_cast<DropHighlight*>(dropHighlight_)->setArea(area);
    placeToast();
}

int MainSheetStudioView::bottomBarHeight() const {
    int height = 0;
    for (const QWidget* bar : bottomBars_)
        if (bar->isVisibleTo(this)) height = std::max(height, bar->sizeHint().height());
    return height;
}

// At the bottom centre, `toastBottomPadding` above the edge or the bar along it; on the way in and out it slides
// up from below the edge as it fades. A workspace gives up a lane at its bottom while the toast shows (below the
// grid's footer, under a query's rows or the profile cards), and the toast rests in it, inside the workspace's
// width: it hides no data. Its width is its message's on one line, or the lane's, where the message then wraps.
void MainSheetStudioView::placeToast() {
    if (toastLayer_->isHidden()) return;
    const QMargins margins = toastLayer_->layout()->contentsMargins();
    const bool inLane = centre_->currentWidget() == workRow_;
    const QRect span = inLane ? QRect(workspaces_->mapTo(this, QPoint()), workspaces_->size()) : rect();
    // The layer's margins hold the banner's shadow, which may reach past the lane's sides.
    const int room = inLane ? span.width() + margins.left() + margins.right() : width();
    const QSize natural = toastLayer_->sizeHint();
    const int toastWidth = std::min(natural.width(), room);
    const int fitted = toastLayer_->heightForWidth(toastWidth);
    const QSize size(toastWidth, std::min(fitted > 0 ? fitted : natural.height(), height()));
    // Above the bar along the bottom edge, if one shows: a narrow window's footer text runs under the centre.
    const int bar = inLane ? 0 : bottomBarHeight();
    const int banner = size.height() - margins.top() - margins.bottom();
    const int lane = inLane ? qRound(toastProgress_ * (banner + toastBottomPadding + toastLaneGap)) : 0;
    if (workspaces_->contentsMargins().bottom() != lane) workspaces_->setContentsMargins(0, 0, 0, lane);
    const int restingTop = height() - toastBottomPadding - bar - size.height() + margins.bottom();
    const int travel = toastBottomPadding + bar + size.height() - margins.bottom() - margins.top();
    const int top = restingTop + qRound((1 - toastProgress_) * travel);
    int left = (width() - size.width()) / 2;
    if (inLane) {
        left = std::clamp(left, span.left() - margins.left(),
                          std::max(span.left() - margins.left(), span.right() + 1 + margins.right() - size.width()));
    }
    toastLayer_->setGeometry(left, top, size.width(), size.height());
    static_cast<ToastLayer*>(toastLayer_)->setOpacity(toastProgress_);
}

}  // namespace zuva
