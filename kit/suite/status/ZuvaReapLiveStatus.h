#pragma once
// The live status the process-control app publishes (zuvareap-live.json): process counts, unresponsive and
// frozen processes, the focus profile and listening ports. Same JSON rules as the other strict records: keys
// are the field names, the one optional key may be missing or null, anything else missing or mistyped makes
// the record unreadable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/platform/ZuvaClock.h"
#include "kit/suite/ZuvaSuiteJSON.h"

namespace zuva {

struct ZuvaReapLiveStatus {
    ZuvaClock::WallTime timestamp;
    std::int32_t senderPID = 0;
    std::int64_t totalProcessCount = 0;
    std::int64_t unresponsiveCount = 0;
    std::int64_t problematicCount = 0;
    std::vector<std::string> unresponsiveAppNames;
    std::int64_t memoryLeakCount = 0;
    std::vector<std::int32_t> autoFrozenPIDs;
    std::optional<std::string> activeFocusProfileName;
    std::int64_t reclaimedFocusBytes = 0;
    std::int64_t listeningPortCount = 0;

    bool isFresh(ZuvaClock::WallTime now, double maxAgeSeconds) const;

    bool operator==(const ZuvaReapLiveStatus&) const = default;

    ZuvaSuiteJSON::Object json() const;
    static ZuvaReapLiveStatus fromJSON(const ZuvaSuiteJSON::JSON& json);
};

}  // namespace zuva
