/*
 * Builds the version-and-logs sheet and wires its controls to the logger. The constructor loads
 * the release records first, then makes the cards, which read them, and puts the column into a
 * scroll area; whether a close action was given decides on the header, the ground and the Escape
 * shortcut. Clicks in the logs toolbar end in the public methods, so code can drive the sheet the
 * same way a user does. Filter, refresh and clear all meet in reloadEntries(), which asks the
 * logger again with selectedMinLevel_ and replaces the whole list instead of patching rows.
 */
#include "kit-ui/feedback/ZuvaVersionAndLogsView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include "kit-ui/feedback/ZuvaFeedbackButton.h"
#include "kit-ui/feedback/ZuvaVersionBadge.h"
#include "kit-ui/feedback/ZuvaVersionSheetParts.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassCard.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaGroundBackground.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit/release/ZuvaReleaseLogReader.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

namespace T = ZuvaGlassTokens;
using namespace ZuvaVersionSheetParts;

// Top alignment keeps the content together under the upper edge when the card is given more height
// than it needs.
ZuvaGlassCard* card(int spacing) {
    auto* glassCard = new ZuvaGlassCard(16, 14);
    glassCard->contentLayout()->setSpacing(spacing);
    glassCard->contentLayout()->setAlignment(Qt::AlignTop);
    return glassCard;
}

// takeAt() hands each item over to the caller, so both the widget and its item are deleted here;
// it returns null once the layout is empty, which ends the loop. Deletion is immediate, so this
// must not run from a signal of a widget inside the layout. The toolbar buttons that lead here sit
// outside the list.
void clearLayout(QVBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

// The logs card's toolbar: the title beside the controls, or above them when both do not fit on one line (a
// long title, as the Turkish one, would otherwise wrap beside them).
class TitledToolbar : public QWidget {
public:
    // The caller measures titleWidth, the room the title needs on one line, because a label that
    // wraps does not report that width in its size hint.
    TitledToolbar(QWidget* title, int titleWidth, QWidget* controls)
        : controls_(controls), titleWidth_(titleWidth), layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(spacing);
        layout_->addWidget(title, 1);
        layout_->addWidget(controls);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // With a title of 200 and controls of 300 the row needs 200 + 8 + 300 = 508 pixels: at 508
        // both stay on one line, at 507 the controls move below.
        const bool stacked = width() < titleWidth_ + spacing + controls_->sizeHint().width();
        const auto direction = stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
        // Changing the direction invalidates the layout, so it is set only when the limit is
        // crossed and not on every resize step.
        if (layout_->direction() != direction) layout_->setDirection(direction);
    }

private:
    static constexpr int spacing = 8;
    QWidget* controls_;
    int titleWidth_;
    QBoxLayout* layout_;
};

}  // namespace

// Members are initialised in the order the class declares them: appName_ takes over the argument
// before logger_ is chosen, so the shared logger is looked up by the member, as the argument has
// been moved from by then. Keep appName_ declared ahead of logger_.
ZuvaVersionAndLogsView::ZuvaVersionAndLogsView(std::string appName, ZuvaAppVersion version,
                                               std::shared_ptr<ZuvaAppLogger> logger, ZuvaProductPalette palette,
                                               ZuvaLanguage language,
                                               std::vector<ZuvaReleaseLogRecord> fallbackReleases,
                                               std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), appName_(std::move(appName)), version_(std::move(version)),
      logger_(logger ? std::move(logger) : ZuvaAppLogger::shared(appName_)), palette_(palette), language_(language),
      fallbackReleases_(std::move(fallbackReleases)), onClose_(std::move(onClose)) {
    setObjectName("versionAndLogsView");
    applyZuvaLanguage(*this, language_);
    // Must come before the cards are made, since makeReleaseCard() reads releases_ and is not run
    // again.
    reloadAll();

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(16);
    // Without a close action the view is meant to sit inside other content, so it gets no header
    // and draws no ground of its own.
    if (onClose_) column->addWidget(makeHeader());
    column->addWidget(makeVersionCard());
    column->addWidget(makeReleaseCard());
    column->addWidget(makeLogsCard());
    // Takes up the spare height, so that short content stays at the top instead of being spread
    // over the window.
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    // Both the viewport and the content stay unfilled so that whatever lies behind shows between
    // the cards. QScrollArea::setWidget() switches the content's filling on, so turning it off has
    // to come after that call.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (onClose_) {
        auto* ground = new ZuvaGroundBackground(palette_);
        auto* groundLayout = new QVBoxLayout(ground);
        groundLayout->setContentsMargins(0, 0, 0, 0);
        groundLayout->addWidget(scroll);
        outer->addWidget(ground);
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        // Escape acts only while the focus is in this view or one of its children, so it does not
        // close the sheet from elsewhere in the same window.
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, this, [this] { onClose_(); });
    } else {
        outer->addWidget(scroll);
    }
}

// Hands both wordings to zuvaText() with the language of the view, so language_ has to be set
// before any card is made.
QString ZuvaVersionAndLogsView::text(std::string_view en, std::string_view tr) const {
    return toQString(zuvaText(en, tr, {}, language_));
}

// The bundled log wins as a whole: the fallback records are used only when it yields none, and the
// two are never merged.
void ZuvaVersionAndLogsView::reloadAll() {
    releases_ = ZuvaReleaseLogReader::loadBundled(appName_);
    if (releases_.empty()) releases_ = fallbackReleases_;
}

// Called only when onClose_ is set; the close button calls it without checking, and calling an
// empty std::function throws.
QWidget* ZuvaVersionAndLogsView::makeHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(appEmblem(appName_, 24));
    QLabel* title = styledLabel(toQString(appName_) + " · " + text("Version & Logs", "Sürüm & Loglar"),
                                ZuvaKitLook::font(16, QFont::Bold), Qt::white);
    title->setObjectName("versionAndLogsView.title");
    row->addWidget(title);
    row->addStretch(1);
    auto* close = closeButton();
    close->setObjectName("versionAndLogsView.close");
    connect(close, &QAbstractButton::clicked, this, [this] { onClose_(); });
    row->addWidget(close);
    return header;
}

QWidget* ZuvaVersionAndLogsView::makeVersionCard() {
    const QColor accent = accentColor(palette_);
    ZuvaGlassCard* versionCard = card(10);
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    // The stretch of 1 gives the title all the spare width and so pushes the badge to the far
    // edge.
    top->addWidget(symbolTitle("tag.fill", text("Version & Release Info", "Sürüm Bilgileri"),
                               ZuvaKitLook::font(ZuvaTextStyle::headline), accent),
                   1);
    top->addWidget(new ZuvaVersionBadge(version_, true));
    versionCard->contentLayout()->addLayout(top);

    QLabel* description = styledLabel(
        text("Application version details, full release changelog from initial release to latest, and runtime logs.",
             "Uygulama sürüm bilgileri, ilk sürümden son sürüme kadar tüm değişiklik geçmişi ve çalışma logları."),
        ZuvaKitLook::font(ZuvaTextStyle::caption), T::textSecondary, true);
    versionCard->contentLayout()->addWidget(description);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(12);
    // For version 1.0.0 and build 100 the chips read "v1.0.0" and "#100".
    chips->addWidget(infoChip(text("Version", "Sürüm"), "v" + toQString(version_.shortVersion)));
    chips->addWidget(infoChip("Build", "#" + toQString(version_.buildNumber)));
    chips->addStretch(1);
    chips->addWidget(new ZuvaFeedbackButton(appName_, version_, ZuvaFeedbackKind::feature, language_,
                                            ZuvaFeedbackButtonStyle::labeledPill, std::nullopt));
    // Only the last part of the path is shown. It is read once, so the label keeps the name the
    // log file had when the card was made.
    QLabel* fileName = styledLabel(toQString(logger_->currentLogFileURL().filename().string()),
                                   ZuvaKitLook::monospacedFont(10), T::textMuted);
    fileName->setObjectName("versionAndLogsView.logFileName");
    chips->addWidget(fileName);
    versionCard->contentLayout()->addLayout(chips);
    return versionCard;
}

QWidget* ZuvaVersionAndLogsView::makeReleaseCard() {
    ZuvaGlassCard* releaseCard = card(12);
    releaseCard->contentLayout()->addWidget(
        symbolTitle("clock.arrow.circlepath", text("Release History (CHANGELOG)", "Sürüm Geçmişi (Değişiklik Logu)"),
                    ZuvaKitLook::font(ZuvaTextStyle::headline), T::textPrimary));
    // The rows go into a layout that has no parent yet; they get the card as their parent when the
    // layout is added to it below.
    releaseRows_ = new QVBoxLayout;
    releaseRows_->setSpacing(12);
    if (releases_.empty()) {
        QLabel* empty = styledLabel(
            text("No release log records found for this build.", "Bu derleme için sürüm geçmişi kaydı bulunamadı."),
            ZuvaKitLook::font(ZuvaTextStyle::caption), T::textSecondary);
        empty->setObjectName("versionAndLogsView.releaseEmpty");
        releaseRows_->addWidget(empty);
    }
    // Rows keep the order of releases_; nothing is sorted here.
    for (const ZuvaReleaseLogRecord& record : releases_)
        releaseRows_->addWidget(releaseRow(record, language_, accentColor(palette_)));
    releaseCard->contentLayout()->addLayout(releaseRows_);
    return releaseCard;
}

QWidget* ZuvaVersionAndLogsView::makeLogsCard() {
    ZuvaGlassCard* logsCard = card(12);
    const QFont titleFont = ZuvaKitLook::font(ZuvaTextStyle::headline);
    const QString title = text("Rotating Runtime Logs", "Uygulama Çalışma Logları");
    // Measured with the same font that symbolTitle() gets below, and the 6 is the spacing used
    // there, so both have to change together. An ascent of 14 and a text of 180 give 14 + 6 + 180
    // + 1 = 201.
    const QFontMetrics titleMetrics(titleFont);
    // The symbol (as wide as the font's ascent), its spacing and the title on one line.
    const int titleWidth = titleMetrics.ascent() + 6 + titleMetrics.horizontalAdvance(title) + 1;
    auto* controls = new QWidget;
    auto* toolbar = new QHBoxLayout(controls);
    toolbar->setContentsMargins(0, 0, 0, 0);
    toolbar->setSpacing(8);
    // The filter starts on the current level and reports a click to selectLevel(), which stores it
    // and reads the log again.
    toolbar->addWidget(
        new LevelFilter(selectedMinLevel_, language_, [this](ZuvaLogLevel level) { selectLevel(level); }));

    ZuvaGlassButton* refreshButton = actionButton({}, "arrow.clockwise", "versionAndLogsView.refresh");
    refreshButton->setToolTip(text("Refresh logs", "Logları yenile"));
    connect(refreshButton, &QAbstractButton::clicked, this, [this] { refresh(); });
    toolbar->addWidget(refreshButton);

    ZuvaGlassButton* copy = actionButton(text("Copy", "Kopyala"), "doc.on.doc", "versionAndLogsView.copy");
    connect(copy, &QAbstractButton::clicked, this, [this] { copyLog(); });
    // Kept because copyLog() changes the caption of this button later.
    copyButton_ = copy;
    toolbar->addWidget(copy);

    ZuvaGlassButton* folder = actionButton(text("Folder", "Klasör"), "folder", "versionAndLogsView.folder");
    connect(folder, &QAbstractButton::clicked, this, [this] { revealFolder(); });
    toolbar->addWidget(folder);

    ZuvaGlassButton* clear = actionButton(text("Clear", "Temizle"), "trash", "versionAndLogsView.clear");
    connect(clear, &QAbstractButton::clicked, this, [this] { clearLog(); });
    toolbar->addWidget(clear);
    toolbar->addStretch(1);
    auto* header = new TitledToolbar(symbolTitle("doc.text.magnifyingglass", title, titleFont, T::textPrimary),
                                     titleWidth, controls);
    header->setObjectName("versionAndLogsView.logsToolbar");
    logsCard->contentLayout()->addWidget(header);

    // Holds a single widget, the current list. It has to exist before reloadEntries() runs, which
    // empties it and puts the new list in.
    logRows_ = new QVBoxLayout;
    logRows_->setContentsMargins(0, 0, 0, 0);
    logRows_->setSpacing(4);
    logsCard->contentLayout()->addLayout(logRows_);
    reloadEntries();
    return logsCard;
}

// Asks the logger for up to entryLimit entries at or above the chosen level and builds a fresh
// list from them. With no match the list holds one line of text instead of rows.
void ZuvaVersionAndLogsView::reloadEntries() {
    const auto entries = logger_->recentEntries(entryLimit, selectedMinLevel_);
    // The rows are built apart and swapped in at once.
    auto* list = new QWidget;
    // Font and colours are set on the list itself, and the rows inherit them as its children.
    prepareLogList(*list);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    if (entries.empty()) {
        QLabel* empty =
            styledLabel(text("No runtime log entries match the filter yet.", "Filtreye uyan çalışma logu henüz yok."),
                        ZuvaKitLook::font(ZuvaTextStyle::caption), T::textSecondary);
        empty->setObjectName("versionAndLogsView.logsEmpty");
        empty->setContentsMargins(0, 8, 0, 8);
        rows->addWidget(empty);
    }
    const QColor accent = accentColor(palette_);
    for (const ZuvaLogEntry& entry : entries) rows->addWidget(new LogRow(entry, accent));
    // The old list goes only after the new one is complete; deleting it also deletes the rows it
    // owns.
    clearLayout(logRows_);
    logRows_->addWidget(list);
}

// Also works when called from code: the segment is found by the object name LevelFilter gives it
// and checked to match. setChecked() does not emit clicked(), so this does not call back into
// selectLevel().
void ZuvaVersionAndLogsView::selectLevel(ZuvaLogLevel level) {
    selectedMinLevel_ = level;
    if (auto* segment = findChild<QAbstractButton*>("logLevel." + toQString(rawValue(level))))
        segment->setChecked(true);
    reloadEntries();
}

// The chosen level stays as it is; only the entries are read again.
void ZuvaVersionAndLogsView::refresh() {
    reloadEntries();
}

// The text comes from the logger and not from the rows on screen, so it follows the same filter
// but may reach further back: up to copyLimit, 250, against the 120 shown.
void ZuvaVersionAndLogsView::copyLog() {
    const std::string exported = logger_->exportPlainText(copyLimit, selectedMinLevel_);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(toQString(exported));
    // Stays until the sheet closes; no timer turns it back.
    copiedToast_ = true;
    copyButton_->setText(text("Copied", "Kopyalandı"));
    // The new caption may need another width, so the toolbar is told to ask for the size hint
    // again.
    copyButton_->updateGeometry();
}

void ZuvaVersionAndLogsView::revealFolder() {
    logger_->revealInFinder();
}

// The list is read back from the logger after clearing, not just emptied, so it shows what the
// logger then holds.
void ZuvaVersionAndLogsView::clearLog() {
    logger_->clear();
    reloadEntries();
}

}  // namespace zuva
