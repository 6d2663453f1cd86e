/*
 * Converts between the agent records' JSON values and the types used in memory. Times are shifted
 * by the fixed distance between the 2001 reference date and the Unix epoch, and the required
 * readers add their conversion on top of the general decoding checks.
 */
#include "kit/agent/ZuvaAgentJSONFields.h"

#include <nlohmann/json.hpp>

#include "kit/net/ZuvaJSONDecoding.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva::agent_json {

namespace {

// 2001-01-01 00:00:00 UTC in seconds since the Unix epoch.
constexpr std::int64_t kReferenceDateUnixSeconds = 978307200;

ZuvaClock::WallTime referenceDate() {
    return ZuvaClock::WallTime(std::chrono::seconds(kReferenceDateUnixSeconds));
}

}  // namespace

// Half a second past 00:01:00 on the reference day gives 60.5; earlier times give negative
// numbers.
double referenceDateSeconds(ZuvaClock::WallTime time) {
    return std::chrono::duration<double>(time - referenceDate()).count();
}

// The inverse of the above: -1 gives 2000-12-31 23:59:59 UTC. The cast brings the sum to the
// clock's own tick.
ZuvaClock::WallTime wallTime(double seconds) {
    return referenceDate() +
           std::chrono::duration_cast<ZuvaClock::WallTime::duration>(std::chrono::duration<double>(seconds));
}

// One letter case for all identifiers read lets them be compared as plain strings.
std::string requiredUUID(const nlohmann::json& object, std::string_view key) {
    auto text = ZuvaJSONDecoding::requiredString(object, key);
    if (!ZuvaIdentifiers::isUUID(text))
        throw ZuvaDecodingError(ZuvaDecodingErrorCode::dataCorrupted, std::string(key),
                                "Attempted to decode UUID from invalid UUID string.");
    return ZuvaUnicode::uppercased(text);
}

ZuvaClock::WallTime requiredTimestamp(const nlohmann::json& object, std::string_view key) {
    return wallTime(ZuvaJSONDecoding::requiredDouble(object, key));
}

}  // namespace zuva::agent_json
