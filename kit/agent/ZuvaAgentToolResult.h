#pragma once
// What the host's executor made of one tool call. A failed tool is a result with `ok` false, never an error.
#include <string>

namespace zuva {

struct ZuvaAgentToolResult {
    bool ok = false;
    std::string output;  // goes back to the model as the tool's result
    // The call cannot finish without the user: the turn ends after this step, answering with `output`.
    bool requiresHumanAction = false;

    bool operator==(const ZuvaAgentToolResult&) const = default;
};

}  // namespace zuva
