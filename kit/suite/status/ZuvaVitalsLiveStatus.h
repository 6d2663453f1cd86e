#pragma once
// The live status the system-telemetry app publishes (zuvavitals-live.json): load, temperatures, power and
// health. JSON keys are the field names; an absent optional is left out and a missing or null key reads as
// absent; a missing required key or a value of the wrong type makes the record unreadable.
#include <cstdint>
#include <optional>
#include <string>

#include "kit/platform/ZuvaClock.h"
#include "kit/suite/ZuvaSuiteJSON.h"

namespace zuva {

struct ZuvaVitalsLiveStatus {
    ZuvaClock::WallTime timestamp;
    std::int32_t senderPID = 0;
    double cpuTotalPercent = 0;
    double gpuTotalPercent = 0;
    double memoryUsedPercent = 0;
    std::int64_t swapUsedBytes = 0;
    std::optional<double> cpuTempCelsius;
    std::optional<double> gpuTempCelsius;
    std::optional<double> socTempCelsius;
    std::optional<std::int64_t> fanMaxRPM;
    std::optional<double> systemWatts;
    std::int64_t healthScore = 0;
    std::string thermalState;
    std::optional<std::int64_t> nvmeHealthPercent;

    // The processor's temperature, else the system-on-chip's, else the graphics processor's.
    std::optional<double> headlineTempCelsius() const;
    bool isFresh(ZuvaClock::WallTime now, double maxAgeSeconds) const;

    bool operator==(const ZuvaVitalsLiveStatus&) const = default;

    ZuvaSuiteJSON::Object json() const;
    static ZuvaVitalsLiveStatus fromJSON(const ZuvaSuiteJSON::JSON& json);
};

}  // namespace zuva
