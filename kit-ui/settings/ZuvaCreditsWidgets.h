#pragma once
// Small widgets the credits views share: labels that show their text as plain text, filled shapes that hold a
// layout, a capsule badge, a dot, a hairline divider, a disclosure row and a progress spinner. GUI thread.
#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>

#include "kit/text/ZuvaLanguage.h"

class QHBoxLayout;

namespace zuva {

class ZuvaSymbolView;

// The colour at another opacity.
inline QColor zuvaWithOpacity(QColor color, qreal opacity) {
    color.setAlphaF(opacity);
    return color;
}

// zuvaText(en, tr) in `language`, as a QString.
QString zuvaCreditsText(std::string_view en, std::string_view tr, ZuvaLanguage language);

// A label of the design's size, weight and colour. Text from outside (server messages) is never taken for rich
// text: the label shows what it is given, links and markup included, as plain text.
QLabel* zuvaPlainLabel(const QString& text, qreal size, QFont::Weight weight, QColor color, QWidget* parent = nullptr);
void zuvaSetLabelColor(QLabel& label, QColor color);
QColor zuvaLabelColor(const QLabel& label);

// A rounded rectangle (or capsule) filled and bordered inside its edge; lay the content out in it.
class ZuvaFilledFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal capsuleRadius = -1;

    ZuvaFilledFrame(QColor fill, QColor border, qreal radius, QWidget* parent = nullptr);

    QColor fill() const { return fill_; }
    QColor border() const { return border_; }
    void setColors(QColor fill, QColor border);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    QColor border_;
    qreal radius_;
};

// The account's last error: a warning symbol and the text (plain, wrapping) on a rounded rectangle of the danger
// colour at 16 %; hidden while there is no error or it is empty.
class ZuvaErrorRow : public ZuvaFilledFrame {
    Q_OBJECT

public:
    ZuvaErrorRow(int padding, qreal textSize, QWidget* parent = nullptr);
    QLabel* textLabel() const { return text_; }
    void setError(const std::optional<std::string>& error);

private:
    QLabel* text_;
};

// A filled circle of one colour.
class ZuvaDot : public QWidget {
    Q_OBJECT

public:
    ZuvaDot(int diameter, QColor color, QWidget* parent = nullptr);
    QColor color() const { return color_; }
    void setColor(QColor color);
    QSize sizeHint() const override { return QSize(diameter_, diameter_); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int diameter_;
    QColor color_;
};

// A row of a large and a smaller text (a balance and its dollars) on one baseline, then space.
QHBoxLayout* zuvaBaselineRow(QLabel* large, QLabel* small, int spacing);

// A one-pixel horizontal line in borderSubtle.
QWidget* zuvaDivider(QWidget* parent = nullptr);

// A plain button spanning its row: a chevron (pointing to the trailing side while folded, down while unfolded), a
// text and space.
class ZuvaDisclosureButton : public QAbstractButton {
    Q_OBJECT

public:
    ZuvaDisclosureButton(const QString& text, qreal chevronSize, QColor chevronColor, qreal textSize,
                         QWidget* parent = nullptr);
    // The title shown (and the accessible name); also on the button without making a shortcut of an "&".
    void setTitle(const QString& text);
    void setUnfolded(bool unfolded);
    bool isUnfolded() const { return unfolded_; }
    void setTrailingText(const QString& text);
    QLabel* textLabel() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override {}
    void changeEvent(QEvent* event) override;

private:
    void showChevron();

    ZuvaSymbolView* chevron_;
    QLabel* text_ = nullptr;
    QLabel* trailing_;
    QColor chevronColor_;
    bool unfolded_ = false;
};

// An indeterminate progress spinner: an arc that turns while animations are on (the gallery draws it still).
class ZuvaProgressSpinner : public QWidget {
    Q_OBJECT

public:
    ZuvaProgressSpinner(int size, QColor color, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(size_, size_); }
    // The spinner drawn at `angle` into a pixmap, for a button's icon.
    static QPixmap frame(int size, QColor color, int angle, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int size_;
    QColor color_;
    int angle_ = 0;
    QTimer timer_;
};

// Shows a turning spinner as a button's icon while spinning, and `idleIcon` otherwise.
class ZuvaButtonSpinner : public QObject {
    Q_OBJECT

public:
    ZuvaButtonSpinner(QAbstractButton& button, int size, QColor color, QIcon idleIcon = {});
    void setSpinning(bool spinning);
    bool isSpinning() const { return spinning_; }
    void setIdleIcon(QIcon icon);

private:
    void showFrame();

    QAbstractButton& button_;
    int size_;
    QColor color_;
    QIcon idleIcon_;
    bool spinning_ = false;
    int angle_ = 0;
    QTimer timer_;
};

}  // namespace zuva
