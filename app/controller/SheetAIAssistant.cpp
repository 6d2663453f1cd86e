#include "app/controller/SheetAIAssistant.h"

#include "core/studio/ZuvaSibylSheetService.h"

namespace zuva {

void SheetAIAssistant::saveAPIKey(std::string_view key, ZuvaAIProvider provider, std::string_view endpointURL) {
    ZuvaSibylSheetService::saveAPIKey(key, provider, endpointURL);
}

void SheetAIAssistant::deleteAPIKey(ZuvaAIProvider provider) {
    ZuvaSibylSheetService::deleteAPIKey(provider);
}

std::optional<std::string> SheetAIAssistant::apiKeyHost(ZuvaAIProvider provider) {
    return ZuvaSibylSheetService::apiKeyHost(provider);
}

}  // namespace zuva
