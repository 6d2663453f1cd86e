// Gallery states of the AI settings card over scripted catalogs and accounts (nothing refreshes, nothing reaches
// the network): the fallback catalog, the default catalog with a tile selected, the model list searched and
// filtered, a search without a match, the own key saved, an installed local model, and the advanced settings while
// the catalog syncs.
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "GalleryState.h"
#include "kit-ui/settings/ZuvaAIUnifiedSettingsCard.h"
#include "kit-ui/settings/ZuvaScriptedAIModelCatalog.h"
#include "kit-ui/settings/ZuvaScriptedCreditsAccount.h"
#include "kit/ai/catalog/ZuvaAIModelRegistry.h"

namespace zuva::gallery {
namespace {

// Draws the AI settings card in a set of fixed situations, each given by two functions: one fills
// a fresh Sample, the other presets the card's UI state. state() wraps the pair in a lambda, and
// when that runs, card() builds the card over a scripted account and catalog. The Sample must be
// filled before card() is called, because the account, the document and the discovered models are
// handed over at construction. Afterwards the card's callbacks share the Sample, so a config the
// card writes is the one it reads back.
struct Sample {
    ZuvaAIConfig config{ZuvaAIProvider::velquorixCredits, "https://gateway.velquorix.test/v1/ai/chat/completions",
                        "velquorix-compass"};
    // Read afresh whenever the card calls savedKeyHost. The save and clear callbacks in card()
    // leave it as it is.
    std::string savedHost;
    // Filled before a state's own function runs, so that function may look models up in it, as the
    // local state does, or replace it, as the empty state does.
    ZuvaAIModelCatalogDocument document = ZuvaAIModelRegistry::loadBundledFallback();
    std::vector<ZuvaAIDiscoveredLocalModel> discovered;
    bool syncing = false;
    ZuvaCreditsAccountState account;
};

ZuvaCreditsAccountState signedIn() {
    ZuvaCreditsAccountState state;
    state.currentAppName = "ZuvaTable";
    state.isSignedIn = true;
    ZuvaCreditAccountProfile profile;
    profile.email = "ada.lovelace@example.com";
    // Amounts here are in micros: with creditUnitMicros at 1,000,000, the balance of 42,500,000
    // comes to 42.5 credits. The budget further down is in credits, so the two must not be mixed.
    profile.availableMicros = 42'500'000;
    profile.balanceMicros = 42'500'000;
    profile.creditUnitMicros = 1'000'000;
    state.profile = profile;
    state.healthStatus = ZuvaCreditsHealthStatus::healthy;
    ZuvaAppBudgetStatus budget;
    budget.app = "ZuvaTable";
    budget.dailyLimitCredits = 10;
    budget.monthlyLimitCredits = 250;
    // Both budgets are partly used: 2.5 of 10 is 25% of the day's limit, and 61.75 of 250 is 24.7%
    // of the month's.
    budget.spentTodayCredits = 2.5;
    budget.spentMonthCredits = 61.75;
    state.currentAppBudget = budget;
    return state;
}

ZuvaAIDiscoveredLocalModel installed(const ZuvaAIModelCatalogDocument& document, const std::string& id) {
    ZuvaAIDiscoveredLocalModel model;
    model.providerId = "ollama";
    // Drops everything up to the first slash: "ollama/qwen3:8b" gives "qwen3:8b". An id without a
    // slash is kept whole, since npos + 1 wraps around to 0.
    model.apiModelId = id.substr(id.find('/') + 1);
    model.id = "ollama/" + model.apiModelId;
    model.displayName = model.apiModelId;
    model.sizeBytes = 5'200'000'000;
    // The lookup uses the id as passed in, not the rebuilt model.id. When the document has no such
    // model, catalogMatch keeps its default and the model is still returned.
    if (const ZuvaAIModelSpec* match = document.model(id)) model.catalogMatch = *match;
    return model;
}

// The card at its width, from the top; the scripted account and catalog go with it.
QWidget* card(const GalleryContext& context, const std::shared_ptr<Sample>& sample,
              const std::function<void(ZuvaAIUnifiedSettingsUIState&)>& setUp) {
    auto* holder = new QWidget;
    auto* account = new ZuvaScriptedCreditsAccount(sample->account, holder);
    auto* catalog = new ZuvaScriptedAIModelCatalog(sample->document, sample->discovered, holder);
    catalog->setSyncing(sample->syncing);
    ZuvaAIUnifiedSettingsCard::KeyCallbacks keys;
    // The callbacks hold the shared_ptr by value, which keeps the Sample alive after card() and
    // the lambda in state() have returned.
    keys.savedKeyHost = [sample] { return sample->savedHost; };
    // Saving and clearing report success at once, inside the call itself, and store nothing.
    keys.save = [](const std::string&, const std::string&, const std::function<void(bool)>& done) { done(true); };
    keys.clear = [](const std::function<void(bool)>& done) { done(true); };
    auto* result = new ZuvaAIUnifiedSettingsCard(
        {[sample] { return sample->config; }, [sample](const ZuvaAIConfig& next) { sample->config = next; }},
        std::move(keys), [] {}, QColor(0x38E8FF), context.language, *account, *catalog,
        "https://gateway.velquorix.test");
    result->setRefreshesOnShow(false);
    result->setHostRamGiB(16);  // the same pictures on every machine
    setUp(result->uiState());
    // setUp only assigns fields of the UI state, so refresh() has to follow it for the card to
    // take them up.
    result->refresh();
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(16, 16, 16, 16);
    // The card was made without the holder as parent; adding it to the holder's layout gives it
    // that parent, and so its owner.
    layout->addWidget(result);
    layout->addStretch();
    return holder;
}

// Both functions are captured by copy because they run later, when the picture is built and this
// call is long over. Each run makes a new Sample, so building a picture again starts from the same
// values.
GalleryState state(const char* name, int height, std::function<void(Sample&)> sample,
                   std::function<void(ZuvaAIUnifiedSettingsUIState&)> setUp) {
    return {name, {720, height}, GalleryBackground::ground(), [sample, setUp](const GalleryContext& context) {
                auto values = std::make_shared<Sample>();
                sample(*values);
                return GalleryScene{card(context, values, setUp)};
            }};
}

// A namespace-scope object whose constructor runs during static initialization, so the states are
// handed over without any call to this code by name. A new picture needs just another entry in the
// list.
const GalleryRegistrar registrar([] {
    return std::vector<GalleryState>{
        state(
            "settings.ai-card.empty", 740,
            [](Sample& s) { s.document = ZuvaAIModelRegistry::fallbackDocument(ZuvaClock::WallTime{}); }, [](auto&) {}),
        state(
            "settings.ai-card.catalog", 940,
            [](Sample& s) {
                // This is the one state with a signed-in account; the others keep a
                // default-constructed one.
                s.account = signedIn();
                s.config = {ZuvaAIProvider::velquorixCredits, "https://gateway.velquorix.test/v1/ai/chat/completions",
                            "anthropic/claude-sonnet-4-5"};
            },
            [](auto& ui) { ui.showOwnKeySection = true; }),
        state(
            "settings.ai-card.models", 1040, [](Sample&) {},
            [](auto& ui) {
                ui.showAllModels = true;
                ui.searchQuery = "gemini";
                ui.selectedCategory = ZuvaAIModelFilterCategory::reasoning;
            }),
        state(
            "settings.ai-card.no-match", 830, [](Sample&) {},
            [](auto& ui) {
                ui.showAllModels = true;
                ui.searchQuery = "no such model";
            }),
        state(
            "settings.ai-card.own-key", 900,
            [](Sample& s) {
                s.config = {ZuvaAIProvider::openAI, "https://api.openai.com/v1/chat/completions", "gpt-4o-mini"};
                // The same host as in the endpoint above; change the two together, so the saved
                // key still belongs to the configured provider.
                s.savedHost = "api.openai.com";
            },
            [](auto& ui) { ui.showOwnKeySection = true; }),
        state(
            "settings.ai-card.local", 940,
            [](Sample& s) {
                // Takes the full id with its provider prefix, while the config below names the
                // bare "qwen3:8b". That equals the apiModelId that installed() derives, so the
                // configured model and the installed one agree.
                s.discovered = {installed(s.document, "ollama/qwen3:8b")};
                s.config = {ZuvaAIProvider::ollamaLocal, "http://127.0.0.1:11434/api/chat", "qwen3:8b"};
            },
            [](auto& ui) {
                ui.showAllModels = true;
                ui.selectedCategory = ZuvaAIModelFilterCategory::installed;
            }),
        state(
            "settings.ai-card.advanced", 860, [](Sample& s) { s.syncing = true; },
            [](auto& ui) { ui.showAdvancedSettings = true; }),
    };
});

}  // namespace
}  // namespace zuva::gallery
