#pragma once
// Haptic ticks of the kit's drag gestures. Linux desktops have no haptic feedback, so performing one does
// nothing unless a performer was set (tests set one to see when the ticks would come). GUI thread.
#include <functional>

namespace zuva::ZuvaHapticFeedback {

enum class Pattern { alignment, levelChange };

void perform(Pattern pattern);
// Replaces the performer; an empty function restores doing nothing.
void setPerformer(std::function<void(Pattern)> performer);

}  // namespace zuva::ZuvaHapticFeedback
