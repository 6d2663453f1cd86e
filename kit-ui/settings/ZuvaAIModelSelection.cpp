/*
 * Compares model names in folded form and derives from a row the configuration that selects it.
 * Whether a row is selected is stored nowhere: isRowSelected works it out from the configuration's
 * model text, and activeLabel builds on that test. configForRow settles managed rows first, then
 * local ones, then cloud ones by the provider in use, and returns a configuration that replaces
 * the old one whole.
 */
#include "kit-ui/settings/ZuvaAIModelSelection.h"

#include <array>
#include <span>
#include <string_view>

#include "kit/platform/ZuvaUnicode.h"

namespace zuva::ZuvaAIModelSelection {
namespace {

constexpr std::string_view gatewayChatPath = "/v1/ai/chat/completions";
constexpr std::string_view ollamaChatEndpoint = "http://127.0.0.1:11434/api/chat";
constexpr std::string_view localServerBase = "http://127.0.0.1:1234/v1";
constexpr std::string_view localServerChatPath = "/chat/completions";

constexpr std::array<std::string_view, 3> autoCandidates{"velquorix/velquorix-compass", "velquorix-compass",
                                                         "openai/gpt-5-mini"};
constexpr std::array<std::string_view, 2> fastCandidates{"openai/gpt-5-mini", "google/gemini-2.5-flash"};
constexpr std::array<std::string_view, 3> capableCandidates{"anthropic/claude-sonnet-4-5", "openai/gpt-5",
                                                            "google/gemini-2.5-pro"};
constexpr std::array<std::string_view, 3> localFallback{"ollama/qwen3:8b", "ollama/llama3.2", "ollama/gemma3:12b"};

// Strips the slashes at both ends so that a path with a leading slash can follow: "base/v1/" and
// "/chat" join as "base/v1/chat". Empty text, or slashes alone, gives an empty string.
std::string withoutSlashes(std::string_view base) {
    const auto first = base.find_first_not_of('/');
    if (first == std::string_view::npos) return {};
    const auto last = base.find_last_not_of('/');
    return std::string(base.substr(first, last - first + 1));
}

// The candidates form the outer loop, which is what puts their order before that of the rows. The
// result is a copy, so it stays valid when the rows are rebuilt.
std::optional<ZuvaUnifiedModelRowItem> pick(const std::vector<ZuvaUnifiedModelRowItem>& rows,
                                            std::span<const std::string_view> candidates) {
    for (auto candidate : candidates) {
        const std::string wanted = foldedText(candidate);
        for (const auto& row : rows) {
            if (foldedText(row.id) == wanted || foldedText(row.apiModelId) == wanted) return row;
        }
    }
    return std::nullopt;
}

}  // namespace

bool isRowSelected(const ZuvaUnifiedModelRowItem& row, const ZuvaAIConfig& config) {
    // Provider and endpoint play no part, so rows that share a name all count as selected.
    const std::string model = foldedText(ZuvaUnicode::trimmedView(config.model));
    return model == foldedText(row.apiModelId) || model == foldedText(row.id) ||
           (row.ollamaTag && model == foldedText(*row.ollamaTag));
}

ZuvaAIConfig configForRow(const ZuvaUnifiedModelRowItem& row, const ZuvaAIConfig& current,
                          const ZuvaAIModelCatalogDocument& document, const std::string& gatewayURL) {
    const std::string gatewayEndpoint = gatewayURL + std::string(gatewayChatPath);
    // Tested before isLocal and the current provider, so neither can send a managed row elsewhere.
    if (row.isVelquorixManaged) return {ZuvaAIProvider::velquorixCredits, gatewayEndpoint, row.apiModelId};
    // May be null; each use below has a fallback for that.
    const ZuvaAIProviderSpec* provider = document.provider(row.providerId);
    if (row.isLocal) {
        if (foldedText(row.providerId) == "ollama") {
            return {ZuvaAIProvider::ollamaLocal, std::string(ollamaChatEndpoint),
                    row.ollamaTag.value_or(row.apiModelId)};
        }
        const std::string base = provider ? provider->defaultBaseUrl : std::string(localServerBase);
        const std::string path = provider ? provider->chatPath : std::string(localServerChatPath);
        return {ZuvaAIProvider::openAI, withoutSlashes(base) + path, row.apiModelId};
    }
    // Someone on credits stays on credits when picking a cloud row; from any other provider the
    // row leads to the own-key route below.
    if (current.provider == ZuvaAIProvider::velquorixCredits) {
        return {ZuvaAIProvider::velquorixCredits, gatewayEndpoint, row.id};
    }
    // Exact format text: a provider spelling it differently is not trusted to speak the OpenAI protocol.
    const std::string endpoint = provider && provider->apiFormat == "openai-compatible"
                                     ? withoutSlashes(provider->defaultBaseUrl) + provider->chatPath
                                     : defaultEndpoint(ZuvaAIProvider::openAI);
    return {ZuvaAIProvider::openAI, endpoint, row.apiModelId};
}

// Two picks can hold the same row: openai/gpt-5-mini is the last auto candidate and the first fast
// one.
QuickPicks quickPicks(const std::vector<ZuvaUnifiedModelRowItem>& rows) {
    QuickPicks picks;
    picks.autoPick = pick(rows, autoCandidates);
    picks.fast = pick(rows, fastCandidates);
    picks.capable = pick(rows, capableCandidates);
    for (const auto& row : rows) {
        if (row.isLocal && row.isInstalledLocally) {
            picks.local = row;
            break;
        }
    }
    if (!picks.local) picks.local = pick(rows, localFallback);
    return picks;
}

std::string activeLabel(const std::vector<ZuvaUnifiedModelRowItem>& rows, const ZuvaAIConfig& config) {
    for (const auto& row : rows) {
        if (isRowSelected(row, config)) return row.displayName;
    }
    if (!config.model.empty()) return config.model;
    return "Velquorix Compass";
}

}  // namespace zuva::ZuvaAIModelSelection
