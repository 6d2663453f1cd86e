// Gallery states of the AI settings card, over the default catalog (no refresh runs: the card is never put on
// screen by the gallery before it is drawn).
#include <QTemporaryDir>
#include <memory>

#include "GalleryState.h"
#include "kit-ui/settings/ZuvaAIUnifiedSettingsCard.h"
#include "kit-ui/settings/ZuvaScriptedCreditsAccount.h"
#include "kit/ai/catalog/ZuvaAIModelCatalogStore.h"
#include "kit/ai/catalog/ZuvaAIModelRegistry.h"

namespace zuva::gallery {
namespace {

ZuvaAIModelCatalogStore& sampleStore() {
    static QTemporaryDir folder;
    static ZuvaAIModelRegistry registry(std::filesystem::path(folder.path().toStdString()));
    static ZuvaAIModelCatalogStore store(registry, "http://127.0.0.1:9", "http://127.0.0.1:9/v1");
    return store;
}

struct Sample {
    ZuvaAIConfig config{ZuvaAIProvider::velquorixCredits, "http://127.0.0.1:7/v1/ai/chat/completions",
                        "velquorix-compass"};
    std::string savedHost;
};

ZuvaAIUnifiedSettingsCard* card(const GalleryContext& context, std::shared_ptr<Sample> sample,
                                const std::function<void(ZuvaAIUnifiedSettingsUIState&)>& setUp) {
    ZuvaAIUnifiedSettingsCard::KeyCallbacks keys;
    keys.savedKeyHost = [sample] { return sample->savedHost; };
    keys.save = [](const std::string&, const std::string&) { return true; };
    keys.clear = [] {};
    auto* account = new ZuvaScriptedCreditsAccount;
    auto* result = new ZuvaAIUnifiedSettingsCard(
        {[sample] { return sample->config; }, [sample](const ZuvaAIConfig& next) { sample->config = next; }},
        std::move(keys), [] {}, QColor(0x38E8FF), context.language, *account, sampleStore(),
        "https://account.velquorix.test");
    account->setParent(result);  // goes with the card, after its sections
    result->setRefreshesOnShow(false);
    setUp(result->uiState());
    result->refresh();
    return result;
}

GalleryState state(const char* name, int height, std::function<void(Sample&)> sample,
                   std::function<void(ZuvaAIUnifiedSettingsUIState&)> setUp) {
    return {name, {720, height}, GalleryBackground::ground(), [sample, setUp](const GalleryContext& context) {
                auto values = std::make_shared<Sample>();
                sample(*values);
                return GalleryScene{card(context, values, setUp)};
            }};
}

const GalleryRegistrar registrar([] {
    return std::vector<GalleryState>{
        state(
            "settings.ai-card.empty", 520, [](Sample&) {}, [](auto&) {}),
        state(
            "settings.ai-card.models", 820, [](Sample&) {},
            [](auto& ui) {
                ui.showAllModels = true;
                ui.searchQuery = "velquorix";
                ui.selectedCategory = ZuvaAIModelFilterCategory::reasoning;
            }),
        state(
            "settings.ai-card.no-match", 640, [](Sample&) {},
            [](auto& ui) {
                ui.showAllModels = true;
                ui.searchQuery = "no such model";
            }),
        state(
            "settings.ai-card.own-key", 640,
            [](Sample& s) {
                s.config = {ZuvaAIProvider::openAI, "https://api.openai.com/v1/chat/completions", "gpt-4o-mini"};
                s.savedHost = "api.openai.com";
            },
            [](auto& ui) { ui.showOwnKeySection = true; }),
        state(
            "settings.ai-card.advanced", 640, [](Sample&) {}, [](auto& ui) { ui.showAdvancedSettings = true; }),
    };
});

}  // namespace
}  // namespace zuva::gallery
