#include "kit-ui/window/ZuvaUnifiedHeaderBar.h"

#include <QEvent>
#include <QPainter>
#include <QVariant>
#include <QWidget>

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
    row->setMinimumHeight(pixels(minHeight));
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
