/*
 * Carries one mixer channel to and from JSON, with number limits that apply when the channel is
 * built but not when it is decoded.
 */
#include "kit/suite/status/ZuvaFaderAudioAppItem.h"

#include "kit/suite/status/ZuvaLiveStatusClamps.h"

namespace zuva {

// A volume of 2.5 is held at 2 and -1 becomes 0. The level has no upper limit.
ZuvaFaderAudioAppItem::ZuvaFaderAudioAppItem(std::string id, std::string bundleID, std::string appName,
                                             bool isPlayingAudio, bool isMuted, double volume, float rmsLevel)
    : id(std::move(id)), bundleID(std::move(bundleID)), appName(std::move(appName)), isPlayingAudio(isPlayingAudio),
      isMuted(isMuted), volume(liveStatusClamps::clamped(volume, 0, 2, 2)),
      rmsLevel(static_cast<float>(liveStatusClamps::nonNegative(rmsLevel))) {}

ZuvaSuiteJSON::Object ZuvaFaderAudioAppItem::json() const {
    ZuvaSuiteJSON::Object json;
    json["id"] = id;
    json["bundleID"] = bundleID;
    json["appName"] = appName;
    json["isPlayingAudio"] = isPlayingAudio;
    json["isMuted"] = isMuted;
    json["volume"] = volume;
    json["rmsLevel"] = rmsLevel;
    return json;
}

// Unlike the constructor, this keeps a written volume of 2.5 as 2.5.
ZuvaFaderAudioAppItem ZuvaFaderAudioAppItem::fromJSON(const ZuvaSuiteJSON::JSON& json) {
    using Decoding = ZuvaJSONDecoding;
    // The two zeros only fill the constructor's limited parameters; the real numbers are assigned
    // below, past the limits.
    ZuvaFaderAudioAppItem item(Decoding::requiredString(json, "id"), Decoding::requiredString(json, "bundleID"),
                               Decoding::requiredString(json, "appName"),
                               ZuvaSuiteJSON::requiredBool(json, "isPlayingAudio"),
                               ZuvaSuiteJSON::requiredBool(json, "isMuted"), 0, 0);
    item.volume = Decoding::requiredDouble(json, "volume");
    item.rmsLevel = ZuvaSuiteJSON::float32(Decoding::requiredMember(json, "rmsLevel"));
    return item;
}

}  // namespace zuva
