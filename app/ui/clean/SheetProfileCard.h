#pragma once
// One column's profile card: name and type badge, the "Unique" / "Empty" / "Filled" counters, the numeric
// summary when the column has one, and up to four top values with proportional bars; while the profile is being
// computed, the name and type over placeholders. Its height follows
// from the profile and the width alone (heightFor), so the grid can place cards it has not built yet.
#include "core/transform/SheetColumnProfile.h"
#include "kit-ui/toolkit/ZuvaGlassCard.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

class SheetProfileCard : public ZuvaGlassCard {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 296;
    static constexpr std::size_t topValueLimit = 4;
    static constexpr int valueWidth = 110;
    static constexpr int countWidth = 46;

    // Rows of faint bars where a pending card's top values will be.
    static constexpr std::size_t placeholderRows = 3;

    // `pending`: the column's profile is still being computed; the card shows its name and type, with its
    // counters and top values held by placeholders.
    SheetProfileCard(const SheetColumnProfile& profile, ZuvaLanguage language, QWidget* parent = nullptr,
                     bool pending = false);

    // The card's height at `width`: the numeric summary takes a second line when the width requires.
    static int heightFor(const SheetColumnProfile& profile, ZuvaLanguage language, int width, bool pending = false);
};

}  // namespace zuva
