#pragma once
// One line of text in one font and colour, cut with "…" when the layout gives it less room than it wants (a
// QLabel would wrap or clip instead): at the end, or in the middle so a file name keeps its start and its
// extension. Its natural width is the whole text; cut, it shows the whole text as its tooltip.
#include <QColor>
#include <QFont>
#include <QWidget>

#include "kit-ui/toolkit/ZuvaCutTextToolTip.h"

namespace zuva {

class SheetElidedLabel : public QWidget {
    Q_OBJECT

public:
    SheetElidedLabel(const QFont& font, QColor color, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    // The text as drawn at the current width.
    QString shownText() const;
    // Leading (the default) or trailing; mirrored in a right-to-left layout.
    void setAlignment(Qt::Alignment alignment);
    // Qt::ElideRight (the default) or Qt::ElideMiddle.
    void setElideMode(Qt::TextElideMode mode);

    // The size of a label showing `text` whole in `font`: its size hint.
    static QSize sizeFor(const QFont& font, const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString text_;
    QColor color_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    Qt::TextElideMode elideMode_ = Qt::ElideRight;
    ZuvaCutTextToolTip toolTip_;
};

}  // namespace zuva
