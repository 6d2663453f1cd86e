/*
 * Splits a text into the lines that fit a width, and draws them. shownLines() is the single
 * source: the height, the tooltip check and the painting call it with the width at hand, so they
 * agree on the breaks. The lines are not cached, so painting and resizing each lay the text out
 * again.
 */
#include "kit-ui/suite/ZuvaElidedLabel.h"
#include "kit-ui/toolkit/ZuvaTextLine.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

namespace zuva {

ZuvaElidedLabel::ZuvaElidedLabel(const QString& text, const QFont& font, QColor color, int maximumLines,
                                 Qt::TextElideMode mode, QWidget* parent)
    : QWidget(parent), text_(text), color_(color), maximumLines_(std::max(1, maximumLines)), mode_(mode) {
    setFont(font);
    // A fixed height would hold a wrapping label to its one-line hint.
    QSizePolicy policy(QSizePolicy::Preferred, maximumLines_ > 1 ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(maximumLines_ > 1);
    setSizePolicy(policy);
}

QStringList ZuvaElidedLabel::shownLines(qreal width) const {
    const QFontMetricsF metrics(font());
    // The elide mode matters only here; wrapped text is cut at its end. An empty text still yields
    // one empty line.
    if (maximumLines_ == 1 || text_.isEmpty()) return {metrics.elidedText(text_, mode_, std::max<qreal>(0, width))};
    QStringList lines;
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line's length is read, since it decides where the line
        // breaks.
        line.setLineWidth(std::max<qreal>(0, width));
        // With 2 lines allowed, the first is wrapped normally and the second takes everything
        // left.
        if (lines.size() == maximumLines_ - 1) {
            // The last line takes the rest of the text, cut at its end.
            lines.append(metrics.elidedText(text_.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        lines.append(text_.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

QSize ZuvaElidedLabel::sizeHint() const {
    const QFontMetricsF metrics(font());
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))),
                 static_cast<int>(std::ceil(metrics.height())));
}

QSize ZuvaElidedLabel::minimumSizeHint() const {
    // A width of 0 lets a layout shrink the label, which then elides.
    return QSize(0, sizeHint().height());
}

int ZuvaElidedLabel::heightForWidth(int width) const {
    const auto lines = static_cast<qreal>(std::max<qsizetype>(1, shownLines(width).size()));
    // Two lines at a spacing of 15.4 make 30.8, rounded up to 31.
    return static_cast<int>(std::ceil(QFontMetricsF(font()).lineSpacing() * lines));
}

void ZuvaElidedLabel::resizeEvent(QResizeEvent* event) {
    // The tooltip is decided on resize because what gets cut depends on the width.
    QWidget::resizeEvent(event);
    const QString shown = shownLines(width()).join(QString());
    // The lines lose only the spaces they were broken at, unless the text is cut.
    toolTip_.update(*this, text_, QString(shown).remove(QLatin1Char(' ')) != QString(text_).remove(QLatin1Char(' ')));
}

void ZuvaElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(color_);
    const QFontMetricsF metrics(font());
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    qreal y = 0;
    for (const QString& line : shownLines(width())) {
        ZuvaTextLine::paint(painter, QRectF(0, y, width(), metrics.height()), line,
                            rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        y += metrics.lineSpacing();
    }
}

}  // namespace zuva
