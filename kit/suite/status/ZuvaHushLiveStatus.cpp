/*
 * Builds, writes and reads back the focus timer's status record and works out how far the current
 * period has run. Both a freshly built record and a decoded one pass through the constructor, so
 * the limits live there alone. The fields can still be changed afterwards, which is why progress()
 * guards its own division instead of relying on those limits. The progress itself is never
 * written; a reader derives it from the remaining and total seconds.
 */
#include "kit/suite/status/ZuvaHushLiveStatus.h"

#include "kit/suite/ZuvaSuiteFreshness.h"
#include "kit/suite/status/ZuvaLiveStatusClamps.h"

namespace zuva {

using liveStatusClamps::atLeast;

// The score is limited on both sides: 130 becomes 100 and -5 becomes 0. The explicit type on
// std::min is needed because the literal 100 is an int and the other argument is 64 bits wide.
// Remaining seconds are not compared with the total, so 1800 of 1500 is kept as given. Each field
// is set here, so the initial values in the class declaration do not take effect.
ZuvaHushLiveStatus::ZuvaHushLiveStatus(ZuvaClock::WallTime timestamp, std::int32_t senderPID, bool isRunning,
                                       bool isBreak, std::string sessionModeRaw, std::int64_t remainingSeconds,
                                       std::int64_t totalSeconds, std::string currentIntention,
                                       std::optional<std::string> activeTaskID,
                                       std::optional<std::string> activeTaskTitle,
                                       std::optional<std::string> activeProjectName, bool isShieldActive,
                                       std::int64_t lockedAppsCount, std::int64_t blockedDomainsCount,
                                       bool isStrictMode, bool isAmbientPlaying, std::int64_t focusScorePercent,
                                       std::int64_t completedSessionsToday, std::int64_t currentStreakDays,
                                       double todayProductiveSeconds, bool isDockedInsideZuvaChore)
    : timestamp(timestamp), senderPID(senderPID), isRunning(isRunning), isBreak(isBreak),
      sessionModeRaw(std::move(sessionModeRaw)), remainingSeconds(atLeast(remainingSeconds, 0)),
      totalSeconds(atLeast(totalSeconds, 1)), currentIntention(std::move(currentIntention)),
      activeTaskID(std::move(activeTaskID)), activeTaskTitle(std::move(activeTaskTitle)),
      activeProjectName(std::move(activeProjectName)), isShieldActive(isShieldActive),
      lockedAppsCount(atLeast(lockedAppsCount, 0)), blockedDomainsCount(atLeast(blockedDomainsCount, 0)),
      isStrictMode(isStrictMode), isAmbientPlaying(isAmbientPlaying),
      focusScorePercent(std::min<std::int64_t>(100, atLeast(focusScorePercent, 0))),
      completedSessionsToday(atLeast(completedSessionsToday, 0)), currentStreakDays(atLeast(currentStreakDays, 0)),
      todayProductiveSeconds(liveStatusClamps::nonNegative(todayProductiveSeconds)),
      isDockedInsideZuvaChore(isDockedInsideZuvaChore) {}

// With 300 seconds left of 1500 the result is 1 - 0.2 = 0.8. With 1800 left of 1500 the raw value
// is -0.2, which the clamp lifts to 0.
double ZuvaHushLiveStatus::progress() const {
    // Raised to 1 again because totalSeconds may have been assigned 0 since construction, and
    // dividing by it would give an infinity or NaN.
    const double total = static_cast<double>(atLeast(totalSeconds, 1));
    return liveStatusClamps::clamped(1 - static_cast<double>(remainingSeconds) / total, 0, 1, 0);
}

bool ZuvaHushLiveStatus::isFresh(ZuvaClock::WallTime now, double maxAgeSeconds) const {
    return ZuvaSuiteFreshness::isFresh(timestamp, senderPID, now, maxAgeSeconds);
}

// Numbers are written as the fields hold them now; the limits are not applied again at this point.
ZuvaSuiteJSON::Object ZuvaHushLiveStatus::json() const {
    ZuvaSuiteJSON::Object json;
    json["timestamp"] = ZuvaSuiteJSON::date(timestamp);
    json["senderPID"] = senderPID;
    json["isRunning"] = isRunning;
    json["isBreak"] = isBreak;
    json["sessionModeRaw"] = sessionModeRaw;
    json["remainingSeconds"] = remainingSeconds;
    json["totalSeconds"] = totalSeconds;
    json["currentIntention"] = currentIntention;
    // The three task and project fields are written only when set, so a reader can tell none from
    // a value.
    if (activeTaskID) json["activeTaskID"] = *activeTaskID;
    if (activeTaskTitle) json["activeTaskTitle"] = *activeTaskTitle;
    if (activeProjectName) json["activeProjectName"] = *activeProjectName;
    json["isShieldActive"] = isShieldActive;
    json["lockedAppsCount"] = lockedAppsCount;
    json["blockedDomainsCount"] = blockedDomainsCount;
    json["isStrictMode"] = isStrictMode;
    json["isAmbientPlaying"] = isAmbientPlaying;
    json["focusScorePercent"] = focusScorePercent;
    json["completedSessionsToday"] = completedSessionsToday;
    json["currentStreakDays"] = currentStreakDays;
    json["todayProductiveSeconds"] = todayProductiveSeconds;
    json["isDockedInsideZuvaChore"] = isDockedInsideZuvaChore;
    return json;
}

// Each missing key is filled on its own, without regard to the others. With both times missing the
// record shows 1500 of 1500, a progress of 0. With only a total of 600 written, the remaining time
// still becomes 1500, and progress() clamps the result to 0. The session mode is taken as any
// string and is not checked against a list of modes.
ZuvaHushLiveStatus ZuvaHushLiveStatus::fromJSON(const ZuvaSuiteJSON::JSON& json) {
    using Decoding = ZuvaJSONDecoding;
    // Missing and null keys take the defaults; the constructor applies the clamps.
    return ZuvaHushLiveStatus(
        ZuvaSuiteJSON::requiredDate(json, "timestamp"), ZuvaSuiteJSON::requiredInt32(json, "senderPID"),
        Decoding::optionalBool(json, "isRunning").value_or(false),
        Decoding::optionalBool(json, "isBreak").value_or(false),
        Decoding::optionalString(json, "sessionModeRaw").value_or("pomodoro25"),
        Decoding::optionalInt64(json, "remainingSeconds").value_or(1500),
        Decoding::optionalInt64(json, "totalSeconds").value_or(1500),
        Decoding::optionalString(json, "currentIntention").value_or(""), Decoding::optionalString(json, "activeTaskID"),
        Decoding::optionalString(json, "activeTaskTitle"), Decoding::optionalString(json, "activeProjectName"),
        Decoding::optionalBool(json, "isShieldActive").value_or(false),
        Decoding::optionalInt64(json, "lockedAppsCount").value_or(0),
        Decoding::optionalInt64(json, "blockedDomainsCount").value_or(0),
        Decoding::optionalBool(json, "isStrictMode").value_or(false),
        Decoding::optionalBool(json, "isAmbientPlaying").value_or(false),
        Decoding::optionalInt64(json, "focusScorePercent").value_or(0),
        Decoding::optionalInt64(json, "completedSessionsToday").value_or(0),
        Decoding::optionalInt64(json, "currentStreakDays").value_or(0),
        Decoding::optionalDouble(json, "todayProductiveSeconds").value_or(0),
        Decoding::optionalBool(json, "isDockedInsideZuvaChore").value_or(false));
}

}  // namespace zuva
