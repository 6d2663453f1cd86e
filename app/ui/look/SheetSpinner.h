#pragma once
// The small busy spinner of the studio's buttons: twelve spokes fading round a circle as wide as the widget,
// turning while shown (still when the kit's animations are off).
#include <QColor>
#include <QIcon>
#include <QTimer>
#include <QWidget>

namespace zuva {

class ZuvaPaintedButton;

class SheetSpinner : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 14;

    explicit SheetSpinner(QColor color = Qt::white, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {side, side}; }

    // Shows `title` on `button`, and beside it `icon`, or while `busy` a spinner in the icon's place: the label
    // says what is going on, the button keeps its size.
    static void showOnButton(ZuvaPaintedButton& button, bool busy, const QString& title, const QIcon& icon = {},
                             QColor color = Qt::white);
    // The spinner a button shows while busy, if it ever was.
    static SheetSpinner* onButton(const ZuvaPaintedButton& button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // On a button: over the icon's place.
    void placeOnButton();

    QColor color_;
    QTimer timer_;
    int step_ = 0;
};

}  // namespace zuva
