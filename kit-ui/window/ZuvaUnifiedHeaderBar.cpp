#include "kit-ui/window/ZuvaUnifiedHeaderBar.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "kit-ui/window/ZuvaTitlebarMetricsFollower.h"
#include "kit-ui/window/ZuvaWindowChrome.h"
#include "kit-ui/window/ZuvaWindowDragArea.h"

namespace zuva {
namespace {

constexpr const char* backgroundName = "headerBarBackground";
constexpr const char* fillName = "headerBarFill";

// The colour under a header row; takes no clicks.
class HeaderBarBackground : public QWidget {
public:
    explicit HeaderBarBackground(QWidget* row) : QWidget(row) {
        setObjectName(QString::fromLatin1(backgroundName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setColor(QColor color) {
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

private:
    QColor color_;
};

// Keeps the background and the drag area covering the row.
class HeaderBarFill : public QObject {
public:
    HeaderBarFill(QWidget& row, QWidget& background, QWidget& dragArea)
        : QObject(&row), row_(row), background_(background), dragArea_(dragArea) {
        setObjectName(QString::fromLatin1(fillName));
        row.installEventFilter(this);
        fill();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &row_ && event->type() == QEvent::Resize) fill();
        return QObject::eventFilter(watched, event);
    }

private:
    void fill() {
        background_.setGeometry(row_.rect());
        dragArea_.setGeometry(row_.rect());
    }

    QWidget& row_;
    QWidget& background_;
    QWidget& dragArea_;
};

int pixels(qreal length) {
    return qRound(length);
}

constexpr const char* strutProperty = "zuvaHeaderBarStrut";

// The row is at least `height` tall and never shorter than its content: a strut in its box layout rather than a
// minimum height, which would replace the layout's own minimum and let a crowded window squeeze the row's
// buttons below their height.
void keepHeight(QWidget& row, int height, int verticalPadding) {
    auto* box = qobject_cast<QBoxLayout*>(row.layout());
    if (!box) {
        row.setMinimumHeight(height);
        return;
    }
    // Inside the row's padding and its layout's own margins (measured now).
    const QMargins margins = box->contentsMargins();
    const int strut = std::max(0, height - 2 * verticalPadding - margins.top() - margins.bottom());
    // Across the row it takes no room.
    const bool across = box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft;
    const auto shape = [&](QSpacerItem& spacer) {
        if (across)
            spacer.changeSize(0, strut, QSizePolicy::Fixed, QSizePolicy::Minimum);
        else
            spacer.changeSize(strut, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    };
    auto* known = static_cast<QSpacerItem*>(row.property(strutProperty).value<void*>());
    for (int index = 0; known && index < box->count(); ++index) {
        if (box->itemAt(index) == known) {
            shape(*known);
            box->invalidate();
            return;
        }
    }
    auto* spacer = new QSpacerItem(0, 0);
    shape(*spacer);
    box->addItem(spacer);
    row.setProperty(strutProperty, QVariant::fromValue(static_cast<void*>(spacer)));
}

}  // namespace

ZuvaWindowDragArea* zuvaUnifiedHeaderBar(QWidget* row, qreal minHeight, qreal trailingPadding, qreal verticalPadding,
                                         QColor backgroundColor) {
    if (!row) return nullptr;
    // By name: the background class has no meta-object of its own to be found by.
    auto* background = static_cast<HeaderBarBackground*>(
        row->findChild<QWidget*>(QString::fromLatin1(backgroundName), Qt::FindDirectChildrenOnly));
    auto* dragArea = row->findChild<ZuvaWindowDragArea*>(QString(), Qt::FindDirectChildrenOnly);
    if (!background) {
        background = new HeaderBarBackground(row);
        dragArea = new ZuvaWindowDragArea(row);
        new HeaderBarFill(*row, *background, *dragArea);
    }
    background->setColor(backgroundColor);
    // Bottom to top: the colour, the drag area, then the row's own children.
    dragArea->lower();
    background->lower();
    keepHeight(*row, pixels(minHeight), pixels(verticalPadding));
    ZuvaTitlebarMetricsFollower::follow(
        *row, QStringLiteral("headerBarClearance"),
        [row, trailingPadding, verticalPadding](const ZuvaUnifiedTitlebarMetrics& metrics) {
            // Widget margins are not mirrored for right-to-left layouts: the left stays the buttons' side.
            row->setContentsMargins(pixels(metrics.leadingClearance), pixels(verticalPadding), pixels(trailingPadding),
                                    pixels(verticalPadding));
        });
    row->raise();
    // A row placed straight in the window must not cover the window's buttons.
    if (auto* chrome = ZuvaWindowChrome::of(row->window())) chrome->raiseOverlays();
    return dragArea;
}

QWidget* zuvaUnifiedHeaderRow(const QWidget* window) {
    const QObject* fill = window ? window->findChild<QObject*>(QString::fromLatin1(fillName)) : nullptr;
    return fill ? static_cast<QWidget*>(fill->parent()) : nullptr;
}

void zuvaSidebarTitlebarClearance(QWidget* widget, qreal extraTop) {
    if (!widget) return;
    static constexpr const char* baseTopProperty = "zuvaSidebarBaseTopMargin";
    QVariant base = widget->property(baseTopProperty);
    if (!base.isValid()) {
        base = widget->contentsMargins().top();
        widget->setProperty(baseTopProperty, base);
    }
    const int baseTop = base.toInt();
    ZuvaTitlebarMetricsFollower::follow(*widget, QStringLiteral("sidebarClearance"),
                                        [widget, baseTop, extraTop](const ZuvaUnifiedTitlebarMetrics& metrics) {
                                            QMargins margins = widget->contentsMargins();
                                            margins.setTop(baseTop + pixels(extraTop + metrics.sidebarTopClearance));
                                            widget->setContentsMargins(margins);
                                        });
}

}  // namespace zuva
