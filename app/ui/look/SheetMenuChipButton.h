#pragma once
// A studio pop-up menu: the kit's menu chip button in the studio's palette, its menu in the studio's dark glass.
#include "app/ui/look/SheetGlassMenuChip.h"
#include "kit-ui/toolkit/ZuvaMenuChipButton.h"

namespace zuva {

class SheetMenuChipButton : public ZuvaMenuChipButton {
    Q_OBJECT

public:
    explicit SheetMenuChipButton(SheetGlassMenuChip::Content content, QWidget* parent = nullptr);
};

}  // namespace zuva
