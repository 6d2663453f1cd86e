/*
 * Holds the mixer's master volume, output device and channel list, derives two counts from the
 * channels, and converts the whole to and from JSON. The counts are worked out on each call and
 * are not written to the file.
 */
#include "kit/suite/status/ZuvaFaderLiveStatus.h"

#include <algorithm>

#include "kit/suite/ZuvaSuiteFreshness.h"
#include "kit/suite/status/ZuvaLiveStatusClamps.h"

namespace zuva {

ZuvaFaderLiveStatus::ZuvaFaderLiveStatus(ZuvaClock::WallTime timestamp, std::int32_t senderPID, double masterVolume,
                                         std::string outputDeviceName, std::vector<ZuvaFaderAudioAppItem> channels)
    : timestamp(timestamp), senderPID(senderPID), masterVolume(liveStatusClamps::clamped(masterVolume, 0, 1, 1)),
      outputDeviceName(std::move(outputDeviceName)), channels(std::move(channels)) {}

// Volume plays no part, so an unmuted playing channel at volume 0 still counts. With one channel
// playing, one playing but muted and one idle, this gives 1 and mutedCount gives 1; the idle one
// is in neither.
std::int64_t ZuvaFaderLiveStatus::activePlayingCount() const {
    return std::count_if(channels.begin(), channels.end(),
                         [](const auto& channel) { return channel.isPlayingAudio && !channel.isMuted; });
}

std::int64_t ZuvaFaderLiveStatus::mutedCount() const {
    return std::count_if(channels.begin(), channels.end(), [](const auto& channel) { return channel.isMuted; });
}

bool ZuvaFaderLiveStatus::isFresh(ZuvaClock::WallTime now, double maxAgeSeconds) const {
    return ZuvaSuiteFreshness::isFresh(timestamp, senderPID, now, maxAgeSeconds);
}

ZuvaSuiteJSON::Object ZuvaFaderLiveStatus::json() const {
    ZuvaSuiteJSON::Object json;
    json["timestamp"] = ZuvaSuiteJSON::date(timestamp);
    json["senderPID"] = senderPID;
    json["masterVolume"] = masterVolume;
    json["outputDeviceName"] = outputDeviceName;
    // Set before the loop so that a mixer with no channels still writes an empty list; without it
    // the key would be missing, and fromJSON requires it.
    json["channels"] = ZuvaSuiteJSON::Object::array();
    for (const auto& channel : channels) json["channels"].push_back(channel.json());
    return json;
}

ZuvaFaderLiveStatus ZuvaFaderLiveStatus::fromJSON(const ZuvaSuiteJSON::JSON& json) {
    using Decoding = ZuvaJSONDecoding;
    ZuvaFaderLiveStatus status(
        ZuvaSuiteJSON::requiredDate(json, "timestamp"), ZuvaSuiteJSON::requiredInt32(json, "senderPID"), 0,
        Decoding::requiredString(json, "outputDeviceName"),
        Decoding::array<ZuvaFaderAudioAppItem>(Decoding::requiredMember(json, "channels"),
                                               [](const auto& item) { return ZuvaFaderAudioAppItem::fromJSON(item); }));
    // Assigned after construction to bypass the 0…1 limit; the 0 passed above is only a filler.
    status.masterVolume = Decoding::requiredDouble(json, "masterVolume");
    return status;
}

}  // namespace zuva
