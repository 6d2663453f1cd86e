#include "app/controller/SheetAIAssistant.h"

#include "core/studio/ZuvaSibylSheetService.h"

namespace zuva {

std::optional<std::string> SheetAIAssistant::saveAPIKey(std::string_view key, ZuvaAIProvider provider,
                                                        std::string_view endpointURL) {
    return ZuvaSibylSheetService::saveAPIKey(key, provider, endpointURL);
}

void SheetAIAssistant::deleteAPIKey(ZuvaAIProvider provider) {
    ZuvaSibylSheetService::deleteAPIKey(provider);
}

std::optional<std::string> SheetAIAssistant::apiKeyHost(ZuvaAIProvider provider) {
    return ZuvaSibylSheetService::apiKeyHost(provider);
}

}  // namespace zuva
