/*
 * Checks how a model row and the stored AI configuration map onto each other. One direction asks
 * whether a row is the configured one and which label the configuration shows; the other turns a
 * chosen row into the configuration to store, using the current provider, the catalog's provider
 * specs and the gateway address. Quick picks are checked as well, which choose rows from fixed
 * candidates. The functions work on plain values, so each table entry stands alone.
 */
#include <gtest/gtest.h>

#include "SettingsTestSupport.h"
#include "kit-ui/settings/ZuvaAIModelSelection.h"

namespace zuva {
namespace {

using test::row;
namespace Selection = ZuvaAIModelSelection;

// The gateway has a path of its own, so the expected endpoints show that "/v1/ai/chat/completions"
// is appended after "/gw" and does not replace it.
constexpr const char* gateway = "http://127.0.0.1:9/gw";

TEST(ZuvaAIModelSelectionTests, SelectionComparesTrimmedLowerCasedModel) {
    // The tag differs from both the id and the API model id, so a match on "llama3:8b" can come
    // from the tag alone.
    auto ollama = row("ollama/llama", "llama", true, true);
    ollama.ollamaTag = "Llama3:8B";
    struct Case {
        const char* model;
        bool mini;
        bool ollama;
    };
    // A configured model matches a row by API model id, full id or Ollama tag, after trimming and
    // lower-casing. An empty model selects nothing, and "gpt-5" shows that a prefix of
    // "gpt-5-mini" is not enough.
    const Case cases[]{
        {" GPT-5-Mini \n", true, false},
        {"OpenAI/gpt-5-mini", true, false},
        {"llama3:8b", false, true},
        {"OLLAMA/LLAMA", false, true},
        {"", false, false},
        {"gpt-5", false, false},
    };
    for (const auto& c : cases) {
        // The provider is openAI throughout, even where the Ollama row is expected to match, so
        // the comparison rests on the model text and not on the provider.
        const ZuvaAIConfig config{ZuvaAIProvider::openAI, "", c.model};
        EXPECT_EQ(Selection::isRowSelected(row("openai/gpt-5-mini", "gpt-5-mini"), config), c.mini) << c.model;
        EXPECT_EQ(Selection::isRowSelected(ollama, config), c.ollama) << c.model;
    }
}

TEST(ZuvaAIModelSelectionTests, ChosenRowsWriteTheirConfiguration) {
    ZuvaAIModelCatalogDocument document;
    document.providers = {
        test::providerSpec("lmstudio", "/http://127.0.0.1:5555/v1//", "/chat"),
        test::providerSpec("direct", "http://127.0.0.1:7/v1/", "/chat/completions"),
        test::providerSpec("oddcase", "http://127.0.0.1:8/v1/", "/chat/completions", "OpenAI-Compatible")};
    auto managed = row("velquorix/velquorix-steward-max", "velquorix-steward-max");
    managed.isVelquorixManaged = true;
    auto ollamaTagged = row("ollama/qwen", "qwen", true);
    ollamaTagged.ollamaTag = "qwen3:8b";
    auto ollamaCapital = row("ollama/plain", "plain", true);
    // Set by hand because the id would give the lower-case "ollama"; the row must still be treated
    // as an Ollama one.
    ollamaCapital.providerId = "Ollama";
    const auto cloud = row("direct/model-x", "model-x");
    // The "old" endpoint and model must not appear in any expected result: the current
    // configuration contributes its provider and nothing else.
    const ZuvaAIConfig onCredits{ZuvaAIProvider::velquorixCredits, "old", "old"};
    const ZuvaAIConfig onOllama{ZuvaAIProvider::ollamaLocal, "old", "old"};
    const std::string openAIDefault = defaultEndpoint(ZuvaAIProvider::openAI);
    struct Case {
        const char* name;
        ZuvaUnifiedModelRowItem row;
        ZuvaAIConfig current;
        ZuvaAIConfig expected;
    };
    // Managed and local rows set their own provider whatever is current. A cloud row depends on
    // it: on credits it keeps the gateway and sends the full id "direct/model-x", otherwise it
    // goes to the provider's own endpoint with the bare "model-x". The format is compared with its
    // case, so "OpenAI-Compatible" falls back to the default OpenAI endpoint, as an unknown
    // provider does.
    const std::vector<Case> cases{
        {"managed",
         managed,
         onOllama,
         {ZuvaAIProvider::velquorixCredits, "http://127.0.0.1:9/gw/v1/ai/chat/completions", "velquorix-steward-max"}},
        {"ollama with tag",
         ollamaTagged,
         onCredits,
         {ZuvaAIProvider::ollamaLocal, "http://127.0.0.1:11434/api/chat", "qwen3:8b"}},
        {"ollama in any case, no tag",
         ollamaCapital,
         onCredits,
         {ZuvaAIProvider::ollamaLocal, "http://127.0.0.1:11434/api/chat", "plain"}},
        {"local server from the catalog, slashes trimmed",
         row("lmstudio/m", "m", true),
         onCredits,
         {ZuvaAIProvider::openAI, "http://127.0.0.1:5555/v1/chat", "m"}},
        {"local server missing from the catalog",
         row("elsewhere/m", "m", true),
         onCredits,
         {ZuvaAIProvider::openAI, "http://127.0.0.1:1234/v1/chat/completions", "m"}},
        {"cloud row on credits keeps the gateway and the full id",
         cloud,
         onCredits,
         {ZuvaAIProvider::velquorixCredits, "http://127.0.0.1:9/gw/v1/ai/chat/completions", "direct/model-x"}},
        {"cloud row on a direct provider",
         cloud,
         onOllama,
         {ZuvaAIProvider::openAI, "http://127.0.0.1:7/v1/chat/completions", "model-x"}},
        {"format spelled in another case",
         row("oddcase/y", "y"),
         onOllama,
         {ZuvaAIProvider::openAI, openAIDefault, "y"}},
        {"provider missing from the catalog",
         row("nowhere/z", "z"),
         onOllama,
         {ZuvaAIProvider::openAI, openAIDefault, "z"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Selection::configForRow(c.row, c.current, document, gateway), c.expected) << c.name;
    }
}

TEST(ZuvaAIModelSelectionTests, QuickPicksFollowCandidateOrder) {
    const auto flash = row("google/gemini-2.5-flash", "gemini-2.5-flash");
    const auto mini = row("openai/gpt-5-mini", "gpt-5-mini");
    const auto qwen = row("ollama/qwen3:8b", "qwen3:8b", true, false);
    const auto llama = row("ollama/llama3.2", "llama3.2", true, false);
    const auto lmstudio = row("lmstudio/phi", "phi", true, true);

    // No row here is a candidate for the capable pick, so that one stays empty instead of
    // borrowing another row.
    auto picks = Selection::quickPicks({flash, mini, qwen, lmstudio});
    EXPECT_EQ(picks.fast, mini);       // first candidate wins over row order
    EXPECT_EQ(picks.autoPick, mini);   // falls through to the same row: two tiles may be selected together
    EXPECT_EQ(picks.local, lmstudio);  // an installed local row beats the fallback list
    EXPECT_FALSE(picks.capable);

    // With no installed local row, a known candidate is offered although it is not installed;
    // callers must check the flag before treating it as ready.
    picks = Selection::quickPicks({llama});
    EXPECT_EQ(picks.local, llama);
    EXPECT_FALSE(picks.local->isInstalledLocally);
    picks = Selection::quickPicks({});
    EXPECT_FALSE(picks.autoPick || picks.fast || picks.capable || picks.local);
}

TEST(ZuvaAIModelSelectionTests, ActiveLabel) {
    const std::vector rows{row("openai/gpt-5-mini", "gpt-5-mini")};
    struct Case {
        const char* model;
        const char* label;
    };
    // Matching trims and ignores case, so " GPT-5-Mini " finds the row and shows its display name.
    // Without a match the stored text comes back with its spaces, and an empty model gets the
    // router's name.
    const Case cases[]{
        {" GPT-5-Mini ", "openai/gpt-5-mini name"},
        {" unknown-model ", " unknown-model "},  // shown as stored
        {"", "Velquorix Compass"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Selection::activeLabel(rows, {ZuvaAIProvider::openAI, "", c.model}), c.label) << c.model;
    }
}

}  // namespace
}  // namespace zuva
