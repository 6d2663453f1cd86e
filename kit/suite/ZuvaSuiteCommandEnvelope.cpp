/*
 * Turns a command envelope into the JSON object a mailbox file holds, and back. Both directions
 * name the same keys, so a key added or renamed on one side must change on the other. Reading goes
 * through helpers that throw on a bad field, so the caller gets a whole envelope or an exception,
 * never a half-filled one.
 */
#include "kit/suite/ZuvaSuiteCommandEnvelope.h"

#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

ZuvaSuiteJSON::Object ZuvaSuiteCommandEnvelope::json() const {
    ZuvaSuiteJSON::Object json;
    // An envelope built with a lower-case id differs from its own decoded copy, because ==
    // compares the id text exactly.
    json["id"] = ZuvaUnicode::uppercased(id);
    json["timestamp"] = ZuvaSuiteJSON::date(timestamp);
    json["sourceApp"] = ZuvaSuiteJSON::enumeration(sourceApp);
    json["targetApp"] = ZuvaSuiteJSON::enumeration(targetApp);
    json["kind"] = ZuvaSuiteJSON::enumeration(kind);
    if (targetPID) json["targetPID"] = *targetPID;
    if (targetName) json["targetName"] = *targetName;
    if (payload) json["payload"] = *payload;
    return json;
}

ZuvaSuiteCommandEnvelope ZuvaSuiteCommandEnvelope::fromJSON(const ZuvaSuiteJSON::JSON& json) {
    using Decoding = ZuvaJSONDecoding;
    // Braced initialisers run in the order written, so with several bad fields the first one here
    // decides the error thrown.
    return ZuvaSuiteCommandEnvelope{
        .id = ZuvaSuiteJSON::uuid(Decoding::requiredMember(json, "id")),
        .timestamp = ZuvaSuiteJSON::requiredDate(json, "timestamp"),
        .sourceApp = ZuvaSuiteJSON::enumeration<ZuvaSuiteApp>(Decoding::requiredMember(json, "sourceApp")),
        .targetApp = ZuvaSuiteJSON::enumeration<ZuvaSuiteApp>(Decoding::requiredMember(json, "targetApp")),
        .kind = ZuvaSuiteJSON::enumeration<ZuvaSuiteCommandKind>(Decoding::requiredMember(json, "kind")),
        .targetPID = ZuvaSuiteJSON::optionalInt32(json, "targetPID"),
        .targetName = Decoding::optionalString(json, "targetName"),
        .payload = Decoding::optionalString(json, "payload"),
    };
}

}  // namespace zuva
