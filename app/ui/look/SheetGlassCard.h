#pragma once
// A ZuvaGlassCard painted through SheetGlassPainter: the same card, whose background never waits for the raster
// engine's helper threads.
#include "kit-ui/toolkit/ZuvaGlassCard.h"

namespace zuva {

class SheetGlassCard : public ZuvaGlassCard {
    Q_OBJECT

public:
    using ZuvaGlassCard::ZuvaGlassCard;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zuva
