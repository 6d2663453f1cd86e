#pragma once
// A plain container drawn as one shape of the studio's look: a fill, optionally with rounded corners (or a
// capsule) and a border inside the edge. Bars, search boxes, field frames, chips and dividers are made of it;
// its children lay out on top.
#include <QColor>
#include <QWidget>

namespace zuva {

class SheetPanel : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QColor fill{};
        qreal cornerRadius = 0;  // ignored for a capsule
        bool capsule = false;
        QColor border{};  // invalid: no border
        qreal borderWidth = 1;
    };

    explicit SheetPanel(Look look, QWidget* parent = nullptr);

    const Look& look() const { return look_; }
    void setLook(Look look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
};

}  // namespace zuva
