#pragma once
// The live status the music player publishes (zuvarefrain-live.json). The initialiser turns a negative or NaN
// `elapsedSeconds` or `durationSeconds` into 0 and limits `volume` to 0…1 (NaN becomes 0); decoding keeps the
// values as written. Every key is required.
#include <cstdint>
#include <string>

#include "kit/platform/ZuvaClock.h"
#include "kit/suite/ZuvaSuiteJSON.h"

namespace zuva {

struct ZuvaRefrainLiveStatus {
    ZuvaRefrainLiveStatus(ZuvaClock::WallTime timestamp, std::int32_t senderPID, std::string title, std::string artist,
                          std::string album, std::string qualityBadge, bool isPlaying, double elapsedSeconds,
                          double durationSeconds, double volume);

    ZuvaClock::WallTime timestamp;
    std::int32_t senderPID = 0;
    std::string title;
    std::string artist;
    std::string album;
    std::string qualityBadge;
    bool isPlaying = false;
    double elapsedSeconds = 0;
    double durationSeconds = 0;
    double volume = 0;

    // The position within the track, 0…1; 0 without a positive duration.
    double progress() const;
    bool isFresh(ZuvaClock::WallTime now, double maxAgeSeconds) const;

    bool operator==(const ZuvaRefrainLiveStatus&) const = default;

    ZuvaSuiteJSON::Object json() const;
    static ZuvaRefrainLiveStatus fromJSON(const ZuvaSuiteJSON::JSON& json);
};

}  // namespace zuva
