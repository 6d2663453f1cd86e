#pragma once
// A tool as the engine offers it to a model: its function name, a description for the model, and the JSON
// schema of its arguments, sent as "parameters".
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "kit/agent/AnySendableValue.h"

namespace zuva {

struct ZuvaAgentToolDefinition {
    std::string name;
    std::string description;
    AnySendableValue::Object parametersJSON;

    // One entry of a chat-completions "tools" list: {"type":"function","function":{"name","description",
    // "parameters"}}, nothing else.
    nlohmann::json toOpenAIDictionary() const;

    bool operator==(const ZuvaAgentToolDefinition&) const = default;
};

}  // namespace zuva
