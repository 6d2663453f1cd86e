/*
 * Turns one telemetry record into JSON and back, picks its headline temperature and passes its
 * time stamp and sender to the suite's freshness rule. json and fromJSON have to agree on the keys
 * and on which of them are optional, because a required key that json leaves out makes the record
 * unreadable to fromJSON.
 */
#include "kit/suite/status/ZuvaVitalsLiveStatus.h"

#include "kit/suite/ZuvaSuiteFreshness.h"

namespace zuva {

std::optional<double> ZuvaVitalsLiveStatus::headlineTempCelsius() const {
    // The test is for presence, not value, so a reading of 0 degrees still wins over the later
    // sensors.
    if (cpuTempCelsius) return cpuTempCelsius;
    if (socTempCelsius) return socTempCelsius;
    // This one may be empty too, and then the caller gets no temperature.
    return gpuTempCelsius;
}

bool ZuvaVitalsLiveStatus::isFresh(ZuvaClock::WallTime now, double maxAgeSeconds) const {
    return ZuvaSuiteFreshness::isFresh(timestamp, senderPID, now, maxAgeSeconds);
}

ZuvaSuiteJSON::Object ZuvaVitalsLiveStatus::json() const {
    ZuvaSuiteJSON::Object json;
    json["timestamp"] = ZuvaSuiteJSON::date(timestamp);
    json["senderPID"] = senderPID;
    json["cpuTotalPercent"] = cpuTotalPercent;
    json["gpuTotalPercent"] = gpuTotalPercent;
    json["memoryUsedPercent"] = memoryUsedPercent;
    json["swapUsedBytes"] = swapUsedBytes;
    // An unset optional must not be dereferenced, so each one is tested first and its key stays
    // out.
    if (cpuTempCelsius) json["cpuTempCelsius"] = *cpuTempCelsius;
    if (gpuTempCelsius) json["gpuTempCelsius"] = *gpuTempCelsius;
    if (socTempCelsius) json["socTempCelsius"] = *socTempCelsius;
    if (fanMaxRPM) json["fanMaxRPM"] = *fanMaxRPM;
    if (systemWatts) json["systemWatts"] = *systemWatts;
    json["healthScore"] = healthScore;
    json["thermalState"] = thermalState;
    if (nvmeHealthPercent) json["nvmeHealthPercent"] = *nvmeHealthPercent;
    return json;
}

ZuvaVitalsLiveStatus ZuvaVitalsLiveStatus::fromJSON(const ZuvaSuiteJSON::JSON& json) {
    using Decoding = ZuvaJSONDecoding;
    // Designated initialisers must follow the declaration order of the fields, so a new field
    // takes the same place here as in the struct.
    return ZuvaVitalsLiveStatus{
        .timestamp = ZuvaSuiteJSON::requiredDate(json, "timestamp"),
        .senderPID = ZuvaSuiteJSON::requiredInt32(json, "senderPID"),
        .cpuTotalPercent = Decoding::requiredDouble(json, "cpuTotalPercent"),
        .gpuTotalPercent = Decoding::requiredDouble(json, "gpuTotalPercent"),
        .memoryUsedPercent = Decoding::requiredDouble(json, "memoryUsedPercent"),
        .swapUsedBytes = Decoding::requiredInt64(json, "swapUsedBytes"),
        .cpuTempCelsius = Decoding::optionalDouble(json, "cpuTempCelsius"),
        .gpuTempCelsius = Decoding::optionalDouble(json, "gpuTempCelsius"),
        .socTempCelsius = Decoding::optionalDouble(json, "socTempCelsius"),
        .fanMaxRPM = Decoding::optionalInt64(json, "fanMaxRPM"),
        .systemWatts = Decoding::optionalDouble(json, "systemWatts"),
        .healthScore = Decoding::requiredInt64(json, "healthScore"),
        .thermalState = Decoding::requiredString(json, "thermalState"),
        .nvmeHealthPercent = Decoding::optionalInt64(json, "nvmeHealthPercent"),
    };
}

}  // namespace zuva
