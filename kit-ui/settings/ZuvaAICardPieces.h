#pragma once
// The painted pieces of the AI settings card: a tile button that holds a layout (quick picks, provider tiles),
// capsule chips and badges, the filter chip button, and the collapsible glass card its sections share. GUI thread.
#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <functional>

#include "kit-ui/toolkit/ZuvaGlassCard.h"

class QLabel;
class QVBoxLayout;

namespace zuva {

class ZuvaDisclosureButton;
class ZuvaFilledFrame;

// A button drawn as a rounded rectangle (also its clickable shape) around a vertical layout of plain widgets;
// the widgets let the clicks through.
class ZuvaTileButton : public QAbstractButton {
    Q_OBJECT

public:
    ZuvaTileButton(qreal radius, int padding, int spacing, QWidget* parent = nullptr);
    QVBoxLayout* content() const { return content_; }
    void setColors(QColor fill, QColor border);
    // Call once the content is in place.
    void letClicksThrough();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QVBoxLayout* content_;
    qreal radius_;
    QColor fill_;
    QColor border_;
};

// A text on a capsule filled with the tint at `fillOpacity` (and stroked with `border` when valid). The label
// inside is returned through `label` when asked.
ZuvaFilledFrame* zuvaCapsule(const QString& text, QColor textColor, QColor fill, QColor border, qreal size,
                             QFont::Weight weight, int horizontalPadding, int verticalPadding,
                             QLabel** label = nullptr);
// The card's small chip: 10-point medium text in the tint on the tint at 14 %.
ZuvaFilledFrame* zuvaChip(const QString& text, QColor tint);

// A filter chip: a checkable capsule, the accent filled with near-black text when checked, surface2 with a
// hairline border otherwise.
class ZuvaFilterChipButton : public QAbstractButton {
    Q_OBJECT

public:
    ZuvaFilterChipButton(const QString& text, QColor accent, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void checkStateSet() override;

private:
    QFont fontFor(bool checked) const;

    QColor accent_;
};

// A glass card with a header row (chevron and title) that folds its content away. The expanded flag lives with
// the owner: the card reads it at creation and flips it on each header click, then calls `toggled`.
class ZuvaAIDisclosureCard : public ZuvaGlassCard {
    Q_OBJECT

public:
    ZuvaAIDisclosureCard(const QString& title, const QString& headerName, bool& expanded, QWidget* content,
                         std::function<void()> toggled = {}, QWidget* parent = nullptr);
    ZuvaDisclosureButton* header() const { return header_; }
    void setTitle(const QString& title);
    // Shows the owner's flag as it is now.
    void sync();

private:
    bool& expanded_;
    ZuvaDisclosureButton* header_;
    QWidget* content_;
};

}  // namespace zuva
