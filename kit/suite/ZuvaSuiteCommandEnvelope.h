#pragma once
// One command in transit from one suite app to another, as the target's mailbox file holds it:
// {"id","timestamp","sourceApp","targetApp","kind"[,"targetPID"][,"targetName"][,"payload"]}. The five first
// keys are required; the optional ones may be missing or null; other keys are ignored; anything else wrong
// makes the whole envelope unreadable. The id is written in upper case and read in either case.
#include <cstdint>
#include <optional>
#include <string>

#include "kit/platform/ZuvaClock.h"
#include "kit/suite/ZuvaSuiteApp.h"
#include "kit/suite/ZuvaSuiteCommandKind.h"
#include "kit/suite/ZuvaSuiteJSON.h"

namespace zuva {

struct ZuvaSuiteCommandEnvelope {
    std::string id;  // UUID text
    ZuvaClock::WallTime timestamp;
    ZuvaSuiteApp sourceApp;
    ZuvaSuiteApp targetApp;
    ZuvaSuiteCommandKind kind;
    std::optional<std::int32_t> targetPID;  // a process the target is to act on; 2 or more when given
    std::optional<std::string> targetName;  // a name the target is to act on
    std::optional<std::string> payload;     // the kind's main argument: a path, SQL text, URL, prompt

    bool operator==(const ZuvaSuiteCommandEnvelope&) const = default;

    ZuvaSuiteJSON::Object json() const;
    static ZuvaSuiteCommandEnvelope fromJSON(const ZuvaSuiteJSON::JSON& json);
};

}  // namespace zuva
