#pragma once
// The tray popover's content, 340 wide on the deep-cyan ground: the emblem, "ZuvaTable" and (with a document)
// the format pill; the document's title and "visible / total rows · columns cols", or a hint without a
// document; then "Open File…", "New Sheet" and the primary "Studio", which runs the host's onOpenStudio ("Studio"
// on a line of its own where the three do not fit on one). It keeps no state and follows every change of the controller
// while it lives.
#include <functional>

#include "kit-ui/toolkit/ZuvaGroundBackground.h"

class QHBoxLayout;
class QLabel;

namespace zuva {

class SheetStudioViewModel;
class SheetElidedLabel;
class SheetFormatPill;
class ZuvaGlassButton;
class ZuvaPrimaryButton;

class MenuBarSheetPopoverView : public ZuvaGroundBackground {
    Q_OBJECT

public:
    static constexpr int width = 340;
    static constexpr int hostHeight = 184;

    MenuBarSheetPopoverView(SheetStudioViewModel& viewModel, std::function<void()> onOpenStudio,
                            QWidget* parent = nullptr);

private:
    void refresh();

    SheetStudioViewModel& viewModel_;
    std::function<void()> onOpenStudio_;
    SheetFormatPill* formatPill_;
    QWidget* documentPart_;
    SheetElidedLabel* title_;
    QLabel* counts_;
    QLabel* hint_;
    ZuvaGlassButton* openFile_;
    ZuvaGlassButton* newSheet_;
    ZuvaPrimaryButton* studio_;
    QHBoxLayout* buttons_;
    QHBoxLayout* studioLine_;
};

}  // namespace zuva
