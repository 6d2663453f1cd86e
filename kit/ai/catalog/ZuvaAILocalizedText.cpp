/*
 * Picks, reads, writes and hashes one text held in Turkish and English.
 */
#include "kit/ai/catalog/ZuvaAILocalizedText.h"

#include "kit/ai/catalog/ZuvaAICatalogJSON.h"
#include "kit/ai/catalog/ZuvaAIHashing.h"

namespace zuva {

// Returns a reference into this record, so it must not outlive it.
const std::string& ZuvaAILocalizedText::resolved(ZuvaLanguage language) const {
    if (language == ZuvaLanguage::tr) return tr.empty() ? en : tr;
    return en.empty() ? tr : en;
}

ZuvaAILocalizedText ZuvaAILocalizedText::decode(const nlohmann::json& value) {
    using namespace ZuvaAICatalogJSON;
    // The order must follow the declaration, tr then en: both are strings, so a swap would still
    // compile.
    return {required(value, "tr", text), required(value, "en", text)};
}

nlohmann::json ZuvaAILocalizedText::encoded() const {
    return {{"tr", tr}, {"en", en}};
}

}  // namespace zuva

std::size_t std::hash<zuva::ZuvaAILocalizedText>::operator()(const zuva::ZuvaAILocalizedText& text) const noexcept {
    return zuva::ZuvaAIHashing::fields(text.tr, text.en);
}
