#pragma once
// One call of a tool as the model asked for it.
#include <string>

#include "kit/agent/AnySendableValue.h"

namespace zuva {

struct ZuvaAgentToolCall {
    std::string id;  // the model's call identifier, or one the engine made up
    std::string name;
    AnySendableValue::Object arguments;

    bool operator==(const ZuvaAgentToolCall&) const = default;
};

}  // namespace zuva
