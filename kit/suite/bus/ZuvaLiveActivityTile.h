#pragma once
// A small card an app of the suite publishes about itself (LiveTiles/<key>.json in the telemetry folder):
// bilingual title, main metric, optional second metric and progress, a symbol, a tone and a priority. Every
// key is required except `secondaryMetric` and `progress`, which may be missing or null and are left out when
// absent. The initialiser limits `progress` to 0…1 (NaN becomes 0) and takes the app's own symbol when none is
// given; decoding keeps what the file says. One identity per app: `id` is the app's raw value.
#include <cstdint>
#include <optional>
#include <string>

#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaEnum.h"
#include "kit/suite/ZuvaSuiteApp.h"
#include "kit/suite/ZuvaSuiteJSON.h"

namespace zuva {

struct ZuvaLiveActivityTile {
    enum class Tone { neutral, active, success, warning, danger };

    ZuvaLiveActivityTile(ZuvaSuiteApp app, ZuvaClock::WallTime timestamp, std::int32_t senderPID, std::string titleEN,
                         std::string titleTR, std::string primaryMetric, std::optional<std::string> secondaryMetric,
                         std::optional<double> progress, std::optional<std::string> symbolName, Tone tone,
                         std::int64_t priority);

    ZuvaSuiteApp app;
    ZuvaClock::WallTime timestamp;
    std::int32_t senderPID = 0;
    std::string titleEN;
    std::string titleTR;
    std::string primaryMetric;
    std::optional<std::string> secondaryMetric;
    std::optional<double> progress;
    std::string symbolName;
    Tone tone = Tone::neutral;
    std::int64_t priority = 0;  // higher first

    std::string id() const { return std::string(rawValue(app)); }
    bool isFresh(ZuvaClock::WallTime now, double maxAgeSeconds) const;

    bool operator==(const ZuvaLiveActivityTile&) const = default;

    ZuvaSuiteJSON::Object json() const;
    static ZuvaLiveActivityTile fromJSON(const ZuvaSuiteJSON::JSON& json);
};

template <>
struct ZuvaEnumCases<ZuvaLiveActivityTile::Tone> {
    using Tone = ZuvaLiveActivityTile::Tone;
    static constexpr std::array cases{
        std::pair{Tone::neutral, std::string_view{"neutral"}}, std::pair{Tone::active, std::string_view{"active"}},
        std::pair{Tone::success, std::string_view{"success"}}, std::pair{Tone::warning, std::string_view{"warning"}},
        std::pair{Tone::danger, std::string_view{"danger"}},
    };
};

}  // namespace zuva
