#pragma once
// The live status the focus-timer app publishes (zuvahush-live.json). Lenient: only `timestamp` and
// `senderPID` are required; any other key that is missing or null takes its default, while a present value
// of the wrong type makes the record unreadable. Counters and durations are clamped both by the initialiser
// and by decoding.
#include <cstdint>
#include <optional>
#include <string>

#include "kit/platform/ZuvaClock.h"
#include "kit/suite/ZuvaSuiteJSON.h"

namespace zuva {

struct ZuvaHushLiveStatus {
    ZuvaHushLiveStatus(ZuvaClock::WallTime timestamp, std::int32_t senderPID, bool isRunning, bool isBreak,
                       std::string sessionModeRaw, std::int64_t remainingSeconds, std::int64_t totalSeconds,
                       std::string currentIntention, std::optional<std::string> activeTaskID,
                       std::optional<std::string> activeTaskTitle, std::optional<std::string> activeProjectName,
                       bool isShieldActive, std::int64_t lockedAppsCount, std::int64_t blockedDomainsCount,
                       bool isStrictMode, bool isAmbientPlaying, std::int64_t focusScorePercent,
                       std::int64_t completedSessionsToday, std::int64_t currentStreakDays,
                       double todayProductiveSeconds, bool isDockedInsideZuvaChore);

    ZuvaClock::WallTime timestamp;
    std::int32_t senderPID = 0;
    bool isRunning = false;
    bool isBreak = false;
    std::string sessionModeRaw;
    std::int64_t remainingSeconds = 0;  // at least 0
    std::int64_t totalSeconds = 1;      // at least 1
    std::string currentIntention;
    std::optional<std::string> activeTaskID;
    std::optional<std::string> activeTaskTitle;
    std::optional<std::string> activeProjectName;
    bool isShieldActive = false;
    std::int64_t lockedAppsCount = 0;
    std::int64_t blockedDomainsCount = 0;
    bool isStrictMode = false;
    bool isAmbientPlaying = false;
    std::int64_t focusScorePercent = 0;  // 0…100
    std::int64_t completedSessionsToday = 0;
    std::int64_t currentStreakDays = 0;
    double todayProductiveSeconds = 0;  // a negative value or NaN becomes 0
    bool isDockedInsideZuvaChore = false;

    // The share of the current period already spent, 0…1.
    double progress() const;
    bool isFresh(ZuvaClock::WallTime now, double maxAgeSeconds) const;

    bool operator==(const ZuvaHushLiveStatus&) const = default;

    ZuvaSuiteJSON::Object json() const;
    static ZuvaHushLiveStatus fromJSON(const ZuvaSuiteJSON::JSON& json);
};

}  // namespace zuva
