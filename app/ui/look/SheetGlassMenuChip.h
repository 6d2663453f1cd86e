#pragma once
// The label of every studio pop-up menu: the kit's glass menu chip in the studio's palette (its symbol in the
// studio's accent).
#include "kit-ui/toolkit/ZuvaGlassMenuChip.h"

namespace zuva {

class SheetGlassMenuChip : public ZuvaGlassMenuChip {
    Q_OBJECT

public:
    explicit SheetGlassMenuChip(Content content, QWidget* parent = nullptr);
};

}  // namespace zuva
