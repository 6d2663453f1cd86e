/*
 * Checks how the catalog document and the models discovered on this computer become one sorted
 * list of rows. Managed rows are present even for an empty catalog, and catalog entries may refine
 * them. Local models and the remaining catalog models follow, with duplicates dropped by provider
 * and model ignoring case, and the result is sorted by priority and then by name. Most tests build
 * a document, run it through the build helper and compare the ids in order, then look at single
 * rows.
 */
#include <gtest/gtest.h>

#include <limits>

#include "SettingsTestSupport.h"
#include "kit-ui/settings/ZuvaUnifiedCatalogBuilder.h"

namespace zuva {
namespace {

using test::catalogModel;
using test::discovered;

std::vector<std::string> ids(const std::vector<ZuvaUnifiedModelRowItem>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) result.push_back(row.id);
    return result;
}

// The pointer leads into the given vector, so it is valid only as long as that vector. Null means
// there is no such row; ids are compared with their case.
const ZuvaUnifiedModelRowItem* rowWithId(const std::vector<ZuvaUnifiedModelRowItem>& rows, const std::string& id) {
    for (const auto& row : rows) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

// The last argument is the computer's memory in GiB, fixed at 16 so that the RAM fit does not
// depend on the machine running the tests.
std::vector<ZuvaUnifiedModelRowItem> build(const ZuvaAIModelCatalogDocument& document,
                                           const std::vector<ZuvaAIDiscoveredLocalModel>& local = {},
                                           ZuvaLanguage language = ZuvaLanguage::en) {
    return ZuvaUnifiedCatalogBuilder::buildRows(document, local, language, 16.0);
}

// Listed in the order the builder gives them; other tests prepend these ids to what they expect.
const std::vector<std::string> managedIds{"velquorix/velquorix-compass", "velquorix/velquorix-steward-max",
                                          "velquorix/velquorix-folio-lite"};

TEST(ZuvaUnifiedCatalogBuilderTests, EmptyInputsGiveTheThreeManagedRows) {
    const auto rows = build({});
    EXPECT_EQ(ids(rows), managedIds);
    for (const auto& row : rows) {
        // Managed rows run remotely, so they have no memory needs, size or tag, and their fit is
        // cloud whatever the computer's memory.
        EXPECT_EQ(row.ramFit, ZuvaAIRamFit::cloud);
        EXPECT_FALSE(row.pricing);
        EXPECT_FALSE(row.minRamGb || row.recommendedRamGb || row.localSizeBytes || row.ollamaTag);
        EXPECT_TRUE(row.supportsTools);
        EXPECT_TRUE(row.isVelquorixManaged);
        EXPECT_EQ(row.vendor, "Velquorix");
    }
    EXPECT_TRUE(rows[0].isManagedAutoRouter);
    EXPECT_FALSE(rows[1].isManagedAutoRouter);
    EXPECT_EQ(rows[2].contextWindow, 128000);
    EXPECT_FALSE(rows[2].supportsReasoning);
    EXPECT_EQ(rows[0].displayName, "Velquorix Compass (Budget-Aware Dispatcher)");
    EXPECT_EQ(build({}, {}, ZuvaLanguage::tr)[0].displayName, "Velquorix Compass (Bütçe Duyarlı Dağıtıcı)");
}

TEST(ZuvaUnifiedCatalogBuilderTests, CatalogEntriesRefineManagedRowsButTheRouterShowsNoPrice) {
    ZuvaAIModelCatalogDocument document;
    auto router = catalogModel("router-entry", "velquorix");
    // The entry's own id is unlike the router's, so it can be found through this alias alone,
    // whose case also differs.
    router.aliases = {"Velquorix-Compass"};
    router.contextWindow = 77;
    // Emptied to show that the catalog's capabilities replace the built-in ones: the managed rows
    // support tools by default, and here the router must not.
    router.capabilities = {};
    router.pricing = test::prices(1.0, 2.0);
    auto steward = catalogModel("velquorix-steward-max", "velquorix");
    steward.pricing = test::prices(3.0, 4.0);
    document.models = {router, steward};

    const auto rows = build(document);
    EXPECT_EQ(rows[0].contextWindow, 77);
    EXPECT_FALSE(rows[0].supportsVision);
    EXPECT_FALSE(rows[0].supportsTools);
    // The entry has prices and its other values are taken over, but the router's row stays without
    // them. The steward row below does take its entry's pricing.
    EXPECT_FALSE(rows[0].pricing);
    EXPECT_EQ(rows[1].pricing, steward.pricing);
    // The alias entry is a catalog row of its own: its API model id is not a managed one.
    EXPECT_NE(rowWithId(rows, "router-entry"), nullptr);
    // This entry was merged into the managed row, so it must not appear a second time under its
    // own id.
    EXPECT_EQ(rowWithId(rows, "velquorix-steward-max"), nullptr);
}

TEST(ZuvaUnifiedCatalogBuilderTests, DuplicatesAreDropped) {
    struct Case {
        const char* name;
        std::vector<ZuvaAIModelSpec> models;
        std::vector<ZuvaAIDiscoveredLocalModel> local;
        // Holds just the ids expected after the three managed ones, so an empty list means that
        // the entry was dropped.
        std::vector<std::string> expectedExtraIds;
    };
    // The two entries have ids of their own; the provider and API model id make them duplicates of
    // the managed folio row. One differs in case, the other also repeats the provider as a prefix.
    auto upperFolio = catalogModel("cat-folio", "VELQUORIX");
    upperFolio.apiModelId = "VELQUORIX-FOLIO-LITE";
    auto prefixedFolio = catalogModel("cat-folio-2", "Velquorix");
    prefixedFolio.apiModelId = "velquorix/velquorix-folio-lite";
    // Both have the key openai and gpt-x once case is ignored, so the entry listed first stays.
    auto first = catalogModel("first", "openai");
    first.apiModelId = "GPT-X";
    auto second = catalogModel("second", "OpenAI");
    second.apiModelId = "gpt-x";
    const std::vector<Case> cases{
        {"managed model listed by the catalog in upper case", {upperFolio}, {}, {}},
        {"managed model listed with its prefix", {prefixedFolio}, {}, {}},
        {"same provider and model ignoring case: the first wins", {first, second}, {}, {"first"}},
        {"an unmatched local model stands for the catalog model",
         {catalogModel("ollama/qwen", "ollama", "local")},
         {discovered("Ollama", "QWEN")},
         {"Ollama/QWEN"}},
        {"two unmatched local models with one key",
         {},
         {discovered("ollama", "a"), discovered("ollama", "A")},
         {"ollama/a"}},
    };
    for (const auto& c : cases) {
        ZuvaAIModelCatalogDocument document;
        document.models = c.models;
        auto expected = managedIds;
        expected.insert(expected.end(), c.expectedExtraIds.begin(), c.expectedExtraIds.end());
        EXPECT_EQ(ids(build(document, c.local)), expected) << c.name;
    }
}

TEST(ZuvaUnifiedCatalogBuilderTests, LocalRowsAndInstalledCatalogRows) {
    ZuvaAIModelCatalogDocument document;
    // The deployment is written "local" here and "Local" below; both must count as local. The sort
    // orders 5 to 8 differ so that each resulting priority can be traced to its model.
    auto matched = catalogModel("lmstudio/matched", "lmstudio", "local", 5);
    auto tagged = catalogModel("ollama/tagged", "ollama", "Local", 6);
    tagged.localSpecs = ZuvaAILocalModelSpecs{};
    // The tag differs in case from the discovered "llama3:8b" and from the model's own API id, so
    // the installed mark can come from the tag alone.
    tagged.localSpecs->ollamaTag = "Llama3:8B";
    tagged.localSpecs->minRamGb = 8;
    tagged.localSpecs->recommendedRamGb = 32;
    auto absent = catalogModel("ollama/absent", "ollama", "Local", 7);
    auto cloud = catalogModel("openai/cloud", "openai", "cloud", 8);
    document.models = {matched, tagged, absent, cloud};
    // The discovered name "on-disk" is not the catalog's "matched"; the link comes from the match
    // passed in. The size is then taken over by the catalog row.
    auto withMatch = discovered("lmstudio", "on-disk", matched);
    withMatch.sizeBytes = 99;
    const std::vector<ZuvaAIDiscoveredLocalModel> local{discovered("other", "zz"), withMatch,
                                                        discovered("ollama", "llama3:8b"), discovered("ollama", "b")};

    const auto rows = build(document, local);
    // zz is local row 10 + 0; the matched model (position 1) gives no row; llama3:8b (position 2) is not in the
    // catalog under its own key, so it stands alone at 12 and also marks the tagged catalog model installed.
    EXPECT_EQ(ids(rows), (std::vector<std::string>{managedIds[0], managedIds[1], managedIds[2], "other/zz",
                                                   "ollama/llama3:8b", "ollama/b", "lmstudio/matched", "ollama/tagged",
                                                   "openai/cloud", "ollama/absent"}));
    const auto* other = rowWithId(rows, "other/zz");
    // A local provider other than Ollama is labelled LM Studio and gets no Ollama tag.
    EXPECT_EQ(other->vendor, "LM Studio");
    EXPECT_FALSE(other->ollamaTag);
    EXPECT_EQ(other->sortPriority, 10);
    EXPECT_EQ(other->summaryText, "Installed locally on this computer (other). 100% offline.");
    EXPECT_EQ(other->tags, (std::vector<std::string>{"local", "installed", "other"}));
    const auto* ollama = rowWithId(rows, "ollama/b");
    EXPECT_EQ(ollama->vendor, "Ollama");
    EXPECT_EQ(ollama->ollamaTag, "b");
    // The priority is 10 plus the position in the discovered list, counting the matched model that
    // gives no row: position 3 gives 13.
    EXPECT_EQ(ollama->sortPriority, 13);
    EXPECT_EQ(ollama->ramFit, ZuvaAIRamFit::comfortable);

    const auto* installed = rowWithId(rows, "lmstudio/matched");
    EXPECT_TRUE(installed->isInstalledLocally);
    // Installed catalog models start at 20, so sort order 5 gives 25 and they follow the
    // discovered ones here.
    EXPECT_EQ(installed->sortPriority, 25);
    EXPECT_EQ(installed->localSizeBytes, 99);
    const auto* byTag = rowWithId(rows, "ollama/tagged");
    EXPECT_TRUE(byTag->isInstalledLocally);
    EXPECT_EQ(byTag->ollamaTag, "Llama3:8B");
    EXPECT_EQ(byTag->ramFit, ZuvaAIRamFit::tight);  // 16 GiB between 8 and 32
    const auto* notInstalled = rowWithId(rows, "ollama/absent");
    EXPECT_TRUE(notInstalled->isLocal);
    EXPECT_FALSE(notInstalled->isInstalledLocally);
    // Local models that are not installed start at 200, so 7 gives 207 and they come after the
    // cloud models, which start at 100: 8 gives 108.
    EXPECT_EQ(notInstalled->sortPriority, 207);
    EXPECT_EQ(rowWithId(rows, "openai/cloud")->sortPriority, 108);
    EXPECT_EQ(rowWithId(rows, "openai/cloud")->tags, (std::vector<std::string>{"tag", "family"}));
    // Index 3 is the first row after the three managed ones, which is "other/zz" in either
    // language.
    EXPECT_EQ(build(document, local, ZuvaLanguage::tr)[3].summaryText,
              "Bu bilgisayarda yerel olarak kurulu (other). %100 çevrimdışı.");
}

// A catalog model's summary speaks every language the packs hold, not only English and Turkish.
TEST(ZuvaUnifiedCatalogBuilderTests, ACatalogSummaryComesFromTheLanguagePack) {
    const std::string en =
        "Automatically routes each prompt to the best price/quality model on your shared Velquorix Credits.";
    ZuvaAIModelCatalogDocument document;
    document.models = {catalogModel("openai/one"), catalogModel("openai/two")};
    document.models[0].summary = {"Türkçe özet", en};
    document.models[1].summary = {"yalnız Türkçe", ""};
    // The rows are a temporary that lives until the end of the return statement. The lambda
    // returns the text by value, so nothing points into them afterwards; returning a reference
    // would.
    const auto summary = [&](ZuvaLanguage language, const char* id) {
        return rowWithId(build(document, {}, language), id)->summaryText;
    };
    EXPECT_EQ(summary(ZuvaLanguage::en, "openai/one"), en);
    EXPECT_EQ(summary(ZuvaLanguage::tr, "openai/one"), "Türkçe özet");
    const std::string german = summary(ZuvaLanguage::de, "openai/one");
    // The exact German wording is left open: it must differ from the English text and keep the
    // product name.
    EXPECT_NE(german, en);
    EXPECT_NE(german.find("Velquorix"), std::string::npos) << german;
    EXPECT_EQ(summary(ZuvaLanguage::de, "openai/two"), "yalnız Türkçe") << "an empty side takes the other";
}

TEST(ZuvaUnifiedCatalogBuilderTests, EqualPrioritiesSortByNameIgnoringCaseAndStayStable) {
    ZuvaAIModelCatalogDocument document;
    auto bravo = catalogModel("p/b", "p");
    bravo.displayName = "Bravo";
    auto alpha = catalogModel("p/a", "p");
    alpha.displayName = "alpha";
    auto twinOne = catalogModel("p/t1", "p");
    twinOne.displayName = "Twin";
    auto twinTwo = catalogModel("p/t2", "p");
    twinTwo.displayName = "Twin";
    // Adding the cloud base of 100 to the largest integer would overflow, so the priority has to
    // stop at the maximum, which also puts this row last.
    auto huge = catalogModel("p/huge", "p", "cloud", std::numeric_limits<std::int64_t>::max());
    // A negative sort order is allowed: 100 - 99 gives priority 1, which moves this cloud model in
    // among the managed rows.
    auto early = catalogModel("p/early", "p", "cloud", -99);
    document.models = {huge, bravo, twinOne, alpha, twinTwo, early};

    // "p/early" ties with the steward row at priority 1 and comes first by name.
    const auto rows = build(document);
    // The four models at priority 100 show the two name rules: "alpha" comes before "Bravo"
    // although capitals sort first by character code, and the twins with equal names keep their
    // catalog order.
    EXPECT_EQ(ids(rows), (std::vector<std::string>{managedIds[0], "p/early", managedIds[1], managedIds[2], "p/a", "p/b",
                                                   "p/t1", "p/t2", "p/huge"}));
    EXPECT_EQ(rows.back().sortPriority, std::numeric_limits<std::int64_t>::max());
}

TEST(ZuvaUnifiedCatalogBuilderTests, RowsCompareFieldByField) {
    const auto rows = build({});
    auto changed = rows[0];
    EXPECT_EQ(changed, rows[0]);
    // A single optional field that is not shown as the row's name or id is enough to make two rows
    // unequal.
    changed.ollamaTag = "x";
    EXPECT_NE(changed, rows[0]);
}

}  // namespace
}  // namespace zuva
