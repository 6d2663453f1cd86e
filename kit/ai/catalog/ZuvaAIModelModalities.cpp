/*
 * Converts a model's input and output kinds to and from JSON, and hashes both lists, the same two
 * fields equality compares.
 */
#include "kit/ai/catalog/ZuvaAIModelModalities.h"

#include "kit/ai/catalog/ZuvaAICatalogJSON.h"
#include "kit/ai/catalog/ZuvaAIHashing.h"

namespace zuva {

ZuvaAIModelModalities ZuvaAIModelModalities::decode(const nlohmann::json& value) {
    using namespace ZuvaAICatalogJSON;
    // Braced initialisers run left to right, so "input" is read, and can fail, before "output".
    return {required(value, "input", texts), required(value, "output", texts)};
}

nlohmann::json ZuvaAIModelModalities::encoded() const {
    return {{"input", input}, {"output", output}};
}

}  // namespace zuva

std::size_t
std::hash<zuva::ZuvaAIModelModalities>::operator()(const zuva::ZuvaAIModelModalities& modalities) const noexcept {
    return zuva::ZuvaAIHashing::fields(modalities.input, modalities.output);
}
