/*
 * Supplies the building blocks of the version-and-logs sheet: styled labels, titles with a symbol,
 * chips, buttons, release rows, log rows and the level filter. The helper functions return widgets
 * without a parent, and the layout they are added to takes ownership. Log rows are made for long
 * lists: just the message is a child widget, while time, level and category are painted straight
 * onto the row, with margins that keep the message clear of them. The level filter does no
 * filtering itself; it reports the clicked level through the callback it was given.
 */
#include "kit-ui/feedback/ZuvaVersionSheetParts.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextOption>
#include <QVBoxLayout>
#include <QtMath>

#include "kit-ui/brand/ZuvaBrandMark.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/text/ZuvaText.h"

namespace zuva::ZuvaVersionSheetParts {
namespace {

namespace T = ZuvaGlassTokens;

QColor levelColor(ZuvaLogLevel level) {
    switch (level) {
        case ZuvaLogLevel::debug: return T::textMuted;
        case ZuvaLogLevel::info: return T::success;
        case ZuvaLogLevel::warn: return T::warning;
        case ZuvaLogLevel::error: return T::danger;
    }
    // Reached only by a value outside the four enumerators; the switch has no default, so
    // compilers can warn when a new level is left out.
    return T::textMuted;
}

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

// One choice of the level filter. Being checkable, it keeps its state in the button itself, and
// the button group of LevelFilter sees to it that one is checked at a time.
class Segment : public QAbstractButton {
public:
    Segment(const QString& title, QWidget* parent) : QAbstractButton(parent) {
        setText(title);
        setCheckable(true);
        setFont(ZuvaKitLook::font(ZuvaTextStyle::caption, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
    }
    // The width of 40 is the same for each title, so the segments share the filter's width evenly
    // through their equal stretch.
    QSize sizeHint() const override { return {40, QFontMetrics(font()).height() + 8}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // An unchecked segment paints no background, so the filter's own panel shows through.
        if (isChecked()) ZuvaGlassShapes::fillWithInnerBorder(painter, rect(), 6, T::surface3, T::borderStrong);
        painter.setFont(font());
        painter.setPen(isChecked() ? T::textPrimary : T::textSecondary);
        // "INFO+" and its kin read left to right in every layout.
        QTextOption option(Qt::AlignCenter);
        option.setTextDirection(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        painter.drawText(QRectF(rect()), text(), option);
    }
};

}  // namespace

// Takes the first eight characters after the "T": "T12:34:56.789Z" gives "12:34:56". Without a "T"
// they come from the start of the text, and a shorter text is returned whole. Counting graphemes
// keeps a combined character from being cut in half.
std::string logTimeText(std::string_view timestamp) {
    const auto t = timestamp.find('T');
    const std::string_view from = t == std::string_view::npos ? timestamp : timestamp.substr(t + 1);
    return std::string(ZuvaUnicode::graphemePrefix(from, 8));
}

// Only wrapping labels are aligned to the top, so that their first line stays in place when the
// label is higher than its text. The colour goes into both text roles of the palette, and the
// label no longer follows its parent for them.
QLabel* styledLabel(const QString& text, const QFont& font, const QColor& color, bool wraps) {
    auto* label = new QLabel(text);
    label->setWordWrap(wraps);
    if (wraps) label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
    return label;
}

// The icon is a square as high as the font's ascent, so it grows with the title. makeLogsCard()
// works out the one-line width from this ascent and the spacing of 6.
QWidget* symbolTitle(std::string_view symbol, const QString& text, const QFont& font, const QColor& color) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const int side = QFontMetrics(font).ascent();
    auto* icon = new QLabel;
    icon->setPixmap(ZuvaSymbols::pixmap(symbol, color, QSizeF(side, side), 2));
    icon->setFixedSize(side, side);
    icon->setScaledContents(true);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    QLabel* title = styledLabel(text, font, color, true);
    // Replaces the top alignment styledLabel() gives wrapping text, so the title stays level with
    // the centred icon.
    title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    row->addWidget(title, 1);
    return holder;
}

QWidget* infoChip(const QString& title, const QString& value) {
    auto* chip = new RoundedPanel(T::surface2, 6);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    row->addWidget(styledLabel(title + ":", ZuvaKitLook::font(ZuvaTextStyle::caption2), T::textMuted));
    row->addWidget(styledLabel(value, ZuvaKitLook::monospacedFont(10, QFont::Bold), T::textPrimary));
    // Keeps the chip at the size of its text; spare width in the row goes elsewhere.
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return chip;
}

// A name that resolves to no known identity gets the mark of the current app, so there is always
// an emblem to show.
QWidget* appEmblem(std::string_view appName, qreal size) {
    const auto identity = ZuvaAppIdentities::resolve(appName);
    return new ZuvaBrandMark(size, identity ? ZuvaBrandMarkStyle::app(*identity) : ZuvaBrandMarkStyle::currentApp());
}

ZuvaGlassButton* actionButton(const QString& title, std::string_view symbol, const QString& objectName) {
    auto* button = new ZuvaGlassButton(title);
    button->setObjectName(objectName);
    // The font has to be set before the icon is measured, because the icon's side is the ascent of
    // the button's font. A button without a title keeps its own font.
    if (!title.isEmpty()) button->setFont(ZuvaKitLook::font(ZuvaTextStyle::caption));
    const int side = QFontMetrics(button->font()).ascent();
    button->setIconSize(QSize(side, side));
    button->setIcon(ZuvaSymbols::icon(symbol, T::textPrimary));
    return button;
}

SymbolButton::SymbolButton(std::string_view symbol, qreal side, QColor color, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), side_(side), color_(color) {
    // Leaves 2 pixels around the symbol, matching the offset in paintEvent(): a side of 18 gives a
    // button of 22 by 22.
    setFixedSize(qCeil(side + 4), qCeil(side + 4));
    setCursor(Qt::PointingHandCursor);
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    ZuvaSymbols::paint(painter, symbol_, QRectF(2, 2, side_, side_), color_);
}

SymbolButton* closeButton() {
    return new SymbolButton("xmark.circle.fill", 18, T::textSecondary);
}

RoundedPanel::RoundedPanel(QColor fill, qreal radius, QWidget* parent, QColor border)
    : QWidget(parent), fill_(fill), radius_(radius), border_(border) {}

void RoundedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ZuvaGlassShapes::fillWithInnerBorder(painter, rect(), radius_, fill_, border_);
}

// Builds one release as a panel: a line with version, build and date, then the summary, then one
// label per detail. An empty summary adds no label, so it leaves no gap.
QWidget* releaseRow(const ZuvaReleaseLogRecord& record, ZuvaLanguage language, const QColor& accent) {
    auto* panel = new RoundedPanel(T::surface1, 10);
    panel->setObjectName("versionAndLogsView.releaseRow");
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(5);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(
        styledLabel("v" + toQString(record.toVersion), ZuvaKitLook::monospacedFont(11, QFont::Bold), accent));
    // Build 100 with kind "minor" and section "app" reads "Build 100 · minor/app". The last two
    // values go in with one arg() call, so a percent sign in the first is not taken for a
    // placeholder by the second.
    header->addWidget(styledLabel(
        QString("Build %1 · %2/%3").arg(record.toBuild).arg(toQString(record.bumpKind), toQString(record.section)),
        ZuvaKitLook::monospacedFont(10), T::textSecondary));
    header->addStretch(1);
    header->addWidget(styledLabel(toQString(record.shortDate()), ZuvaKitLook::monospacedFont(10), T::textMuted));
    column->addLayout(header);

    if (const std::string summary = record.localizedSummary(language); !summary.empty()) {
        column->addWidget(styledLabel(toQString(summary), ZuvaKitLook::font(ZuvaTextStyle::caption, QFont::Medium),
                                      T::textPrimary, true));
    }
    // In a right-to-left language the bullet leads from the right edge and the line keeps its own direction (an
    // English line would otherwise put its bullet at the left).
    const Qt::LayoutDirection direction = zuvaLayoutDirection(language);
    for (const std::string& detail : record.localizedDetails(language)) {
        const QString line = direction == Qt::RightToLeft
                                 ? zuvaDirectionalText("• " + zuvaIsolatedText(toQString(detail)), direction)
                                 : "• " + toQString(detail);
        auto* label = styledLabel(line, ZuvaKitLook::font(ZuvaTextStyle::caption2), T::textSecondary, true);
        label->setObjectName("versionAndLogsView.releaseDetail");
        column->addWidget(label);
    }
    return panel;
}

namespace {

// Shared by placeMessage() and paintEvent(), which must agree on them. From the leading edge the
// columns start at 6, 6 + 66 + 8 = 80 and 80 + 42 + 8 = 130, and the message at 130 + 82 + 8 =
// 220.
constexpr int timeWidth = 66, levelWidth = 42, categoryWidth = 82, columnSpacing = 8;
constexpr int rowHorizontalInset = 6, rowVerticalInset = 3;

// Made on first use, when the application already exists, and then shared by all rows instead of
// being built for each one.
const QFont& columnFont() {
    static const QFont font = ZuvaKitLook::monospacedFont(10);
    return font;
}
const QFont& levelFont() {
    // 9.5 points: Qt takes whole pixel sizes, so the nearest below.
    static const QFont font = ZuvaKitLook::monospacedFont(9.5, QFont::Bold);
    return font;
}

// The message text, selectable. The text machinery behind selection is costly for a hundred rows, so a label
// becomes selectable when it is first pressed, and the press then starts the selection as usual.
class MessageLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // The flags are set before the base class sees the press, so this same press can start the
        // selection. Later presses find them set and skip the step.
        if (!(textInteractionFlags() & Qt::TextSelectableByMouse))
            setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        QLabel::mousePressEvent(event);
    }
};

}  // namespace

// The column texts and colours are worked out once here, so that painting does not have to parse
// the timestamp again.
LogRow::LogRow(const ZuvaLogEntry& entry, const QColor& accent, QWidget* parent)
    : RoundedPanel(withOpacity(T::surface1, 0.65), 6, parent), time_(toQString(logTimeText(entry.timestamp))),
      level_(toQString(label(entry.level))), category_("[" + toQString(entry.category) + "]"),
      levelColor_(levelColor(entry.level)), categoryColor_(withOpacity(accent, 0.9)),
      message_(new MessageLabel(toQString(entry.message), this)) {
    setObjectName("versionAndLogsView.logRow");
    // The layout must be installed before placeMessage(), which sets its margins through layout().
    auto* row = new QHBoxLayout(this);
    placeMessage();
    message_->setObjectName("versionAndLogsView.logMessage");
    // Log text is shown as written; by default a label would render a message that looks like
    // markup as rich text.
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setCursor(Qt::IBeamCursor);
    row->addWidget(message_);
    // Keeps room for the painted columns, which the layout knows nothing of, even when the message
    // is empty.
    setMinimumHeight(QFontMetrics(columnFont()).height() + 2 * rowVerticalInset);
}

// Layout margins are given as left and right and do not mirror by themselves, so they are swapped
// here: 220 and 6 from left to right, 6 and 220 from right to left.
void LogRow::placeMessage() {
    // The painted columns come first in reading order; the message takes what is left.
    const int leading = rowHorizontalInset + timeWidth + levelWidth + categoryWidth + 3 * columnSpacing;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    layout()->setContentsMargins(rightToLeft ? rowHorizontalInset : leading, rowVerticalInset,
                                 rightToLeft ? leading : rowHorizontalInset, rowVerticalInset);
    message_->setAlignment(Qt::AlignLeading | Qt::AlignTop);
}

void LogRow::changeEvent(QEvent* event) {
    // A row is made before it has its place in the sheet and may take on another direction when it
    // is added, so the margins are set again then.
    if (event->type() == QEvent::LayoutDirectionChange) placeMessage();
    RoundedPanel::changeEvent(event);
}

void LogRow::paintEvent(QPaintEvent* event) {
    // The panel goes first, as the columns are drawn on top of it.
    RoundedPanel::paintEvent(event);
    QPainter painter(this);
    // A painter takes the application's direction, not the row's: leading follows the row.
    painter.setLayoutDirection(layoutDirection());
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    int x = rowHorizontalInset;
    // Draws one column and moves x past it, so the calls below must keep the reading order. From
    // right to left the box is measured from the far edge: in a row 700 wide the time starts at
    // 700 - 6 - 66 = 628. Text too long for its column ends in an ellipsis and cannot run into the
    // next.
    const auto column = [&](const QString& text, const QFont& font, const QColor& color, int width) {
        const QFontMetrics metrics(font);
        const QRect box(rightToLeft ? this->width() - x - width : x, rowVerticalInset, width, metrics.height() + 2);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(box, Qt::AlignLeading | Qt::AlignTop, metrics.elidedText(text, Qt::ElideRight, width));
        x += width + columnSpacing;
    };
    column(time_, columnFont(), T::textMuted, timeWidth);
    column(level_, levelFont(), levelColor_, levelWidth);
    column(category_, columnFont(), categoryColor_, categoryWidth);
}

// Meant for the parent of the rows: message labels set no font or colour of their own and inherit
// these.
void prepareLogList(QWidget& list) {
    list.setFont(ZuvaKitLook::font(11));
    QPalette palette = list.palette();
    palette.setColor(QPalette::WindowText, T::textPrimary);
    palette.setColor(QPalette::Text, T::textPrimary);
    list.setPalette(palette);
}

LevelFilter::LevelFilter(ZuvaLogLevel selected, ZuvaLanguage language, std::function<void(ZuvaLogLevel)> onSelect,
                         QWidget* parent)
    : QWidget(parent) {
    setObjectName("versionAndLogsView.filter");
    setFixedWidth(width);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    auto* group = new QButtonGroup(this);
    // Checking one segment unchecks the others, also when selectLevel() does it from code.
    group->setExclusive(true);
    const std::pair<ZuvaLogLevel, std::string> segments[] = {
        {ZuvaLogLevel::debug, zuvaText("All", "Tümü", {}, language)},
        {ZuvaLogLevel::info, "INFO+"},
        {ZuvaLogLevel::warn, "WARN+"},
        {ZuvaLogLevel::error, "ERROR"},
    };
    for (const auto& [level, title] : segments) {
        auto* segment = new Segment(toQString(title), this);
        // selectLevel() looks the segment up by this name, so both places must build it alike.
        segment->setObjectName("logLevel." + toQString(rawValue(level)));
        segment->setChecked(level == selected);
        group->addButton(segment);
        row->addWidget(segment, 1);
        // clicked() comes from a click and not from setChecked(), so choosing the first segment
        // above calls nothing. It also comes when the checked segment is clicked again, which then
        // reads the log once more. Level and callback are copied, since both the array and the
        // argument are gone after the constructor.
        connect(segment, &QAbstractButton::clicked, this, [onSelect, level = level] { onSelect(level); });
    }
}

// Paints the common panel behind the segments, which as children are drawn over it.
void LevelFilter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ZuvaGlassShapes::fillWithInnerBorder(painter, rect(), 8, T::surface2, T::borderSubtle);
}

}  // namespace zuva::ZuvaVersionSheetParts
