/*
 * Builds a live tile, tests its freshness and converts it to and from JSON. A tile made by an app
 * passes through the constructor, which corrects the progress and fills in a symbol, and json()
 * then writes it. fromJSON() uses the same constructor but goes around the progress correction.
 */
#include "kit/suite/bus/ZuvaLiveActivityTile.h"

#include "kit/suite/ZuvaSuiteFreshness.h"
#include "kit/suite/status/ZuvaLiveStatusClamps.h"

namespace zuva {

// In the initialisers a bare name means the parameter, not the member, which is why the app's
// symbol is fetched as zuva::symbolName. A progress of 1.4 becomes 1 and -0.2 becomes 0, while an
// absent one stays absent.
ZuvaLiveActivityTile::ZuvaLiveActivityTile(ZuvaSuiteApp app, ZuvaClock::WallTime timestamp, std::int32_t senderPID,
                                           std::string titleEN, std::string titleTR, std::string primaryMetric,
                                           std::optional<std::string> secondaryMetric, std::optional<double> progress,
                                           std::optional<std::string> symbolName, Tone tone, std::int64_t priority)
    : app(app), timestamp(timestamp), senderPID(senderPID), titleEN(std::move(titleEN)), titleTR(std::move(titleTR)),
      primaryMetric(std::move(primaryMetric)), secondaryMetric(std::move(secondaryMetric)),
      progress(progress ? std::optional(liveStatusClamps::clamped(*progress, 0, 1, 0)) : std::nullopt),
      symbolName(symbolName ? std::move(*symbolName) : std::string(zuva::symbolName(app))), tone(tone),
      priority(priority) {}

bool ZuvaLiveActivityTile::isFresh(ZuvaClock::WallTime now, double maxAgeSeconds) const {
    // Both the age and the sender must pass: a recent tile is stale once its process has ended.
    return ZuvaSuiteFreshness::isFresh(timestamp, senderPID, now, maxAgeSeconds);
}

ZuvaSuiteJSON::Object ZuvaLiveActivityTile::json() const {
    ZuvaSuiteJSON::Object json;
    json["app"] = ZuvaSuiteJSON::enumeration(app);
    // Fractions of a second are lost here, so a tile stamped at 10.7 s reads back as 10 s and is
    // not equal to the original.
    json["timestamp"] = ZuvaSuiteJSON::date(timestamp);
    json["senderPID"] = senderPID;
    json["titleEN"] = titleEN;
    json["titleTR"] = titleTR;
    json["primaryMetric"] = primaryMetric;
    if (secondaryMetric) json["secondaryMetric"] = *secondaryMetric;
    if (progress) json["progress"] = *progress;
    // Written even when it is the app's default, because fromJSON() requires the key.
    json["symbolName"] = symbolName;
    json["tone"] = ZuvaSuiteJSON::enumeration(tone);
    json["priority"] = priority;
    return json;
}

ZuvaLiveActivityTile ZuvaLiveActivityTile::fromJSON(const ZuvaSuiteJSON::JSON& json) {
    using Decoding = ZuvaJSONDecoding;
    // Progress is passed as absent and set afterwards: a file's 1.5 stays 1.5, where the
    // constructor would make it 1. The symbol is required here, so the constructor's default does
    // not come into play.
    ZuvaLiveActivityTile tile(
        ZuvaSuiteJSON::enumeration<ZuvaSuiteApp>(Decoding::requiredMember(json, "app")),
        ZuvaSuiteJSON::requiredDate(json, "timestamp"), ZuvaSuiteJSON::requiredInt32(json, "senderPID"),
        Decoding::requiredString(json, "titleEN"), Decoding::requiredString(json, "titleTR"),
        Decoding::requiredString(json, "primaryMetric"), Decoding::optionalString(json, "secondaryMetric"),
        std::nullopt, Decoding::requiredString(json, "symbolName"),
        ZuvaSuiteJSON::enumeration<Tone>(Decoding::requiredMember(json, "tone")),
        Decoding::requiredInt64(json, "priority"));
    tile.progress = Decoding::optionalDouble(json, "progress");  // unclamped, as written
    return tile;
}

}  // namespace zuva
