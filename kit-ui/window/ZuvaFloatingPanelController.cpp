/*
 * Shows caller-built content in one frameless panel window that is created on demand and reused.
 * The nested panel class turns key and activation events into two callbacks and hands mouse events
 * to a window mover. ensurePanel wires both callbacks back to the controller, so Escape, loss of
 * activation and toggling a visible panel all go through hide, which then notifies the owner. Each
 * show swaps the content first, then sizes, places, raises and activates the window.
 */
#include "kit-ui/window/ZuvaFloatingPanelController.h"

#include <QCursor>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "kit-ui/window/ZuvaFloatingPanelPlacement.h"
#include "kit-ui/window/ZuvaWindowMover.h"

namespace zuva {

class ZuvaFloatingPanelController::Panel : public QWidget {
public:
    std::function<void()> onEscapePressed;
    std::function<void()> onDeactivated;

    explicit Panel(QSize size)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), mover_(*this) {
        setObjectName(QStringLiteral("floatingPanel"));
        setAttribute(Qt::WA_TranslucentBackground);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        resize(size);
    }

    // The old widget is deleted before the new one is added, so `content` must be a new widget on
    // each call. Null leaves the panel empty.
    void setContent(QWidget* content) {
        delete content_;
        content_ = content;
        if (content) layout()->addWidget(content);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Escape) return QWidget::keyPressEvent(event);
        if (onEscapePressed) onEscapePressed();
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::WindowDeactivate && onDeactivated) onDeactivated();
        return QWidget::event(event);
    }

    // Presses that the content leaves alone reach the panel and move it.
    void mousePressEvent(QMouseEvent* event) override { mover_.press(*event); }
    void mouseMoveEvent(QMouseEvent* event) override { mover_.move(*event); }
    void mouseReleaseEvent(QMouseEvent*) override { mover_.release(); }

private:
    ZuvaWindowMover mover_;
    // Becomes null by itself if the content is destroyed elsewhere, so setContent does not delete
    // it a second time.
    QPointer<QWidget> content_;
};

ZuvaFloatingPanelController::ZuvaFloatingPanelController(QSize size, bool dismissOnResignKey,
                                                         std::function<void()> onDismiss, QObject* parent)
    : QObject(parent), size_(size), dismissOnResignKey_(dismissOnResignKey), onDismiss_(std::move(onDismiss)) {}

// Defined here because unique_ptr needs the complete panel type to delete it, and the header only
// declares that type.
ZuvaFloatingPanelController::~ZuvaFloatingPanelController() = default;

bool ZuvaFloatingPanelController::isVisible() const {
    return panel_ && panel_->isVisible();
}

QWidget* ZuvaFloatingPanelController::panel() const {
    return panel_.get();
}

ZuvaFloatingPanelController::Panel& ZuvaFloatingPanelController::ensurePanel() {
    if (panel_) return *panel_;
    panel_ = std::make_unique<Panel>(size_);
    // The panel dies with the controller, so these never outlive it.
    panel_->onEscapePressed = [this] { hide(); };
    panel_->onDeactivated = [this] { panelDeactivated(); };
    return *panel_;
}

void ZuvaFloatingPanelController::show(bool centeredOnActiveScreen, std::optional<QRect> anchorFrame,
                                       const ContentBuilder& content) {
    Panel& panel = ensurePanel();
    panel.setContent(content ? content() : nullptr);
    // A kept panel still has its earlier size, and setSize changes only size_, so the size is
    // applied anew.
    panel.resize(size_);
    if (anchorFrame) {
        panel.move(anchorFrame->topLeft());
    } else if (centeredOnActiveScreen) {
        // Without screens there is no origin, and the panel stays where it is.
        if (const auto origin = ZuvaFloatingPanelPlacement::centeredOrigin(ZuvaFloatingPanelPlacement::currentScreens(),
                                                                           QCursor::pos(), size_))
            panel.move(*origin);
    }
    panel.show();
    panel.raise();
    panel.activateWindow();
}

void ZuvaFloatingPanelController::hide() {
    if (panel_) panel_->hide();
    // Called after the panel is hidden, so onDismiss sees isVisible() as false.
    if (onDismiss_) onDismiss_();
}

void ZuvaFloatingPanelController::toggle(bool centeredOnActiveScreen, std::optional<QRect> anchorFrame,
                                         const ContentBuilder& content) {
    if (isVisible())
        hide();
    else
        show(centeredOnActiveScreen, anchorFrame, content);
}

void ZuvaFloatingPanelController::panelDeactivated() {
    // Hiding the active panel deactivates it as well; that second hide would call onDismiss twice.
    if (dismissOnResignKey_ && isVisible()) hide();
}

}  // namespace zuva
