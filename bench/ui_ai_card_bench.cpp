// The AI settings card over a 2,000-model catalog with 20 models found on local servers: the merge of the rows,
// and a keystroke in the model search (the list re-filtered and the open model section painted again).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>

#include "bench/OffscreenApplication.h"
#include "kit-ui/settings/ZuvaAIUnifiedSettingsCard.h"
#include "kit-ui/settings/ZuvaScriptedAIModelCatalog.h"
#include "kit-ui/settings/ZuvaScriptedCreditsAccount.h"
#include "kit-ui/settings/ZuvaUnifiedCatalogBuilder.h"

namespace {

using namespace zuva;

constexpr int catalogModels = 2000;
constexpr int localModels = 20;

QApplication& application() {
    return bench::offscreenApplication("bench_ui_ai_card");
}

// Cloud and local models of eight providers; every hundredth local model is installed.
struct Sample {
    ZuvaAIModelCatalogDocument document;
    std::vector<ZuvaAIDiscoveredLocalModel> discovered;
};

// Built once, on the first call, and then shared as a const reference. Each benchmark calls it
// before its timed loop, so making the models is not part of a measurement.
const Sample& sample() {
    static const Sample made = [] {
        Sample result;
        result.document.catalogVersion = "bench";
        const char* providers[] = {"openai", "google",   "anthropic", "mistral",
                                   "meta",   "deepseek", "ollama",    "lmstudio"};
        for (int i = 0; i < catalogModels; ++i) {
            ZuvaAIModelSpec model;
            model.providerId = providers[i % 8];
            model.apiModelId = "model-" + std::to_string(i);
            model.id = model.providerId + "/" + model.apiModelId;
            model.displayName = "Model " + std::to_string(i) + " " + model.providerId;
            model.vendor = model.providerId;
            // As 8 divides 40, each family holds 50 models of a single provider.
            model.family = "family-" + std::to_string(i % 40);
            // Remainders 6 and 7 pick the last two providers, so 500 of the 2,000 models are
            // local: model 14 is (14 % 8 = 6), model 16 is cloud.
            model.deployment = i % 8 >= 6 ? "local" : "cloud";
            model.contextWindow = 128000;
            // Neither 3 nor 5 shares a factor with 8, so both flags turn up under every provider;
            // model 15 has both.
            model.capabilities.vision = i % 3 == 0;
            model.capabilities.reasoning = i % 5 == 0;
            model.capabilities.toolCalling = true;
            model.sortOrder = i % 50;
            model.summary = {"Türkçe özet " + std::to_string(i), "A summary of model " + std::to_string(i)};
            model.tags = {"tag-" + std::to_string(i % 17), "general"};
            if (model.deployment == "local") {
                ZuvaAILocalModelSpecs specs;
                specs.minRamGb = 8;
                specs.recommendedRamGb = 16;
                specs.ollamaTag = model.apiModelId;
                model.localSpecs = specs;
            } else {
                ZuvaAIModelPricing pricing;
                // Input prices run from 0 to 4.5 and output prices from 0 to 13.5. A cloud model
                // whose index is a multiple of 10 has a price of zero, not a missing one.
                pricing.inputPer1M = (i % 10) * 0.5;
                pricing.outputPer1M = (i % 10) * 1.5;
                model.pricing = pricing;
            }
            result.document.models.push_back(std::move(model));
        }
        for (int i = 0; i < localModels; ++i) {
            ZuvaAIDiscoveredLocalModel local;
            local.providerId = i % 2 ? "ollama" : "lmstudio";
            local.apiModelId = i < 10 ? "model-" + std::to_string(i * 100 + 6) : "unlisted-" + std::to_string(i);
            local.id = local.providerId + "/" + local.apiModelId;
            local.displayName = local.apiModelId;
            local.sizeBytes = 4'000'000'000;
            if (const ZuvaAIModelSpec* match = result.document.model(local.providerId + "/" + local.apiModelId))
                local.catalogMatch = *match;
            result.discovered.push_back(std::move(local));
        }
        return result;
    }();
    return made;
}

// Leaves the last argument of buildRows at its default, where BM_BuildRowsGivenHostMemory passes
// 16; the two are otherwise timed alike.
void BM_BuildRows(benchmark::State& state) {
    application();
    const Sample& input = sample();
    for (auto _ : state) {
        auto rows = ZuvaUnifiedCatalogBuilder::buildRows(input.document, input.discovered, ZuvaLanguage::en);
        benchmark::DoNotOptimize(rows.data());
    }
    // This extra build runs after the timed loop has ended, so counting the rows adds nothing to
    // the reported time.
    state.counters["rows"] = static_cast<double>(
        ZuvaUnifiedCatalogBuilder::buildRows(input.document, input.discovered, ZuvaLanguage::en).size());
}
BENCHMARK(BM_BuildRows)->Unit(benchmark::kMillisecond);

// The merge alone, the host memory read beforehand (as the card does, once).
void BM_BuildRowsGivenHostMemory(benchmark::State& state) {
    application();
    const Sample& input = sample();
    for (auto _ : state) {
        auto rows = ZuvaUnifiedCatalogBuilder::buildRows(input.document, input.discovered, ZuvaLanguage::en, 16);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_BuildRowsGivenHostMemory)->Unit(benchmark::kMillisecond);

// A keystroke: the search text changes, the list re-filters, and the model section is painted again.
void BM_SearchKeystroke(benchmark::State& state) {
    application();
    ZuvaScriptedCreditsAccount account;
    ZuvaScriptedAIModelCatalog catalog(sample().document, sample().discovered);
    ZuvaAIConfig config = ZuvaAIConfig::make(ZuvaAIProvider::velquorixCredits);
    // The two callbacks read and write the local config by reference, so it has to outlive the
    // card: declared earlier, it is destroyed later.
    ZuvaAIUnifiedSettingsCard card({[&] { return config; }, [&](const ZuvaAIConfig& next) { config = next; }}, {}, {},
                                   QColor(0x38E8FF), ZuvaLanguage::en, account, catalog, "http://127.0.0.1:9");
    card.setRefreshesOnShow(false);
    // Set before refresh() so that the refresh already sees the flag.
    card.uiState().showAllModels = true;
    card.refresh();
    card.resize(720, 1400);
    card.show();
    // Lets the events posted by show() and resize() run first, so that the section has its
    // laid-out size when the image is made from it.
    QApplication::processEvents();
    auto* search = card.findChild<QLineEdit*>(QStringLiteral("modelSearchField"));
    QWidget* section = card.findChild<QWidget*>(QStringLiteral("modelsSection"));
    QImage image(section->size(), QImage::Format_ARGB32_Premultiplied);
    // Neighbouring entries differ, also from the last back to the first, so each setText() is a
    // real change; QLineEdit emits textChanged only then. "model-1" begins 1,111 of the catalog's
    // model ids, "model-19" 111, and the empty text clears the search.
    const QString queries[] = {QStringLiteral("m"),       QStringLiteral("mo"),       QStringLiteral("mod"),
                               QStringLiteral("model-1"), QStringLiteral("model-19"), QString()};
    std::size_t next = 0;
    for (auto _ : state) {
        search->setText(queries[next++ % std::size(queries)]);
        // render() paints straight into the image without waiting for the event loop, which keeps
        // the painting inside the timed iteration.
        section->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
