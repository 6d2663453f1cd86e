#pragma once
// Thin overlay scroll bars for a scroll area of the dark glass views: the area's own bars are switched off (they
// keep the range, the value and the wheel) and two slim bars float over the viewport's trailing and bottom edges.
// They show while the content scrolls or the pointer is over the area, and hide themselves after a pause.
#include <QObject>
#include <QTimer>

class QAbstractScrollArea;
class QScrollBar;

namespace zuva {

class ZuvaOverlayScrollBars : public QObject {
    Q_OBJECT

public:
    static constexpr int thickness = 8;
    static constexpr int idleMs = 1200;

    // Gives `area` overlay bars for as long as it lives.
    static ZuvaOverlayScrollBars* attach(QAbstractScrollArea& area);
    // The overlay bars of `area`, if it has them.
    static ZuvaOverlayScrollBars* of(const QAbstractScrollArea& area);

    QScrollBar* vertical() const { return vertical_; }
    QScrollBar* horizontal() const { return horizontal_; }
    // Shows the bars that have something to scroll, until the next pause.
    void wake();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ZuvaOverlayScrollBars(QAbstractScrollArea& area);
    QScrollBar* follow(QScrollBar* source, Qt::Orientation orientation);
    void place();
    void sleep();

    QAbstractScrollArea& area_;
    QScrollBar* vertical_;
    QScrollBar* horizontal_;
    QTimer idle_;
    bool awake_ = false;
};

}  // namespace zuva
