/*
 * Builds the SQL page and keeps it in step with the controller in both directions. Typing and
 * clicks go out as text setters and perform() commands; the controller's signals come back through
 * showState, which rereads the prompt, query, error, result and running flags and updates the
 * widgets from them. Because showState also writes into the two text fields, each field has a
 * guard that stops such a write from echoing back as user input. Words that depend on the language
 * alone are set by showTexts, while those that also depend on state are set by showState, so a
 * language change runs both.
 */
#include "app/ui/sql/SheetSQLWorkbenchView.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/look/SheetBusyCard.h"
#include "app/ui/look/SheetPanel.h"
#include "app/ui/look/SheetSpinner.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "app/ui/sql/SheetSQLResultModel.h"
#include "app/ui/sql/SheetSQLResultTable.h"
#include "kit-ui/qt/ZuvaLocaleNumbers.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassCard.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaOverlayScrollBars.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

constexpr int regionSpacing = 12;
constexpr int pagePadding = 16;
constexpr int symbolSide = 15;

// Works on its own copy, so the shared colour tokens passed in keep their alpha.
QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// A quick query chip: its SQL in small accent monospace on an accent capsule.
class QuickChip : public QAbstractButton {
public:
    QuickChip(const QString& sql, QWidget* parent) : QAbstractButton(parent) {
        setText(sql);
        setFont(SheetVisualStyle::monospacedFont(11));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        // Leaves 10 pixels on the left and right of the SQL and 5 above and below: text 120 wide
        // and 14 high gives a chip of 140 by 24.
        return {metrics.horizontalAdvance(text()) + 20, metrics.height() + 10};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = SheetVisualStyle::accent();
        // The inset is half the 0.7 pen width; the stroke is centred on the path, and without it
        // the outer half would be cut off at the widget's edge.
        const QRectF bounds = QRectF(rect()).adjusted(0.35, 0.35, -0.35, -0.35);
        // The opacity applies to the fill, the border and the text alike, so a pressed chip dims
        // as a whole: its fill goes from 0.12 to 0.084.
        painter.setOpacity(isDown() ? 0.7 : 1.0);
        painter.fillPath(ZuvaGlassShapes::capsule(bounds), withAlpha(accent, 0.12));
        painter.setPen(QPen(withAlpha(accent, 0.28), 0.7));
        painter.drawPath(ZuvaGlassShapes::capsule(bounds));
        painter.setPen(accent);
        // SQL reads left to right in every layout (else a right-to-left one moves the final ";" to the front).
        QTextOption option(Qt::AlignCenter);
        option.setTextDirection(Qt::LeftToRight);
        painter.drawText(QRectF(rect()), text(), option);
    }
};

// The main menu's run action's key.
constexpr QKeyCombination runKey(Qt::ControlModifier, Qt::Key_Return);

// Lets Ctrl+Return through to the main menu's run action instead of inserting a line break.
class LeaveRunKeyToMenu : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // ShortcutOverride comes before the shortcut lookup; an editor that accepts it keeps the
        // key as typing, and the menu's action does not fire. KeyPress is caught as well, so that
        // the key inserts no line break when no shortcut has taken it.
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tests for the Ctrl bit instead of comparing the modifiers as a whole, because the
        // keypad's Enter carries a keypad modifier too. Ctrl+Shift+Return therefore counts as the
        // run key as well.
        const bool runKey =
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier);
        if (!runKey) return false;
        // Returning true keeps the event from the editor, while ignoring it tells Qt that nobody
        // here has used it.
        event->ignore();
        return true;
    }
};

SheetPanel::Look fieldLook(qreal fillAlpha, qreal radius) {
    return {QColor::fromRgbF(0, 0, 0, static_cast<float>(fillAlpha)), radius, false, ZuvaGlassTokens::borderSubtle, 1};
}

}  // namespace

SheetSQLWorkbenchView::SheetSQLWorkbenchView(SheetStudioViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), resultModel_(new SheetSQLResultModel(this)) {
    // The cards are added from top to bottom in display order. Several of them are hidden or shown
    // later by showState, and the layout closes the gap of a hidden one.
    setObjectName("sqlWorkbench");
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    page->setSpacing(regionSpacing);
    page->addWidget(buildAICard());
    page->addWidget(buildSQLCard());
    page->addWidget(buildErrorBanner());
    busyCard_ = new SheetBusyCard(QStringLiteral("sqlWorkbench.busy"), this);
    page->addWidget(busyCard_);

    // The table fills the area inside its border, its header's corners rounded to the border's inner edge.
    constexpr int border = 1;
    // An outer radius of 10 less the border of 1 leaves 9 at the inner edge, which is the header's
    // own corner radius.
    resultArea_ = new SheetPanel(fieldLook(0.24, SheetSQLResultTable::cornerRadius + border), this);
    auto* resultLayout = new QVBoxLayout(resultArea_);
    resultLayout->setContentsMargins(border, border, border, border);
    resultTable_ = new SheetSQLResultTable(resultModel_, resultArea_);
    resultTable_->setObjectName("sqlWorkbench.resultTable");
    resultLayout->addWidget(resultTable_);
    page->addWidget(resultArea_, 1);

    page->addWidget(buildEmptyState());
    // Takes the spare height while the result area is hidden. The two are shown in turn and both
    // have stretch 1, so the cards above keep their natural height instead of being pulled apart.
    emptySpace_ = new QWidget(this);
    emptySpace_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    page->addWidget(emptySpace_, 1);

    // Both signals lead to the same full refresh, because the promote button and the busy card
    // depend on the query and the AI request together.
    connect(&viewModel_, &SheetStudioViewModel::sqlChanged, this, &SheetSQLWorkbenchView::showState);
    connect(&viewModel_, &SheetStudioViewModel::aiChanged, this, &SheetSQLWorkbenchView::showState);
    connect(&viewModel_, &SheetStudioViewModel::languageChanged, this, [this] {
        showTexts();
        showState();
    });
    // The signals report later changes, so the first fill is done by hand, once the widgets that
    // both methods write to exist.
    showTexts();
    showState();
}

QString SheetSQLWorkbenchView::text(std::string_view en, std::string_view tr) const {
    // The language is read at the moment of the call. A label keeps its old words until it is set
    // again, which is why the language signal has to rerun the methods that use this.
    return toQString(zuvaText(en, tr, {}, viewModel_.language()));
}

QWidget* SheetSQLWorkbenchView::buildAICard() {
    auto* card = new ZuvaGlassCard(12, 12, this);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new ZuvaSymbolView("brain.head.profile", SheetVisualStyle::accent(), symbolSide + 2, card));

    prompt_ = new QLineEdit(card);
    prompt_->setObjectName("sqlWorkbench.prompt");
    prompt_->setFrame(false);
    prompt_->setFont(ZuvaKitLook::font(ZuvaTextStyle::body));
    QPalette palette = prompt_->palette();
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::PlaceholderText, ZuvaGlassTokens::textMuted);
    prompt_->setPalette(palette);
    // textEdited is sent for the user's edits but not for setText, so the prompt that showState
    // writes does not come back to the controller.
    connect(prompt_, &QLineEdit::textEdited, this,
            [this](const QString& value) { viewModel_.setAIPromptText(toUTF8(value)); });
    // Return asks whatever the button shows; the controller ignores a blank prompt or a running request.
    connect(prompt_, &QLineEdit::returnPressed, this,
            [this] { viewModel_.perform({SheetStudioCommandKind::askAIToWriteSQL}); });
    row->addWidget(prompt_, 1);

    // Created without words; showState supplies the label and icon, since both change with the
    // running request and the language.
    askAI_ = new ZuvaGlassButton({}, card);
    askAI_->setObjectName("sqlWorkbench.askAI");
    connect(askAI_, &QAbstractButton::clicked, this,
            [this] { viewModel_.perform({SheetStudioCommandKind::askAIToWriteSQL}); });
    row->addWidget(askAI_);
    card->contentLayout()->addLayout(row);
    return card;
}

QWidget* SheetSQLWorkbenchView::buildSQLCard() {
    auto* card = new ZuvaGlassCard(12, 12, this);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    const QColor accent = SheetVisualStyle::accent();
    header->addWidget(new ZuvaSymbolView("terminal.fill", accent, 12, card));
    // Wraps where the result line and the buttons leave it too little room (the smallest window): the table's
    // name, at its end, always shows.
    engineLabel_ = new QLabel(card);
    engineLabel_->setObjectName("sqlWorkbench.engineLabel");
    engineLabel_->setFont(ZuvaKitLook::font(ZuvaTextStyle::caption, QFont::DemiBold));
    // HexArgb writes the colour with its alpha; the plain name() would drop it and show a
    // translucent accent at full strength.
    engineLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(accent.name(QColor::HexArgb)));
    engineLabel_->setWordWrap(true);
    header->addWidget(engineLabel_, 1);

    resultLine_ = new QLabel(card);
    resultLine_->setObjectName("sqlWorkbench.resultLine");
    resultLine_->setFont(ZuvaKitLook::font(ZuvaTextStyle::caption));
    resultLine_->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(ZuvaGlassTokens::success).name()));
    header->addWidget(resultLine_);

    promote_ = new ZuvaGlassButton({}, card);
    promote_->setObjectName("sqlWorkbench.promote");
    promote_->setIcon(ZuvaSymbols::icon("arrow.up.left.and.arrow.down.right", ZuvaGlassTokens::textPrimary));
    // Fixed, so that a narrow window takes its room from the wrapping label on the left and not
    // from the button's text.
    promote_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(promote_, &QAbstractButton::clicked, this,
            [this] { viewModel_.perform({SheetStudioCommandKind::promoteQueryResult}); });
    header->addWidget(promote_);

    run_ = new ZuvaPrimaryButton({}, card);
    run_->setObjectName("sqlWorkbench.run");
    run_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(run_, &QAbstractButton::clicked, this, [this] { viewModel_.perform({SheetStudioCommandKind::runQuery}); });
    header->addWidget(run_);
    card->contentLayout()->setSpacing(8);
    card->contentLayout()->addLayout(header);

    auto* editorFrame = new SheetPanel(fieldLook(0.32, 8), card);
    editorFrame->setFixedHeight(editorHeight);
    auto* frameLayout = new QVBoxLayout(editorFrame);
    frameLayout->setContentsMargins(8, 8, 8, 8);
    editor_ = new QPlainTextEdit(editorFrame);
    editor_->setObjectName("sqlWorkbench.editor");
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setFont(SheetVisualStyle::monospacedFont(13));
    editor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    editor_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    editor_->viewport()->setAutoFillBackground(false);
    editor_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: white; }"));
    // The filter is a child of the editor it watches, so it lives as long as the editor and needs
    // no deletion.
    editor_->installEventFilter(new LeaveRunKeyToMenu(editor_));
    ZuvaOverlayScrollBars::attach(*editor_);
    // Unlike the prompt's signal, textChanged also fires when showState calls setPlainText. The
    // comparison ends that round trip: if the controller holds "SELECT 1" and showState writes it
    // here, the typed text is equal and nothing is sent back.
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        const std::string typed = toUTF8(editor_->toPlainText());
        if (typed != viewModel_.query().text) viewModel_.setSQLText(typed);
    });
    frameLayout->addWidget(editor_);
    card->contentLayout()->addWidget(editorFrame);
    return card;
}

QWidget* SheetSQLWorkbenchView::buildErrorBanner() {
    errorBanner_ = new SheetPanel({withAlpha(ZuvaGlassTokens::danger, 0.18), 8, false, {}, 1}, this);
    errorBanner_->setObjectName("sqlWorkbench.errorBanner");
    auto* row = new QHBoxLayout(errorBanner_);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    // Held at the top, so the icon stays beside the first line when a long message wraps.
    row->addWidget(new ZuvaSymbolView("exclamationmark.triangle.fill", ZuvaGlassTokens::danger, 13, errorBanner_), 0,
                   Qt::AlignTop);
    errorText_ = new QLabel(errorBanner_);
    errorText_->setObjectName("sqlWorkbench.errorText");
    errorText_->setFont(SheetVisualStyle::monospacedFont(designSize(ZuvaTextStyle::caption)));
    errorText_->setStyleSheet(QStringLiteral("color: white;"));
    // An error may quote the query, and with automatic format detection a piece such as <b> could
    // be taken for markup and vanish from the message.
    errorText_->setTextFormat(Qt::PlainText);
    errorText_->setWordWrap(true);
    errorText_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    row->addWidget(errorText_, 1);
    return errorBanner_;
}

QWidget* SheetSQLWorkbenchView::buildEmptyState() {
    emptyState_ = new ZuvaGlassCard(20, 12, this);
    emptyState_->setObjectName("sqlWorkbench.emptyState");
    auto* column = emptyState_->contentLayout();
    column->setSpacing(10);
    column->addWidget(new ZuvaSymbolView("terminal", SheetVisualStyle::accent(), 22, emptyState_), 0, Qt::AlignHCenter);
    emptyHint_ = new QLabel(emptyState_);
    emptyHint_->setFont(ZuvaKitLook::font(ZuvaTextStyle::callout));
    emptyHint_->setStyleSheet(
        QStringLiteral("color: %1;").arg(QColor(ZuvaGlassTokens::textSecondary).name(QColor::HexArgb)));
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyHint_->setWordWrap(true);
    column->addWidget(emptyHint_);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    // This stretch and its twin after the loop share the spare width and so keep the chips
    // centred.
    chips->addStretch(1);
    for (int index = 0; index < 2; ++index) {
        // quickQueries needs at least the two entries read here. The click handler keeps a view
        // and not a copy, so the characters must outlive the chip.
        const std::string_view sql = quickQueries[index];
        auto* chip = new QuickChip(toQString(sql), emptyState_);
        chip->setObjectName(QStringLiteral("sqlWorkbench.quickChip%1").arg(index + 1));
        connect(chip, &QAbstractButton::clicked, this, [this, sql] { runQuickQuery(sql); });
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);
    return emptyState_;
}

void SheetSQLWorkbenchView::runQuickQuery(std::string_view sql) {
    // The chip's text replaces the editor's even while a query runs; the controller ignores that run.
    viewModel_.setSQLText(std::string(sql));
    // The command names an action and carries no SQL, so the text has to be with the controller
    // before this call; in the other order the run would be asked for with the earlier text.
    viewModel_.perform({SheetStudioCommandKind::runQuery});
}

// Call this again after a language change. Button labels that show a running state, the result
// line and the busy card are left to showState.
void SheetSQLWorkbenchView::showTexts() {
    prompt_->setPlaceholderText(
        text("Ask ZuvaSibyl AI in plain English/Turkish (e.g. 'Top 10 cities by revenue excluding returns')…",
             "ZuvaSibyl AI'ya Türkçe/İngilizce sor (örn. 'İadesiz en yüksek cirolu 10 şehir')…"));
    engineLabel_->setText(text("Embedded SQLite 3 (:memory:) — Active table name: `sheet`",
                               "Yerleşik SQLite 3 (:memory:) — Aktif tablo adı: `sheet`"));
    promote_->setText(text("Promote to Active Sheet", "Aktif Tablo Yap"));
    emptyHint_->setText(
        text("Run a SQL query against `sheet` or ask ZuvaSibyl AI above.",
             "`sheet` tablosu üzerinde bir SQL sorgusu çalıştırın veya yukarıdan ZuvaSibyl AI'ya sorun."));
}

void SheetSQLWorkbenchView::showState() {
    const QString prompt = toQString(viewModel_.aiPromptText());
    // Written only when different: setText moves the cursor to the end and clears the undo
    // history, which would disturb someone typing in the middle of the prompt.
    if (prompt_->text() != prompt) prompt_->setText(prompt);
    const bool runningAI = viewModel_.session().isRunningAI;
    // A prompt of nothing but blanks counts as empty here. The button is also off while a request
    // runs, so a second click cannot ask again.
    askAI_->setEnabled(!ZuvaUnicode::isBlank(viewModel_.aiPromptText()) && !runningAI);
    SheetSpinner::showOnButton(*askAI_, runningAI, text("Generate & Run SQL", "SQL Üret & Çalıştır"),
                               ZuvaSymbols::icon("sparkles", ZuvaGlassTokens::textPrimary));

    const bool runningSQL = viewModel_.session().isRunningSQL;
    // Depends on the running query alone; the button stays enabled during an AI request and with
    // an empty editor.
    run_->setEnabled(!runningSQL);
    // The key by the name the main menu gives it.
    const QString key = zuvaKeyText(QKeySequence(runKey));
    SheetSpinner::showOnButton(*run_, runningSQL, text("Run SQL", "SQL Çalıştır") + QStringLiteral(" (%1)").arg(key),
                               ZuvaSymbols::icon("play.fill", QColor(20, 20, 24)), QColor(20, 20, 24));

    const QString sql = toQString(viewModel_.query().text);
    // The same guard as for the prompt: setPlainText resets the cursor and the undo history, so
    // text that came from the editor itself is not written again.
    if (editor_->toPlainText() != sql) editor_->setPlainText(sql);

    const auto& error = viewModel_.query().errorText;
    errorBanner_->setVisible(error.has_value());
    // Without an error the label keeps its old message, which does not show because the banner
    // around it is hidden.
    if (error) errorText_->setText(toQString(*error));

    const auto& result = viewModel_.query().result;
    // Runs on every refresh, including those caused by something other than the result. setResult
    // returns early for an equal one, so the grid is not reset then.
    resultModel_->setResult(result);
    resultLine_->setVisible(result.has_value());
    promote_->setVisible(result.has_value());
    promote_->setEnabled(!runningSQL && !runningAI);  // the query running, or being written, would stop
    if (result) {
        // Counts the whole result and not the rows the grid offers: for 2500 rows the line reports
        // 2500 while the table stops at 1000.
        const std::string rows = toUTF8(zuvaGroupedCount(static_cast<std::int64_t>(result->rows.rowCount())));
        const std::string ms = toUTF8(zuvaLocaleFixed(result->elapsedMs, 1));
        resultLine_->setText(text(rows + " rows · " + ms + " ms", rows + " satır · " + ms + " ms"));
    }
    // The work in place of the idle card; a query running over an earlier result shows above it.
    const bool busy = runningSQL || runningAI;
    // The query comes first, so if both flags were set the card would describe the query and its
    // button would cancel the query, not the AI request.
    if (runningSQL) {
        busyCard_->setWork(text("Running the query on `sheet`…", "`sheet` üzerinde sorgu çalışıyor…"),
                           viewModel_.language(),
                           [this] { viewModel_.perform({SheetStudioCommandKind::cancelQuery}); });
    } else if (runningAI) {
        busyCard_->setWork(text("ZuvaSibyl AI is writing the query…", "ZuvaSibyl AI sorguyu yazıyor…"),
                           viewModel_.language(),
                           [this] { viewModel_.perform({SheetStudioCommandKind::cancelAIRequest}); });
    }
    // Shown after its words are set, so it does not appear with those of the previous task. When
    // idle it is just hidden and keeps them.
    busyCard_->setVisible(busy);
    // The cases: no result and idle shows the hint card over the spare space; no result but busy
    // shows the busy card over that space; a result shows the grid, with the busy card above it
    // during a new run. The error banner is independent, so a failed first query shows it together
    // with the hint card.
    resultArea_->setVisible(result.has_value());
    emptyState_->setVisible(!result && !busy);
    emptySpace_->setVisible(!result);
}

}  // namespace zuva
