/*
 * Guards against deep nesting at two points: parse scans raw text with isTooDeep before the parser
 * builds anything, and valueIsTooDeep walks a finished value using a heap list instead of the call
 * stack. Both accept exactly 512 levels and refuse the 513th.
 */
#include "kit/platform/ZuvaJSONNesting.h"

#include <utility>
#include <vector>

namespace zuva {

bool ZuvaJSONNesting::isTooDeep(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > limit) return true;
                break;
            case ']':
            case '}':
                // The text may be malformed, so a stray closer at depth 0 is ignored; decrementing
                // would wrap the unsigned count.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return false;
}

bool ZuvaJSONNesting::valueIsTooDeep(const nlohmann::json& value) {
    // Each pending value with the number of arrays and objects it lies in.
    std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [item, depth] = pending.back();
        pending.pop_back();
        if (!item->is_structured()) continue;
        // The item is itself a container, so with 512 around it, it is the 513th, even when empty.
        if (depth == limit) return true;
        for (const auto& element : *item) pending.emplace_back(&element, depth + 1);
    }
    return false;
}

nlohmann::json ZuvaJSONNesting::parse(std::string_view text) {
    if (isTooDeep(text)) return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace zuva
