#pragma once
// The live status the task app publishes (zuvachore-live.json), with the screen frames of its two dock
// targets. Lenient like the focus record: only `timestamp` and `senderPID` are required, missing or null keys
// take their defaults, a present value of the wrong type (or a frame missing a key) makes the record
// unreadable; counters are clamped by the initialiser and by decoding.
#include <cstdint>
#include <optional>
#include <string>

#include "kit/platform/ZuvaClock.h"
#include "kit/suite/ZuvaSuiteJSON.h"
#include "kit/suite/status/ZuvaScreenRect.h"

namespace zuva {

struct ZuvaChoreLiveStatus {
    ZuvaChoreLiveStatus(ZuvaClock::WallTime timestamp, std::int32_t senderPID, std::int64_t openTodayCount,
                        std::int64_t completedTodayCount, std::int64_t overdueCount, std::int64_t inProgressCount,
                        std::int64_t plannedMinutesToday, std::int64_t dailyCapacityMinutes,
                        std::optional<std::string> nextBestTaskID, std::optional<std::string> nextBestTaskTitle,
                        std::int64_t nextBestTaskMinutes, std::optional<ZuvaScreenRect> miniPanelFrame,
                        std::optional<ZuvaScreenRect> studioWindowFrame, bool isHushDockedInside);

    ZuvaClock::WallTime timestamp;
    std::int32_t senderPID = 0;
    std::int64_t openTodayCount = 0;
    std::int64_t completedTodayCount = 0;
    std::int64_t overdueCount = 0;
    std::int64_t inProgressCount = 0;
    std::int64_t plannedMinutesToday = 0;
    std::int64_t dailyCapacityMinutes = 360;  // at least 30
    std::optional<std::string> nextBestTaskID;
    std::optional<std::string> nextBestTaskTitle;
    std::int64_t nextBestTaskMinutes = 25;  // at least 5
    std::optional<ZuvaScreenRect> miniPanelFrame;
    std::optional<ZuvaScreenRect> studioWindowFrame;
    bool isHushDockedInside = false;

    bool isFresh(ZuvaClock::WallTime now, double maxAgeSeconds) const;

    bool operator==(const ZuvaChoreLiveStatus&) const = default;

    ZuvaSuiteJSON::Object json() const;
    static ZuvaChoreLiveStatus fromJSON(const ZuvaSuiteJSON::JSON& json);
};

}  // namespace zuva
