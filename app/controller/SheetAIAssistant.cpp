/*
 * Default key storage for an assistant that does not override these calls: each passes its
 * arguments unchanged to a static function of ZuvaSibylSheetService and returns its answer, so the
 * assistant object holds no key state.
 */
#include "app/controller/SheetAIAssistant.h"

#include "core/studio/ZuvaSibylSheetService.h"

namespace zuva {

std::optional<std::string> SheetAIAssistant::saveAPIKey(std::string_view key, ZuvaAIProvider provider,
                                                        std::string_view endpointURL) {
    return ZuvaSibylSheetService::saveAPIKey(key, provider, endpointURL);
}

std::optional<std::string> SheetAIAssistant::deleteAPIKey(ZuvaAIProvider provider) {
    return ZuvaSibylSheetService::deleteAPIKey(provider);
}

std::optional<std::string> SheetAIAssistant::apiKeyHost(ZuvaAIProvider provider) {
    return ZuvaSibylSheetService::apiKeyHost(provider);
}

}  // namespace zuva
