/*
 * Renders a tool definition as one entry of a request's tool list, turning the stored argument
 * schema into plain JSON.
 */
#include "kit/agent/ZuvaAgentToolDefinition.h"

#include <nlohmann/json.hpp>

namespace zuva {

nlohmann::json ZuvaAgentToolDefinition::toOpenAIDictionary() const {
    return {{"type", "function"},
            {"function",
             {{"name", name},
              {"description", description},
              {"parameters", AnySendableValue::object(parametersJSON).toFoundation()}}}};
}

}  // namespace zuva
