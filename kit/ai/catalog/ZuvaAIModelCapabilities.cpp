/*
 * Reads, writes and hashes the capability flags through one table that pairs each JSON key with a
 * pointer to its member. A new flag needs a row there and a higher array size; a size larger than
 * the number of rows would leave a null member pointer for the loops to follow.
 */
#include "kit/ai/catalog/ZuvaAIModelCapabilities.h"

#include <array>
#include <string_view>
#include <utility>

#include "kit/ai/catalog/ZuvaAICatalogJSON.h"
#include "kit/ai/catalog/ZuvaAIHashing.h"

namespace zuva {
namespace {

using Flag = bool ZuvaAIModelCapabilities::*;
using C = ZuvaAIModelCapabilities;

// The keys in declaration order; decoding, encoding and hashing all walk this table.
constexpr std::array<std::pair<std::string_view, Flag>, 15> kFlags{{
    {"toolCalling", &C::toolCalling},
    {"parallelToolCalling", &C::parallelToolCalling},
    {"vision", &C::vision},
    {"reasoning", &C::reasoning},
    {"structuredOutputs", &C::structuredOutputs},
    {"jsonMode", &C::jsonMode},
    {"streaming", &C::streaming},
    {"systemPrompt", &C::systemPrompt},
    {"promptCaching", &C::promptCaching},
    {"webSearch", &C::webSearch},
    {"computerUse", &C::computerUse},
    {"codeExecution", &C::codeExecution},
    {"pdfInput", &C::pdfInput},
    {"audioInput", &C::audioInput},
    {"audioOutput", &C::audioOutput},
}};

}  // namespace

ZuvaAIModelCapabilities ZuvaAIModelCapabilities::decode(const nlohmann::json& value) {
    // The false defaults never stand in for a missing key: the loop overwrites each flag or throws
    // at the first bad one, in table order.
    ZuvaAIModelCapabilities capabilities;
    for (const auto& [key, flag] : kFlags)
        capabilities.*flag = ZuvaAICatalogJSON::required(value, key, ZuvaAICatalogJSON::flag);
    return capabilities;
}

nlohmann::json ZuvaAIModelCapabilities::encoded() const {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, flag] : kFlags) object[std::string(key)] = this->*flag;
    return object;
}

}  // namespace zuva

// Gives the same result as ZuvaAIHashing::fields over the flags in table order. Only vision set
// and only reasoning set mix the same values in a different order, so they normally hash apart.
std::size_t
std::hash<zuva::ZuvaAIModelCapabilities>::operator()(const zuva::ZuvaAIModelCapabilities& capabilities) const noexcept {
    std::size_t seed = 0;
    for (const auto& [key, flag] : zuva::kFlags)
        zuva::ZuvaAIHashing::mix(seed, zuva::ZuvaAIHashing::hashOf(capabilities.*flag));
    return seed;
}
