/*
 * Builds the player's status record, moves it to and from JSON, and derives the track position and
 * freshness from it. The constructor limits the times and the volume, but decoding sets these
 * three fields afterwards without limits. The methods therefore cannot count on sensible numbers,
 * and `progress()` does its own checks.
 */
#include "kit/suite/status/ZuvaRefrainLiveStatus.h"

#include "kit/suite/ZuvaSuiteFreshness.h"
#include "kit/suite/status/ZuvaLiveStatusClamps.h"

namespace zuva {

// The two times are limited separately, not against each other: 250 elapsed seconds of a 200
// second track are stored as they are.
ZuvaRefrainLiveStatus::ZuvaRefrainLiveStatus(ZuvaClock::WallTime timestamp, std::int32_t senderPID, std::string title,
                                             std::string artist, std::string album, std::string qualityBadge,
                                             bool isPlaying, double elapsedSeconds, double durationSeconds,
                                             double volume)
    : timestamp(timestamp), senderPID(senderPID), title(std::move(title)), artist(std::move(artist)),
      album(std::move(album)), qualityBadge(std::move(qualityBadge)), isPlaying(isPlaying),
      elapsedSeconds(liveStatusClamps::nonNegative(elapsedSeconds)),
      durationSeconds(liveStatusClamps::nonNegative(durationSeconds)),
      volume(liveStatusClamps::clamped(volume, 0, 1, 0)) {}

double ZuvaRefrainLiveStatus::progress() const {
    // Written as a negation so that a NaN duration, which fails every comparison, also returns 0;
    // `durationSeconds <= 0` would let it through to the division.
    if (!(durationSeconds > 0)) return 0;
    // 50 of 200 seconds gives 0.25; 250 of 200 gives 1.25, which is cut to 1.
    return liveStatusClamps::clamped(elapsedSeconds / durationSeconds, 0, 1, 0);
}

bool ZuvaRefrainLiveStatus::isFresh(ZuvaClock::WallTime now, double maxAgeSeconds) const {
    return ZuvaSuiteFreshness::isFresh(timestamp, senderPID, now, maxAgeSeconds);
}

ZuvaSuiteJSON::Object ZuvaRefrainLiveStatus::json() const {
    ZuvaSuiteJSON::Object json;
    json["timestamp"] = ZuvaSuiteJSON::date(timestamp);
    json["senderPID"] = senderPID;
    json["title"] = title;
    json["artist"] = artist;
    json["album"] = album;
    json["qualityBadge"] = qualityBadge;
    json["isPlaying"] = isPlaying;
    json["elapsedSeconds"] = elapsedSeconds;
    json["durationSeconds"] = durationSeconds;
    json["volume"] = volume;
    return json;
}

ZuvaRefrainLiveStatus ZuvaRefrainLiveStatus::fromJSON(const ZuvaSuiteJSON::JSON& json) {
    using Decoding = ZuvaJSONDecoding;
    // The three zeros only fill the constructor's places for the values assigned next, which must
    // not pass through its limits.
    ZuvaRefrainLiveStatus status(
        ZuvaSuiteJSON::requiredDate(json, "timestamp"), ZuvaSuiteJSON::requiredInt32(json, "senderPID"),
        Decoding::requiredString(json, "title"), Decoding::requiredString(json, "artist"),
        Decoding::requiredString(json, "album"), Decoding::requiredString(json, "qualityBadge"),
        ZuvaSuiteJSON::requiredBool(json, "isPlaying"), 0, 0, 0);
    status.elapsedSeconds = Decoding::requiredDouble(json, "elapsedSeconds");
    status.durationSeconds = Decoding::requiredDouble(json, "durationSeconds");
    status.volume = Decoding::requiredDouble(json, "volume");
    return status;
}

}  // namespace zuva
