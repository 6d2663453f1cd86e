#pragma once
// A marker for widgets that track mouse drags themselves: a press on such a widget (or on any widget inside one)
// never starts the drag of a ZuvaDraggableFloatingPanel. Inherit it beside QWidget.
namespace zuva {

class ZuvaCustomDragTrackingView {
public:
    virtual ~ZuvaCustomDragTrackingView() = default;
};

}  // namespace zuva
