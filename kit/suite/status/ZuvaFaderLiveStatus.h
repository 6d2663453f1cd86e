#pragma once
// The live status the per-app audio mixer publishes (zuvafader-live.json). The initialiser limits
// `masterVolume` to 0…1 (NaN becomes 1); decoding keeps the value as written. Every key is required.
#include <cstdint>
#include <string>
#include <vector>

#include "kit/platform/ZuvaClock.h"
#include "kit/suite/ZuvaSuiteJSON.h"
#include "kit/suite/status/ZuvaFaderAudioAppItem.h"

namespace zuva {

struct ZuvaFaderLiveStatus {
    ZuvaFaderLiveStatus(ZuvaClock::WallTime timestamp, std::int32_t senderPID, double masterVolume,
                        std::string outputDeviceName, std::vector<ZuvaFaderAudioAppItem> channels);

    ZuvaClock::WallTime timestamp;
    std::int32_t senderPID = 0;
    double masterVolume = 0;
    std::string outputDeviceName;
    std::vector<ZuvaFaderAudioAppItem> channels;  // in the publisher's order

    // Channels that play and are not muted.
    std::int64_t activePlayingCount() const;
    // Muted channels, playing or not.
    std::int64_t mutedCount() const;
    bool isFresh(ZuvaClock::WallTime now, double maxAgeSeconds) const;

    bool operator==(const ZuvaFaderLiveStatus&) const = default;

    ZuvaSuiteJSON::Object json() const;
    static ZuvaFaderLiveStatus fromJSON(const ZuvaSuiteJSON::JSON& json);
};

}  // namespace zuva
