#pragma once
// The small pieces the version-and-logs sheet and the feedback composer are built from: styled labels, the
// rounded panels of their rows, the header's close button, glass action buttons, the release and log rows, the
// info chips and the level filter.
#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

#include "kit/logging/ZuvaLogEntry.h"
#include "kit/logging/ZuvaLogLevel.h"
#include "kit/release/ZuvaReleaseLogRecord.h"
#include "kit/text/ZuvaLanguage.h"

class QButtonGroup;

namespace zuva {
class ZuvaGlassButton;
}

namespace zuva::ZuvaVersionSheetParts {

// The time column of a log row: up to 8 characters (grapheme clusters) after the first "T" of the timestamp,
// else its first 8.
std::string logTimeText(std::string_view timestamp);

// `wraps`: word-wrapped, as tall as the text needs at the label's width.
QLabel* styledLabel(const QString& text, const QFont& font, const QColor& color, bool wraps = false);
// A symbol followed by a title, in `font` and `color`; the title wraps rather than pushing its row wider.
QWidget* symbolTitle(std::string_view symbol, const QString& text, const QFont& font, const QColor& color);
// "Title:" muted and the value bold and monospaced, on a small rounded panel.
QWidget* infoChip(const QString& title, const QString& value);

// A header's emblem: the app's own when its name resolves to an identity, else the running app's.
QWidget* appEmblem(std::string_view appName, qreal size);
// A glass button with a symbol before its caption-font title (the symbol alone when the title is empty).
ZuvaGlassButton* actionButton(const QString& title, std::string_view symbol, const QString& objectName);

// A symbol alone as a button, no frame: `side` square with 2 points around it.
class SymbolButton : public QAbstractButton {
public:
    SymbolButton(std::string_view symbol, qreal side, QColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    qreal side_;
    QColor color_;
};
// A header's close control: "xmark.circle.fill" at 18 in textSecondary.
SymbolButton* closeButton();

// A plain container filled with one colour in a rounded rectangle, with an optional 1-point outline inside the
// edge.
class RoundedPanel : public QWidget {
public:
    RoundedPanel(QColor fill, qreal radius, QWidget* parent = nullptr, QColor border = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    qreal radius_;
    QColor border_;
};

QWidget* releaseRow(const ZuvaReleaseLogRecord& record, ZuvaLanguage language, const QColor& accent);

// One log entry: time, level and category painted in fixed columns (66, 42 and 82 wide), then the message as
// selectable text taking the rest. The message takes its font and colour from the row's parent (see
// prepareLogList), so a list of many rows stays quick to build.
class LogRow : public RoundedPanel {
public:
    LogRow(const ZuvaLogEntry& entry, const QColor& accent, QWidget* parent = nullptr);

    const QString& timeText() const { return time_; }
    const QString& levelText() const { return level_; }
    const QString& categoryText() const { return category_; }
    QLabel* message() const { return message_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeMessage();

    QString time_, level_, category_;
    QColor levelColor_, categoryColor_;
    QLabel* message_;
};
// Sets the message font and colour once on the widget that holds the rows.
void prepareLogList(QWidget& list);

// Four exclusive segments in a frame: All, INFO+, WARN+, ERROR.
class LevelFilter : public QWidget {
public:
    static constexpr int width = 230;

    LevelFilter(ZuvaLogLevel selected, ZuvaLanguage language, std::function<void(ZuvaLogLevel)> onSelect,
                QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zuva::ZuvaVersionSheetParts
