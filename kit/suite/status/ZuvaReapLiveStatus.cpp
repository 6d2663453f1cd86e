/*
 * Encodes the record as a JSON object, decodes it again and answers whether it is still fresh. No
 * number is limited or corrected in either direction, so implausible counts in a file reach the
 * caller. Freshness is decided by the shared suite check from the record's own timestamp and
 * sender PID.
 */
#include "kit/suite/status/ZuvaReapLiveStatus.h"

#include "kit/suite/ZuvaSuiteFreshness.h"

namespace zuva {

bool ZuvaReapLiveStatus::isFresh(ZuvaClock::WallTime now, double maxAgeSeconds) const {
    return ZuvaSuiteFreshness::isFresh(timestamp, senderPID, now, maxAgeSeconds);
}

ZuvaSuiteJSON::Object ZuvaReapLiveStatus::json() const {
    ZuvaSuiteJSON::Object json;
    json["timestamp"] = ZuvaSuiteJSON::date(timestamp);
    json["senderPID"] = senderPID;
    json["totalProcessCount"] = totalProcessCount;
    json["unresponsiveCount"] = unresponsiveCount;
    json["problematicCount"] = problematicCount;
    json["unresponsiveAppNames"] = unresponsiveAppNames;
    json["memoryLeakCount"] = memoryLeakCount;
    json["autoFrozenPIDs"] = autoFrozenPIDs;
    // Without a profile the key is left out instead of being written as null. An empty name is
    // still a value and is written.
    if (activeFocusProfileName) json["activeFocusProfileName"] = *activeFocusProfileName;
    json["reclaimedFocusBytes"] = reclaimedFocusBytes;
    json["listeningPortCount"] = listeningPortCount;
    return json;
}

ZuvaReapLiveStatus ZuvaReapLiveStatus::fromJSON(const ZuvaSuiteJSON::JSON& json) {
    using Decoding = ZuvaJSONDecoding;
    // Designated initialisers must keep the order in which the header declares the fields. A field
    // forgotten here would still compile and keep its default, so a new one needs a line both here
    // and in `json()`.
    return ZuvaReapLiveStatus{
        .timestamp = ZuvaSuiteJSON::requiredDate(json, "timestamp"),
        .senderPID = ZuvaSuiteJSON::requiredInt32(json, "senderPID"),
        .totalProcessCount = Decoding::requiredInt64(json, "totalProcessCount"),
        .unresponsiveCount = Decoding::requiredInt64(json, "unresponsiveCount"),
        .problematicCount = Decoding::requiredInt64(json, "problematicCount"),
        .unresponsiveAppNames = Decoding::requiredStringArray(json, "unresponsiveAppNames"),
        .memoryLeakCount = Decoding::requiredInt64(json, "memoryLeakCount"),
        .autoFrozenPIDs = ZuvaSuiteJSON::int32Array(Decoding::requiredMember(json, "autoFrozenPIDs")),
        .activeFocusProfileName = Decoding::optionalString(json, "activeFocusProfileName"),
        .reclaimedFocusBytes = Decoding::requiredInt64(json, "reclaimedFocusBytes"),
        .listeningPortCount = Decoding::requiredInt64(json, "listeningPortCount"),
    };
}

}  // namespace zuva
