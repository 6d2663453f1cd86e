#pragma once
// Owns one small floating window that hovers above the others: frameless, on top, a tool window (no taskbar
// entry), with a see-through background so its content's rounded glass shows, movable by its background. Made on
// the first show and kept; every show builds the content afresh, sizes the panel to `size` and places it at an
// anchor's origin, or centred on the screen under the pointer (ZuvaFloatingPanelPlacement), or leaves it where it
// is. Escape hides it, and so does losing activation when `dismissOnResignKey` is set. Every hide calls
// `onDismiss`, shown or not. GUI thread. Part: floatingPanel.
#include <QObject>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zuva {

class ZuvaFloatingPanelController : public QObject {
    Q_OBJECT

public:
    using ContentBuilder = std::function<QWidget*()>;

    ZuvaFloatingPanelController(QSize size, bool dismissOnResignKey, std::function<void()> onDismiss = {},
                                QObject* parent = nullptr);
    ~ZuvaFloatingPanelController() override;

    QSize size() const { return size_; }
    void setSize(QSize size) { size_ = size; }
    bool dismissOnResignKey() const { return dismissOnResignKey_; }
    bool isVisible() const;
    // The panel once made, else null.
    QWidget* panel() const;

    // `content` makes the widget to show (the panel takes it). An anchor's origin (its top-left corner) wins over
    // centring; its size is not used.
    void show(bool centeredOnActiveScreen, std::optional<QRect> anchorFrame, const ContentBuilder& content);
    void hide();
    // Hides a visible panel, else shows.
    void toggle(bool centeredOnActiveScreen, std::optional<QRect> anchorFrame, const ContentBuilder& content);

private:
    class Panel;
    Panel& ensurePanel();
    void panelDeactivated();

    std::unique_ptr<Panel> panel_;
    QSize size_;
    bool dismissOnResignKey_;
    std::function<void()> onDismiss_;
};

}  // namespace zuva
