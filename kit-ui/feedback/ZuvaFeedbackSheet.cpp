/*
 * Builds the feedback form once and from then on keeps it in line with a ZuvaFeedbackSheetState.
 * Control runs in a loop: widget signals call setters and actions on state_, and the observer
 * registered in the constructor calls refresh(), which writes the state's values back into the
 * widgets. The make functions must therefore all have run before the first refresh(), which uses
 * their widgets unchecked. refreshing_ keeps the write-back from re-entering the loop. When the
 * state holds a receipt, a card stands in for the composer, which is hidden rather than destroyed.
 */
#include "kit-ui/feedback/ZuvaFeedbackSheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>

#include "kit-ui/feedback/ZuvaFeedbackSheetParts.h"
#include "kit-ui/feedback/ZuvaVersionSheetParts.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassCard.h"
#include "kit-ui/toolkit/ZuvaGlassInputField.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaGroundBackground.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

namespace T = ZuvaGlassTokens;
using namespace ZuvaVersionSheetParts;
using ZuvaFeedbackSheetParts::AccentButton;
using ZuvaFeedbackSheetParts::KindTile;
using ZuvaFeedbackSheetParts::ScreenshotTile;

// Returned without a parent, like the other widgets built by these helpers; adding it to a layout
// is what gives it an owner.
ZuvaGlassCard* card(int spacing) {
    auto* glassCard = new ZuvaGlassCard(14, 14);
    glassCard->contentLayout()->setSpacing(spacing);
    return glassCard;
}

QLabel* fieldLabel(const QString& text) {
    return styledLabel(text, ZuvaKitLook::font(ZuvaTextStyle::caption, QFont::DemiBold), T::textSecondary);
}

// A label over its control.
QVBoxLayout* fieldColumn(const QString& label, QWidget* control) {
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(fieldLabel(label));
    column->addWidget(control);
    return column;
}

// A multi-line editor whose lines and placeholder start at the leading edge of its layout direction, as the
// one-line fields do, whatever the direction of their own text.
class LeadingEdgeTextEdit : public QPlainTextEdit {
public:
    // changeEvent reports only later changes, so the starting direction is applied here.
    LeadingEdgeTextEdit() { alignToLeadingEdge(); }

protected:
    void changeEvent(QEvent* event) override {
        QPlainTextEdit::changeEvent(event);
        // The editor is created without a parent and takes over the sheet's direction on joining
        // it, which arrives as this event.
        if (event->type() == QEvent::LayoutDirectionChange) alignToLeadingEdge();
    }

private:
    void alignToLeadingEdge() {
        QTextOption option = document()->defaultTextOption();
        // Without AlignAbsolute Qt would mirror left and right in right-to-left text, and the edge
        // would depend on what is typed.
        option.setAlignment(Qt::AlignAbsolute |
                            (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
        document()->setDefaultTextOption(option);
    }
};

QLineEdit* lineField(const QString& objectName, const QString& placeholder) {
    auto* field = new QLineEdit;
    field->setObjectName(objectName);
    ZuvaGlassInputField::apply(*field);
    field->setPlaceholderText(placeholder);
    return field;
}

// Takes a widget out of its layout and deletes it once control is back in the event loop (it may be the sender
// of the signal being handled).
void discard(QWidget* widget) {
    // A layout item that is a spacer or a nested layout has no widget, so null is let through.
    if (!widget) return;
    widget->hide();
    // Unparenting takes effect at once, so the widget no longer counts in the layout or in child
    // lookups while it waits for deletion.
    widget->setParent(nullptr);
    widget->deleteLater();
}

}  // namespace

// The state is created from the members because appName and version have been moved from by then.
// Members are initialised in the order the class declares them, so appName_, version_ and
// language_ must be declared before state_. An empty onClose is allowed: the sheet then has no
// close button and no Escape shortcut, and the receipt card gets an empty done callback.
ZuvaFeedbackSheet::ZuvaFeedbackSheet(std::string appName, ZuvaAppVersion version, ZuvaProductPalette palette,
                                     ZuvaLanguage language, std::optional<std::string> baseURL,
                                     std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), appName_(std::move(appName)), version_(std::move(version)), palette_(palette),
      language_(language), onClose_(std::move(onClose)),
      state_(ZuvaFeedbackSheetState::create({appName_, version_, language_, std::move(baseURL)})) {
    setObjectName("feedbackSheet");
    applyZuvaLanguage(*this, language_);
    setMinimumSize(minimumSheetSize);
    state_->setFileChooser(ZuvaFeedbackSheetState::openDialogChooser(this));

    // Has no parent until the scroll area takes it over in setWidget; the column's widgets belong
    // to it.
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(20, 20, 20, 20);
    column_->setSpacing(16);
    column_->addWidget(makeHeader());
    composer_ = makeComposerForm();
    column_->addWidget(composer_);
    // Takes up spare height, so a short form stays at the top instead of spreading out.
    column_->addStretch(1);

    // In line with the state before the scroll area first measures the column.
    subscription_ = state_->observe([this] { refresh(); });
    // Fills the widgets with the state's present values; the header and composer above must exist
    // by now.
    refresh();

    auto* scroll = new QScrollArea;
    scroll->setObjectName("feedbackSheet.scroll");
    // The content follows the viewport's width, so with the horizontal bar off long texts wrap
    // rather than run out of sight.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // Both after setWidget, which turns the content's on.
    scroll->viewport()->setAutoFillBackground(false);
    // With neither surface filled, the ground behind the scroll area shows through.
    content->setAutoFillBackground(false);

    auto* ground = new ZuvaGroundBackground(palette_);
    auto* groundLayout = new QVBoxLayout(ground);
    groundLayout->setContentsMargins(0, 0, 0, 0);
    groundLayout->addWidget(scroll);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(ground);

    if (onClose_) {
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        // Escape counts only while the focus is on the sheet or inside it, so other parts of the
        // same window keep their own use of the key.
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, this, [this] { onClose_(); });
    }
}

// The observer captures `this`, so it has to be dropped before the widgets refresh() writes to are
// gone.
ZuvaFeedbackSheet::~ZuvaFeedbackSheet() {
    // A submission still running finishes into the state alone.
    subscription_.reset();
}

// Picks the English or Turkish wording by language_, for the texts the sheet words itself.
QString ZuvaFeedbackSheet::text(std::string_view en, std::string_view tr) const {
    return toQString(zuvaText(en, tr, {}, language_));
}

QWidget* ZuvaFeedbackSheet::makeHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(appEmblem(appName_, 28), 0, Qt::AlignTop);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    QLabel* title = styledLabel(text("We continuously improve our programs by listening to you",
                                     "Sizi dinleyerek programlarımızı sürekli geliştiriyoruz"),
                                ZuvaKitLook::font(16, QFont::Bold), Qt::white, true);
    title->setObjectName("feedbackSheet.heading");
    titles->addWidget(title);
    // Built in each language first: the app name sits in a different place in each.
    const std::string english =
        "Spotted a bug in " + appName_ +
        ", have a feature wish, or a new app idea? Share your email and an optional screenshot.";
    const std::string turkish =
        appName_ + " içinde bir hata mı gördünüz, özellik öneriniz ya da yeni bir program fikriniz mi var? "
                   "E-postanız ve ekran görüntüsüyle bize yazın.";
    // text() takes views, so both sentences are kept in named strings that outlive the call.
    QLabel* subtitle =
        styledLabel(text(english, turkish), ZuvaKitLook::font(ZuvaTextStyle::caption), T::textSecondary, true);
    // By default a QLabel guesses whether its text is rich; plain text shows an app name with
    // markup characters literally.
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setObjectName("feedbackSheet.subtitle");
    titles->addWidget(subtitle);
    // The titles take the width left over by the emblem and the close button.
    row->addLayout(titles, 1);

    if (onClose_) {
        SymbolButton* close = closeButton();
        close->setObjectName("feedbackSheet.close");
        connect(close, &QAbstractButton::clicked, this, [this] { onClose_(); });
        row->addWidget(close, 0, Qt::AlignTop);
    }
    return header;
}

// Gathers the cards and rows under one widget, so that refreshReceipt() can hide or show the whole
// form in one call while its contents stay alive.
QWidget* ZuvaFeedbackSheet::makeComposerForm() {
    auto* form = new QWidget;
    form->setObjectName("feedbackSheet.composer");
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(makeKindCard());
    column->addWidget(makeFieldsCard());
    column->addWidget(makeScreenshotsCard());
    column->addWidget(makeErrorRow());
    column->addWidget(makeActionRow());
    return form;
}

QWidget* ZuvaFeedbackSheet::makeKindCard() {
    ZuvaGlassCard* kindCard = card(10);
    kindCard->contentLayout()->addWidget(fieldLabel(text("What is this about?", "Konu türü")));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    int index = 0;
    for (const ZuvaFeedbackKind kind : allCases<ZuvaFeedbackKind>()) {
        auto* tile = new KindTile(kind, language_, accentColor(palette_));
        // The click only informs the state; the tile's selected look follows from refresh(). The
        // kind is captured by value because the loop variable is gone by the time of a click.
        connect(tile, &QAbstractButton::clicked, this, [this, kind] { state_->selectKind(kind); });
        // Fills two columns row by row: index 3 lands in row 1, column 1.
        grid->addWidget(tile, index / 2, index % 2);
        // Kept for refresh(), which marks the selected tile; the card owns the tiles through its
        // layout.
        kindTiles_.push_back(tile);
        ++index;
    }
    // Equal stretch keeps both columns the same width whatever their labels need.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    kindCard->contentLayout()->addLayout(grid);
    return kindCard;
}

QWidget* ZuvaFeedbackSheet::makeFieldsCard() {
    ZuvaGlassCard* fieldsCard = card(12);
    email_ = lineField("feedbackSheet.email", text("you@example.com", "adiniz@ornek.com"));
    name_ = lineField("feedbackSheet.name", text("Optional", "Opsiyonel"));
    title_ = lineField("feedbackSheet.title", text("Summarize in one line…", "Konuyu tek cümlede özetleyin…"));
    // textEdited fires for the user's edits but not for setText, so values written by refresh() do
    // not come back to the state as input.
    connect(email_, &QLineEdit::textEdited, this, [this](const QString& value) { state_->setEmail(toUTF8(value)); });
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& value) { state_->setSenderName(toUTF8(value)); });
    connect(title_, &QLineEdit::textEdited, this, [this](const QString& value) { state_->setSubject(toUTF8(value)); });

    auto* pair = new QHBoxLayout;
    pair->setSpacing(10);
    pair->addLayout(fieldColumn(text("Your Email *", "E-posta Adresiniz *"), email_), 1);
    pair->addLayout(fieldColumn(text("Name (optional)", "Adınız (opsiyonel)"), name_), 1);
    fieldsCard->contentLayout()->addLayout(pair);
    fieldsCard->contentLayout()->addLayout(fieldColumn(text("Short Title *", "Kısa Başlık *"), title_));

    // The details editor on its own rounded panel, the editor's own background and frame hidden.
    auto* panel = new RoundedPanel(T::surface1, 8, nullptr, T::borderSubtle);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(6, 6, 6, 6);
    details_ = new LeadingEdgeTextEdit;
    details_->setObjectName("feedbackSheet.details");
    details_->setFrameShape(QFrame::NoFrame);
    details_->setFont(ZuvaKitLook::font(13));
    details_->viewport()->setAutoFillBackground(false);
    details_->setAutoFillBackground(false);
    // Tab moves on to the next control, as in the one-line fields, instead of entering a tab
    // character.
    details_->setTabChangesFocus(true);
    QPalette colors = details_->palette();
    // The editor paints its text area with the Base colour, which would otherwise cover the panel.
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, T::textPrimary);
    details_->setPalette(colors);
    panelLayout->addWidget(details_);
    details_->setFixedHeight(105 - 2 * 6);  // the panel: 105 high
    // QPlainTextEdit has only textChanged, which also fires for setPlainText. The flag tells the
    // user's typing from a write by refresh().
    connect(details_, &QPlainTextEdit::textChanged, this, [this] {
        if (!refreshing_) state_->setMessage(toUTF8(details_->toPlainText()));
    });
    fieldsCard->contentLayout()->addLayout(fieldColumn(text("Details *", "Detaylar / Fikriniz *"), panel));
    return fieldsCard;
}

QWidget* ZuvaFeedbackSheet::makeScreenshotsCard() {
    ZuvaGlassCard* screenshotsCard = card(10);
    auto* heading = new QHBoxLayout;
    heading->addWidget(symbolTitle("photo.on.rectangle.angled",
                                   text("Screenshots (optional, up to 5)", "Ekran Görüntüleri (opsiyonel, en fazla 5)"),
                                   ZuvaKitLook::font(ZuvaTextStyle::caption, QFont::DemiBold), Qt::white),
                       1);
    ZuvaGlassButton* paste =
        actionButton(text("Paste Clipboard", "Panodan Yapıştır"), "doc.on.clipboard", "feedbackSheet.paste");
    connect(paste, &QAbstractButton::clicked, this, [this] { state_->pasteFromClipboard(); });
    heading->addWidget(paste);
    ZuvaGlassButton* choose =
        actionButton(text("Choose Image…", "Görsel Seç…"), "plus.circle", "feedbackSheet.chooseImage");
    connect(choose, &QAbstractButton::clicked, this, [this] { state_->pickScreenshotsFromDisk(); });
    heading->addWidget(choose);
    screenshotsCard->contentLayout()->addLayout(heading);

    // Starts empty; refresh() supplies the text and hides the label while there is no hint.
    hint_ = styledLabel({}, ZuvaKitLook::font(ZuvaTextStyle::caption2), T::textSecondary, true);
    hint_->setObjectName("feedbackSheet.hint");
    screenshotsCard->contentLayout()->addWidget(hint_);

    auto* tiles = new QWidget;
    stripRow_ = new QHBoxLayout(tiles);
    stripRow_->setContentsMargins(0, 0, 0, 0);
    stripRow_->setSpacing(10);
    // Keeps the container at the size its tiles ask for as they come and go. The strip does not
    // resize its widget, so nothing else would.
    stripRow_->setSizeConstraint(QLayout::SetFixedSize);
    strip_ = new QScrollArea;
    strip_->setObjectName("feedbackSheet.screenshots");
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setWidget(tiles);
    strip_->viewport()->setAutoFillBackground(false);
    tiles->setAutoFillBackground(false);
    // The height is set by refreshScreenshots(), and the fixed policy fits that; only the width
    // stretches with the card.
    strip_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    screenshotsCard->contentLayout()->addWidget(strip_);
    return screenshotsCard;
}

// Builds the row once with an empty message; refresh() fills it in and shows it only while the
// state has an error.
QWidget* ZuvaFeedbackSheet::makeErrorRow() {
    QColor fill = T::danger;
    // Changes the alpha of a local copy, not of the shared token.
    fill.setAlphaF(0.22f);
    errorRow_ = new RoundedPanel(fill, 10);
    errorRow_->setObjectName("feedbackSheet.error");
    auto* row = new QHBoxLayout(errorRow_);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    // The icon is as tall as the ascent of the caption font used for the message beside it.
    const int side = QFontMetrics(ZuvaKitLook::font(ZuvaTextStyle::caption)).ascent();
    auto* icon = new QLabel;
    icon->setPixmap(ZuvaSymbols::pixmap("exclamationmark.triangle.fill", T::warning, QSizeF(side, side), 2));
    icon->setFixedSize(side, side);
    // Fits the pixmap to the label's side by side area whatever its own pixel size.
    icon->setScaledContents(true);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    errorText_ = styledLabel({}, ZuvaKitLook::font(ZuvaTextStyle::caption), Qt::white, true);
    // The message is shown literally, even if it contains characters that look like markup.
    errorText_->setTextFormat(Qt::PlainText);
    errorText_->setObjectName("feedbackSheet.errorMessage");
    row->addWidget(errorText_, 1);
    return errorRow_;
}

QWidget* ZuvaFeedbackSheet::makeActionRow() {
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    ZuvaGlassButton* browser =
        actionButton(text("Open in Browser", "Tarayıcıda Aç"), "safari", "feedbackSheet.openInBrowser");
    connect(browser, &QAbstractButton::clicked, this, [this] { state_->openInBrowser(); });
    row->addWidget(browser);
    // Holds the browser button at the leading edge and pushes the footer and submit button to the
    // trailing one.
    row->addStretch(1);
    QLabel* footer =
        styledLabel(toQString(appName_ + " v" + version_.shortVersion), ZuvaKitLook::monospacedFont(10), T::textMuted);
    // The footer contains the app name too, so rich-text guessing is off here as well.
    footer->setTextFormat(Qt::PlainText);
    footer->setObjectName("feedbackSheet.footer");
    row->addWidget(footer);
    submit_ = new AccentButton(text("Send Feedback", "Geri Bildirimi Gönder"), accentColor(palette_));
    submit_->setObjectName("feedbackSheet.submit");
    // Passes no values: the edit signals have already put each field into the state.
    connect(submit_, &QAbstractButton::clicked, this, [this] { state_->submitFeedback(); });
    row->addWidget(submit_);
    return actions;
}

// Copies the whole state into the widgets, whatever part of it changed, so it must be cheap to
// repeat and must not disturb what the user is doing. Fields and tiles are therefore touched only
// where they differ from the state.
void ZuvaFeedbackSheet::refresh() {
    // A call that arrives while the widgets are being written returns at once, which ends any loop
    // between widget signals and state.
    if (refreshing_) return;
    refreshing_ = true;
    const ZuvaFeedbackSheetState& state = *state_;
    for (KindTile* tile : kindTiles_) tile->setSelected(tile->kind() == state.kind());
    // Writes only on a difference, because setText moves the cursor to the end. While the user
    // types in the middle of a field, the state already holds the same text and the cursor stays
    // put.
    const auto sync = [](QLineEdit* field, const std::string& value) {
        if (toUTF8(field->text()) != value) field->setText(toQString(value));
    };
    sync(email_, state.email());
    sync(name_, state.senderName());
    sync(title_, state.subject());
    // The same check matters more here: setPlainText also throws away the undo history.
    if (toUTF8(details_->toPlainText()) != state.message()) details_->setPlainText(toQString(state.message()));

    hint_->setVisible(state.statusHint().has_value());
    hint_->setText(toQString(state.statusHint().value_or("")));
    errorRow_->setVisible(state.errorMessage().has_value());
    errorText_->setText(toQString(state.errorMessage().value_or("")));

    // Disabled during a submission, so a second click cannot start another one from this button.
    submit_->setEnabled(!state.isSubmitting());
    submit_->setBusy(state.isSubmitting());
    submit_->setText(state.isSubmitting() ? text("Sending…", "Gönderiliyor…")
                                          : text("Send Feedback", "Geri Bildirimi Gönder"));
    // Still under refreshing_, so signals set off by changes to tiles or the receipt card cannot
    // start a second pass.
    refreshScreenshots();
    refreshReceipt();
    refreshing_ = false;
}

// Rebuilds the strip only when the list of ids differs from the one last shown. A refresh caused
// by typing leaves the tiles alone, while an added, removed or reordered screenshot replaces them
// all.
void ZuvaFeedbackSheet::refreshScreenshots() {
    std::vector<std::string> ids;
    for (const auto& screenshot : state_->screenshots()) ids.push_back(screenshot.id);
    // Set before the early return: on the first call both lists are empty, and the strip still has
    // to be hidden.
    strip_->setVisible(!ids.empty());
    if (ids == shownScreenshots_) return;
    shownScreenshots_ = ids;
    // takeAt passes ownership of the item to the caller. Deleting the item does not delete its
    // widget, so the two are disposed of separately.
    while (QLayoutItem* item = stripRow_->takeAt(0)) {
        discard(item->widget());
        delete item;
    }
    // As tall as the tallest tile (new tiles are not shown yet, so the row's own size hint leaves them out).
    int height = 0;
    for (const auto& screenshot : state_->screenshots()) {
        // The id is copied into the callback because the reference into the state's list may no
        // longer be valid when the user removes the tile.
        auto* tile = new ScreenshotTile(screenshot, [this, id = screenshot.id] { state_->removeScreenshot(id); });
        stripRow_->addWidget(tile);
        height = std::max(height, tile->sizeHint().height());
    }
    strip_->setFixedHeight(height);
}

// Acts only when the presence of a receipt and that of the card disagree: a receipt without a card
// builds one, a card without a receipt is removed. In the other two cases nothing happens, so
// repeated refreshes do not stack up cards.
void ZuvaFeedbackSheet::refreshReceipt() {
    const auto& receipt = state_->receipt();
    if (receipt.has_value() == (receiptCard_ != nullptr)) return;
    if (receipt) {
        // Stays empty when the sheet has no onClose, which leaves the card without an action for
        // being done.
        std::function<void()> onDone;
        if (onClose_) onDone = [this] { onClose_(); };
        receiptCard_ = ZuvaFeedbackSheetParts::receiptCard(
            *receipt, language_, accentColor(palette_), [this] { state_->startAnotherNote(); }, onDone);
        // Inserting at the composer's index puts the card straight after the header, where the
        // form was: with the header at 0 and the composer at 1, the card becomes 1 and the hidden
        // composer 2.
        column_->insertWidget(column_->indexOf(composer_), receiptCard_);
        composer_->hide();
    } else {
        // The card's own button for another note can lead here, so it must outlive its click
        // handler; discard() defers the deletion.
        discard(receiptCard_);
        // Cleared at once, since the check at the top reads this pointer as the sign that a card
        // is shown.
        receiptCard_ = nullptr;
        // The form returns with current values, as refresh() has already synced its fields in this
        // pass.
        composer_->show();
    }
}

}  // namespace zuva
