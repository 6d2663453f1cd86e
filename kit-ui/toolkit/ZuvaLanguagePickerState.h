#pragma once
// What a language control shows as chosen: the system entry, or the language it is given. Set by the control's
// own choices; re-read from the stored preference when the control is shown.
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

class ZuvaLanguagePickerState {
public:
    bool isFollowingSystem() const { return followingSystem_; }
    void setFollowingSystem(bool following) { followingSystem_ = following; }
    // Takes ZuvaLanguages::isFollowingSystem(); true when that changed the flag.
    bool syncFromDefaults() {
        const bool stored = ZuvaLanguages::isFollowingSystem();
        if (stored == followingSystem_) return false;
        followingSystem_ = stored;
        return true;
    }

private:
    bool followingSystem_ = ZuvaLanguages::isFollowingSystem();
};

}  // namespace zuva
