#include "app/ui/shell/MainSheetStudioView.h"

#include <QDialog>
#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/clean/SheetCleanAndProfileView.h"
#include "app/ui/grid/SheetGridWorkspaceView.h"
#include "app/ui/look/SheetFormatPill.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "app/ui/pivot/SheetPivotAndChartsView.h"
#include "app/ui/sidebar/SheetSidebarView.h"
#include "app/ui/sql/SheetSQLWorkbenchView.h"
#include "app/ui/welcome/SheetRecentFilesCard.h"
#include "app/ui/welcome/SheetWelcomeDropHint.h"
#include "app/ui/welcome/SheetWelcomeFooter.h"
#include "app/ui/welcome/SheetWelcomeStartButtons.h"
#include "kit-ui/brand/ZuvaBrandMark.h"
#include "kit-ui/feedback/ZuvaVersionBadgeButton.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "kit-ui/toolkit/ZuvaToastBanner.h"
#include "kit-ui/window/ZuvaUnifiedHeaderBar.h"
#include "kit/release/ZuvaAppVersion.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

namespace {

constexpr std::array<SheetWorkspaceMode, 4> modeOrder = {SheetWorkspaceMode::grid, SheetWorkspaceMode::sql,
                                                         SheetWorkspaceMode::pivot, SheetWorkspaceMode::clean};
constexpr std::array<const char*, 4> modeNames = {"grid", "sql", "pivot", "clean"};

int modeIndex(SheetWorkspaceMode mode) {
    for (std::size_t i = 0; i < modeOrder.size(); ++i) {
        if (modeOrder[i] == mode) return static_cast<int>(i);
    }
    return 0;
}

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

// The mode switcher's frame: black at 22 %, radius 10, a hairline border.
class SwitcherFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = QRectF(rect()).adjusted(0.35, 0.35, -0.35, -0.35);
        painter.setBrush(zuvaBlack(0.22));
        painter.setPen(QPen(ZuvaGlassTokens::borderSubtle, 0.7));
        painter.drawRoundedRect(bounds, 10, 10);
    }
};

// The highlight shown while a file drag is over the window; it takes no clicks or drops.
class DropHighlight : public QWidget {
public:
    explicit DropHighlight(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* column = new QVBoxLayout(this);
        column->setSpacing(8);
        column->addStretch(1);
        symbol_ = new ZuvaSymbolView("tablecells.badge.ellipsis", SheetVisualStyle::accent(), 38, this);
        column->addWidget(symbol_, 0, Qt::AlignHCenter);
        text_ = new QLabel(this);
        text_->setAlignment(Qt::AlignCenter);
        text_->setWordWrap(true);
        QFont font = text_->font();
        font.setPixelSize(13);
        font.setBold(true);
        text_->setFont(font);
        QPalette palette = text_->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        text_->setPalette(palette);
        column->addWidget(text_, 0, Qt::AlignHCenter);
        column->addStretch(1);
    }
    void setText(const QString& text) { text_->setText(text); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = QRectF(rect()).adjusted(10, 10, -10, -10);
        QColor fill = SheetVisualStyle::accent();
        fill.setAlphaF(0.10);
        painter.setBrush(fill);
        QPen pen(SheetVisualStyle::accent(), 2.5);
        // Dash lengths are in units of the pen width: 8 on, 6 off.
        pen.setDashPattern({8 / 2.5, 6 / 2.5});
        painter.setPen(pen);
        painter.drawRoundedRect(bounds, 16, 16);
    }

private:
    ZuvaSymbolView* symbol_;
    QLabel* text_;
};

QLabel* whiteLabel(QWidget* parent, double pixelSize, bool bold) {
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(static_cast<int>(pixelSize));
    if (pixelSize != static_cast<int>(pixelSize)) font.setPointSizeF(pixelSize * 0.75);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

}  // namespace

MainSheetStudioView::MainSheetStudioView(SheetStudioViewModel& viewModel, QWidget* parent)
    : ZuvaGroundBackground(ZuvaProductPalette::deepCyan, parent), viewModel_(viewModel) {
    setAcceptDrops(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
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
    // In the order of modeOrder; each made once and only switched.
    workspaces_->addWidget(new SheetGridWorkspaceView(viewModel_, workspaces_));
    workspaces_->addWidget(new SheetSQLWorkbenchView(viewModel_, workspaces_));
    workspaces_->addWidget(new SheetPivotAndChartsView(viewModel_, workspaces_));
    workspaces_->addWidget(new SheetCleanAndProfileView(viewModel_, workspaces_));
    row->addWidget(workspaces_, 1);
    centre_->addWidget(workRow_);

    toast_ = new ZuvaToastBanner({}, false, this);
    toast_->setObjectName("toastBanner");
    toast_->setAttribute(Qt::WA_TransparentForMouseEvents);
    toast_->hide();
    auto* toastOpacity = new QGraphicsOpacityEffect(toast_);
    toast_->setGraphicsEffect(toastOpacity);
    toastAnimation_ = new QPropertyAnimation(toastOpacity, "opacity", this);
    toastAnimation_->setDuration(toastAnimationMs);
    toastAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(toastAnimation_, &QPropertyAnimation::finished, this, [this] {
        if (!viewModel_.toastMessage()) toast_->hide();
    });

    auto* highlight = new DropHighlight(this);
    highlight->setObjectName("dropHighlight");
    highlight->hide();
    dropHighlight_ = highlight;

    connect(&viewModel_, &SheetStudioViewModel::documentChanged, this, &MainSheetStudioView::followDocument);
    connect(&viewModel_, &SheetStudioViewModel::workspaceModeChanged, this, &MainSheetStudioView::followMode);
    connect(&viewModel_, &SheetStudioViewModel::loadingChanged, this, &MainSheetStudioView::followLoading);
    connect(&viewModel_, &SheetStudioViewModel::toastChanged, this, &MainSheetStudioView::followToast);
    connect(&viewModel_, &SheetStudioViewModel::recentFilesChanged, this, &MainSheetStudioView::followRecentFiles);
    connect(&viewModel_, &SheetStudioViewModel::sheetFlagsChanged, this, &MainSheetStudioView::followSheets);
    connect(&viewModel_, &SheetStudioViewModel::languageChanged, this, &MainSheetStudioView::relabel);

    relabel();
    followDocument();
    followMode();
    followLoading();
    followToast();
    followRecentFiles();
    followSheets();
}

QWidget* MainSheetStudioView::buildHeader() {
    auto* header = new QWidget(this);
    header->setObjectName("studioHeader");
    auto* row = new QHBoxLayout(header);
    row->setSpacing(10);

    auto* brand = new QWidget(header);
    auto* brandRow = new QHBoxLayout(brand);
    brandRow->setContentsMargins(0, 0, 0, 0);
    brandRow->setSpacing(7);
    brandRow->addWidget(new ZuvaBrandMark(22, ZuvaBrandMarkStyle::currentApp(), brand));
    brandTitle_ = whiteLabel(brand, 14.5, true);
    brandTitle_->setText(QStringLiteral("ZuvaTable"));
    brandRow->addWidget(brandTitle_);
    brandRow->addWidget(new ZuvaVersionBadgeButton(
        std::string(SheetStudioViewModel::appName), ZuvaAppVersion::current(ZuvaBundle::main(), "1.0.0", "100"),
        std::shared_ptr<ZuvaAppLogger>(&viewModel_.logger(), [](auto*) {}), ZuvaProductPalette::deepCyan,
        viewModel_.language(), false, true, brand));
    brand->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(brand);

    loading_ = new QProgressBar(header);
    loading_->setObjectName("headerLoading");
    loading_->setRange(0, 0);
    loading_->setTextVisible(false);
    loading_->setFixedSize(64, 6);
    row->addWidget(loading_);
    row->addStretch(1);

    modeSwitcher_ = buildModeSwitcher();
    row->addWidget(modeSwitcher_);
    row->addStretch(1);

    auto* actions = new QWidget(header);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(6);
    openButton_ = new ZuvaGlassButton({}, actions);
    openButton_->setObjectName("headerOpen");
    connect(openButton_, &QAbstractButton::clicked, this, [this] { viewModel_.presentOpenFilePanel(); });
    actionRow->addWidget(openButton_);
    exportButton_ = new ZuvaPrimaryButton({}, actions);
    exportButton_->setObjectName("headerExport");
    connect(exportButton_, &QAbstractButton::clicked, this, [this] { viewModel_.setShowExportSheet(true); });
    actionRow->addWidget(exportButton_);
    newSheetButton_ = new ZuvaGlassButton({}, actions);
    newSheetButton_->setObjectName("headerNewSheet");
    connect(newSheetButton_, &QAbstractButton::clicked, this, [this] { viewModel_.createNewBlankSheet(); });
    actionRow->addWidget(newSheetButton_);
    settingsButton_ = new ZuvaGlassButton(QStringLiteral("⚙"), actions);
    settingsButton_->setObjectName("headerSettings");
    connect(settingsButton_, &QAbstractButton::clicked, this, [this] { viewModel_.setShowSettingsSheet(true); });
    actionRow->addWidget(settingsButton_);
    actions->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(actions);

    zuvaUnifiedHeaderBar(header, headerMinHeight, 14, 8, zuvaBlack(0.24));
    return header;
}

QWidget* MainSheetStudioView::buildModeSwitcher() {
    auto* frame = new SwitcherFrame(this);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(3);
    for (std::size_t i = 0; i < modeOrder.size(); ++i) {
        auto* button = new ZuvaGlassButton({}, frame);
        button->setObjectName(QStringLiteral("modeButton.%1").arg(modeNames[i]));
        const SheetWorkspaceMode mode = modeOrder[i];
        connect(button, &QAbstractButton::clicked, this, [this, mode] { chooseMode(mode); });
        row->addWidget(button);
        modeButtons_[i] = button;
    }
    frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return frame;
}

QWidget* MainSheetStudioView::buildWelcome() {
    auto* welcome = new QWidget(this);
    welcome->setObjectName("welcomeView");
    auto* column = new QVBoxLayout(welcome);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);

    auto* block = new QWidget(welcome);
    auto* blockColumn = new QVBoxLayout(block);
    blockColumn->setContentsMargins(32, 32, 32, 32);
    blockColumn->setSpacing(22);
    blockColumn->addWidget(new ZuvaBrandMark(58, ZuvaBrandMarkStyle::currentApp(), block), 0, Qt::AlignHCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    welcomeTitle_ = whiteLabel(block, 22, true);
    welcomeTitle_->setAlignment(Qt::AlignCenter);
    texts->addWidget(welcomeTitle_, 0, Qt::AlignHCenter);
    welcomeSubtitle_ = new QLabel(block);
    welcomeSubtitle_->setWordWrap(true);
    welcomeSubtitle_->setAlignment(Qt::AlignCenter);
    welcomeSubtitle_->setMaximumWidth(560);
    QPalette subtitlePalette = welcomeSubtitle_->palette();
    subtitlePalette.setColor(QPalette::WindowText, ZuvaGlassTokens::textSecondary);
    welcomeSubtitle_->setPalette(subtitlePalette);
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
    recentFiles_ = new SheetRecentFilesCard(viewModel_, block);
    recentFiles_->setObjectName("welcomeRecentFiles");
    blockColumn->addWidget(recentFiles_, 0, Qt::AlignHCenter);

    column->addWidget(block);
    column->addStretch(1);
    auto* footer = new FilledRow(zuvaBlack(0.18), welcome);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(16, 10, 16, 10);
    footerRow->addWidget(new SheetWelcomeFooter(viewModel_, footer));
    column->addWidget(footer);
    return welcome;
}

void MainSheetStudioView::relabel() {
    const ZuvaLanguage language = viewModel_.language();
    auto text = [language](std::string_view en, std::string_view tr) {
        return toQString(zuvaText(en, tr, {}, language));
    };
    openButton_->setText(text("Open", "Aç"));
    exportButton_->setText(text("Export", "Dışa Aktar"));
    newSheetButton_->setText(text("New Sheet", "Boş Tablo"));
    settingsButton_->setToolTip(text("Settings", "Ayarlar"));
    modeButtons_[0]->setText(text("Grid", "Tablo"));
    modeButtons_[1]->setText(QStringLiteral("SQL & AI"));
    modeButtons_[2]->setText(text("Pivot & Charts", "Pivot & Grafik"));
    modeButtons_[3]->setText(text("Profile & Clean", "Profil & Temizle"));
    welcomeTitle_->setText(text("ZuvaTable High-Speed Tabular Studio", "ZuvaTable Işık Hızında Tablo & Veri Stüdyosu"));
    welcomeSubtitle_->setText(
        text("Open CSV, TSV, Excel (.xlsx), JSONL, SQLite & Parquet files at 120 FPS with auto Turkish "
             "Windows-1254 rescue, embedded SQLite SQL, Visual Pivot & Private ZuvaSibyl AI.",
             "CSV, TSV, Excel (.xlsx), JSONL, SQLite ve Parquet dosyalarını 120 FPS ile açın — otomatik Türkçe "
             "Windows-1254 kurtarma, yerleşik SQL, Görsel Pivot ve Gizli ZuvaSibyl AI."));
    static_cast<DropHighlight*>(dropHighlight_)
        ->setText(text("Drop CSV, TSV, Excel (.xlsx), JSONL, SQLite, or Parquet files to open instantly",
                       "Anında açmak için CSV, TSV, Excel (.xlsx), JSONL, SQLite veya Parquet dosyası bırakın"));
    setLayoutDirection(language == ZuvaLanguage::ar ? Qt::RightToLeft : Qt::LeftToRight);
}

void MainSheetStudioView::followDocument() {
    const bool open = !viewModel_.columns().empty();
    modeSwitcher_->setVisible(open);
    exportButton_->setVisible(open);
    newSheetButton_->setVisible(!open);
    centre_->setCurrentWidget(open ? workRow_ : welcome_);
}

void MainSheetStudioView::followMode() {
    const int index = modeIndex(viewModel_.workspaceMode());
    workspaces_->setCurrentIndex(index);
    for (std::size_t i = 0; i < modeButtons_.size(); ++i) {
        modeButtons_[i]->setActive(static_cast<int>(i) == index);
    }
}

void MainSheetStudioView::followLoading() {
    loading_->setVisible(viewModel_.isLoadingFile());
}

void MainSheetStudioView::followToast() {
    const auto& message = viewModel_.toastMessage();
    auto* opacity = static_cast<QGraphicsOpacityEffect*>(toast_->graphicsEffect());
    toastAnimation_->stop();
    toastAnimation_->setStartValue(opacity->opacity());
    if (message) {
        toast_->setMessage(toQString(*message));
        toast_->setError(viewModel_.toastIsError());
        toast_->show();
        toast_->raise();
        placeOverlays();
        toastAnimation_->setEndValue(1.0);
    } else {
        toastAnimation_->setEndValue(0.0);
    }
    toastAnimation_->start();
}

void MainSheetStudioView::followRecentFiles() {}

void MainSheetStudioView::followSheets() {}

void MainSheetStudioView::chooseMode(SheetWorkspaceMode mode) {
    viewModel_.setWorkspaceMode(mode);
    if (mode == SheetWorkspaceMode::clean && viewModel_.columnProfiles().empty()) {
        viewModel_.runColumnProfiling();
    } else if (mode == SheetWorkspaceMode::pivot) {
        viewModel_.computePivotNow();
    }
}

bool MainSheetStudioView::carriesLocalFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return false;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) return true;
    }
    return false;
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
    if (!carriesLocalFile(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDropTargeted(true);
}

void MainSheetStudioView::dragMoveEvent(QDragMoveEvent* event) {
    if (carriesLocalFile(event->mimeData())) {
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
    if (!carriesLocalFile(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) viewModel_.openFile(std::filesystem::path(url.toLocalFile().toStdString()));
    }
}

void MainSheetStudioView::resizeEvent(QResizeEvent* event) {
    ZuvaGroundBackground::resizeEvent(event);
    placeOverlays();
}

void MainSheetStudioView::placeOverlays() {
    dropHighlight_->setGeometry(rect());
    const QSize size = toast_->sizeHint().boundedTo(QSize(width() - 32, height()));
    toast_->setGeometry((width() - size.width()) / 2, height() - toastBottomPadding - size.height(), size.width(),
                        size.height());
}

}  // namespace zuva
