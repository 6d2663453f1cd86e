/*
 * Forwards each tick to one process-wide function, which starts empty, so ticks are dropped until
 * setPerformer installs one.
 */
#include "kit-ui/window/ZuvaHapticFeedback.h"

#include <utility>

namespace zuva::ZuvaHapticFeedback {
namespace {

std::function<void(Pattern)>& performer() {
    static std::function<void(Pattern)> current;
    return current;
}

}  // namespace

void perform(Pattern pattern) {
    if (performer()) performer()(pattern);
}

void setPerformer(std::function<void(Pattern)> replacement) {
    performer() = std::move(replacement);
}

}  // namespace zuva::ZuvaHapticFeedback
