#pragma once
// The AI settings card's choice rules, without a display: whether a row is the configured model, the
// configuration a chosen row writes, the four quick picks and the active label.
#include <optional>
#include <string>
#include <vector>

#include "kit-ui/settings/ZuvaUnifiedModelRowItem.h"
#include "kit/ai/ZuvaAIConfig.h"
#include "kit/ai/catalog/ZuvaAIModelCatalogDocument.h"

namespace zuva::ZuvaAIModelSelection {

// The configured model trimmed and lower-cased equals the row's API model id, id or Ollama tag, lower-cased.
bool isRowSelected(const ZuvaUnifiedModelRowItem& row, const ZuvaAIConfig& config);

// The whole configuration a chosen row writes: managed rows go through the credits gateway, Ollama rows to the
// local Ollama server, other local rows to their server's OpenAI-compatible endpoint, and cloud rows through
// the gateway (with the full catalog id) when that is the current provider, else straight to the provider.
// `gatewayURL` is the credits gateway's base address.
ZuvaAIConfig configForRow(const ZuvaUnifiedModelRowItem& row, const ZuvaAIConfig& current,
                          const ZuvaAIModelCatalogDocument& document, const std::string& gatewayURL);

struct QuickPicks {
    std::optional<ZuvaUnifiedModelRowItem> autoPick;
    std::optional<ZuvaUnifiedModelRowItem> fast;
    std::optional<ZuvaUnifiedModelRowItem> capable;
    std::optional<ZuvaUnifiedModelRowItem> local;
};

// Candidate order outranks row order; the local pick is the first installed local row, else the fallback list.
QuickPicks quickPicks(const std::vector<ZuvaUnifiedModelRowItem>& rows);

// The name of the first selected row; else the configured model as stored when not empty; else the router.
std::string activeLabel(const std::vector<ZuvaUnifiedModelRowItem>& rows, const ZuvaAIConfig& config);

}  // namespace zuva::ZuvaAIModelSelection
