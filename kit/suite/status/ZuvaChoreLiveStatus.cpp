/*
 * Builds, writes and reads back the task app's status record, holding its counters above their
 * lower limits on both paths. The constructor is the one place that applies the limits, and
 * fromJSON ends in it, so a decoded record obeys the same floors as one built in memory. The
 * fields are public, so a value assigned afterwards skips the limits and json() writes it as it
 * stands.
 */
#include "kit/suite/status/ZuvaChoreLiveStatus.h"

#include "kit/suite/ZuvaSuiteFreshness.h"
#include "kit/suite/status/ZuvaLiveStatusClamps.h"

namespace zuva {

using liveStatusClamps::atLeast;

// Only lower limits apply: a capacity of 10 becomes 30 and next-task minutes of 0 become 5, yet
// planned minutes above the capacity are kept. The minutes are raised even when no next task is
// given. Six counters of one type stand in a row, so swapped arguments still compile.
ZuvaChoreLiveStatus::ZuvaChoreLiveStatus(ZuvaClock::WallTime timestamp, std::int32_t senderPID,
                                         std::int64_t openTodayCount, std::int64_t completedTodayCount,
                                         std::int64_t overdueCount, std::int64_t inProgressCount,
                                         std::int64_t plannedMinutesToday, std::int64_t dailyCapacityMinutes,
                                         std::optional<std::string> nextBestTaskID,
                                         std::optional<std::string> nextBestTaskTitle, std::int64_t nextBestTaskMinutes,
                                         std::optional<ZuvaScreenRect> miniPanelFrame,
                                         std::optional<ZuvaScreenRect> studioWindowFrame, bool isHushDockedInside)
    : timestamp(timestamp), senderPID(senderPID), openTodayCount(atLeast(openTodayCount, 0)),
      completedTodayCount(atLeast(completedTodayCount, 0)), overdueCount(atLeast(overdueCount, 0)),
      inProgressCount(atLeast(inProgressCount, 0)), plannedMinutesToday(atLeast(plannedMinutesToday, 0)),
      dailyCapacityMinutes(atLeast(dailyCapacityMinutes, 30)), nextBestTaskID(std::move(nextBestTaskID)),
      nextBestTaskTitle(std::move(nextBestTaskTitle)), nextBestTaskMinutes(atLeast(nextBestTaskMinutes, 5)),
      miniPanelFrame(std::move(miniPanelFrame)), studioWindowFrame(std::move(studioWindowFrame)),
      isHushDockedInside(isHushDockedInside) {}

// `now` comes from the caller, so several records can be judged against the same instant.
bool ZuvaChoreLiveStatus::isFresh(ZuvaClock::WallTime now, double maxAgeSeconds) const {
    return ZuvaSuiteFreshness::isFresh(timestamp, senderPID, now, maxAgeSeconds);
}

// The key names must match those in fromJSON: a counter renamed on one side only would quietly
// decode as its default instead of failing.
ZuvaSuiteJSON::Object ZuvaChoreLiveStatus::json() const {
    ZuvaSuiteJSON::Object json;
    json["timestamp"] = ZuvaSuiteJSON::date(timestamp);
    json["senderPID"] = senderPID;
    json["openTodayCount"] = openTodayCount;
    json["completedTodayCount"] = completedTodayCount;
    json["overdueCount"] = overdueCount;
    json["inProgressCount"] = inProgressCount;
    json["plannedMinutesToday"] = plannedMinutesToday;
    json["dailyCapacityMinutes"] = dailyCapacityMinutes;
    // An absent optional leaves its key out, which fromJSON reads back as absent.
    if (nextBestTaskID) json["nextBestTaskID"] = *nextBestTaskID;
    if (nextBestTaskTitle) json["nextBestTaskTitle"] = *nextBestTaskTitle;
    json["nextBestTaskMinutes"] = nextBestTaskMinutes;
    if (miniPanelFrame) json["miniPanelFrame"] = miniPanelFrame->json();
    if (studioWindowFrame) json["studioWindowFrame"] = studioWindowFrame->json();
    json["isHushDockedInside"] = isHushDockedInside;
    return json;
}

// The defaults are not the floors: a missing capacity gives 360, while a written 10 is raised to
// 30.
ZuvaChoreLiveStatus ZuvaChoreLiveStatus::fromJSON(const ZuvaSuiteJSON::JSON& json) {
    using Decoding = ZuvaJSONDecoding;
    // Only a missing or null frame gives none; a present one goes through the full rectangle
    // decoding, whose failure is not caught here.
    const auto frame = [&](std::string_view key) -> std::optional<ZuvaScreenRect> {
        if (const auto* value = Decoding::member(json, key)) return ZuvaScreenRect::fromJSON(*value);
        return std::nullopt;
    };
    // Missing and null keys take the defaults; the constructor applies the clamps.
    return ZuvaChoreLiveStatus(
        ZuvaSuiteJSON::requiredDate(json, "timestamp"), ZuvaSuiteJSON::requiredInt32(json, "senderPID"),
        Decoding::optionalInt64(json, "openTodayCount").value_or(0),
        Decoding::optionalInt64(json, "completedTodayCount").value_or(0),
        Decoding::optionalInt64(json, "overdueCount").value_or(0),
        Decoding::optionalInt64(json, "inProgressCount").value_or(0),
        Decoding::optionalInt64(json, "plannedMinutesToday").value_or(0),
        Decoding::optionalInt64(json, "dailyCapacityMinutes").value_or(360),
        Decoding::optionalString(json, "nextBestTaskID"), Decoding::optionalString(json, "nextBestTaskTitle"),
        Decoding::optionalInt64(json, "nextBestTaskMinutes").value_or(25), frame("miniPanelFrame"),
        frame("studioWindowFrame"), Decoding::optionalBool(json, "isHushDockedInside").value_or(false));
}

}  // namespace zuva
