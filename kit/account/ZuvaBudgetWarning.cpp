/*
 * Reads and writes one warning as JSON and tells whether it is critical. The severity text is
 * stored as received, so its case survives a round trip.
 */
#include "kit/account/ZuvaBudgetWarning.h"

#include "kit/net/ZuvaJSONDecoding.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

// The comparison ignores case: "Critical" and "CRITICAL" count as well.
bool ZuvaBudgetWarning::isCritical() const {
    return ZuvaUnicode::lowercased(severity) == "critical";
}

ZuvaBudgetWarning ZuvaBudgetWarning::decode(const nlohmann::json& value) {
    using D = ZuvaJSONDecoding;
    ZuvaBudgetWarning warning;
    warning.kind = D::requiredString(value, "kind");
    warning.severity = D::requiredString(value, "severity");
    warning.app = D::optionalString(value, "app");
    warning.message = D::requiredString(value, "message");
    return warning;
}

nlohmann::json ZuvaBudgetWarning::encoded() const {
    nlohmann::json object = {{"kind", kind}, {"severity", severity}, {"message", message}};
    // A warning without an app is written without the key.
    if (app) object["app"] = *app;
    return object;
}

}  // namespace zuva
