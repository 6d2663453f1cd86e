#pragma once
// One application's channel in the audio mixer's live status. The initialiser limits `volume` to 0…2 (NaN
// becomes 2) and turns a negative or NaN `rmsLevel` into 0; decoding keeps the values as written. Every key is
// required.
#include <string>

#include "kit/suite/ZuvaSuiteJSON.h"

namespace zuva {

struct ZuvaFaderAudioAppItem {
    ZuvaFaderAudioAppItem(std::string id, std::string bundleID, std::string appName, bool isPlayingAudio, bool isMuted,
                          double volume, float rmsLevel);

    std::string id;
    std::string bundleID;
    std::string appName;
    bool isPlayingAudio = false;
    bool isMuted = false;
    double volume = 0;
    float rmsLevel = 0;

    bool operator==(const ZuvaFaderAudioAppItem&) const = default;

    ZuvaSuiteJSON::Object json() const;
    static ZuvaFaderAudioAppItem fromJSON(const ZuvaSuiteJSON::JSON& json);
};

}  // namespace zuva
