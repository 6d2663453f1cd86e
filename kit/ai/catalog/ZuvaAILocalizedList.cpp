/*
 * Picks, reads, writes and hashes a pair of Turkish and English lists.
 */
#include "kit/ai/catalog/ZuvaAILocalizedList.h"

#include "kit/ai/catalog/ZuvaAICatalogJSON.h"
#include "kit/ai/catalog/ZuvaAIHashing.h"

namespace zuva {

// Returns a reference into this record, so it must not outlive it. With tr {} and en {"Fast"},
// both languages get {"Fast"}.
const std::vector<std::string>& ZuvaAILocalizedList::resolved(ZuvaLanguage language) const {
    if (language == ZuvaLanguage::tr) return tr.empty() ? en : tr;
    return en.empty() ? tr : en;
}

ZuvaAILocalizedList ZuvaAILocalizedList::decode(const nlohmann::json& value) {
    using namespace ZuvaAICatalogJSON;
    return {required(value, "tr", texts), required(value, "en", texts)};
}

// Each inner pair starts with a string, so the JSON library builds an object; an empty list stays
// as [].
nlohmann::json ZuvaAILocalizedList::encoded() const {
    return {{"tr", tr}, {"en", en}};
}

}  // namespace zuva

std::size_t std::hash<zuva::ZuvaAILocalizedList>::operator()(const zuva::ZuvaAILocalizedList& list) const noexcept {
    return zuva::ZuvaAIHashing::fields(list.tr, list.en);
}
