// The registry's discovery of models installed on the local model servers.
#include <cmath>
#include <limits>

#include "kit/account/ZuvaServiceAddress.h"
#include "kit/ai/catalog/ZuvaAIModelRegistry.h"
#include "kit/platform/ZuvaURL.h"

namespace zuva {
namespace {

// Each server gets this long in all, so two silent servers cost about twice that.
constexpr double kServerTimeLimitSeconds = 1.4;

struct LocalServer {
    std::string_view path;     // below the base address
    std::string_view member;   // the reply's array of models
    std::string_view nameKey;  // each element's model name
    std::string_view providerId;
    std::string_view nameSuffix;  // of the display name when the catalog has no match
};

constexpr LocalServer kOllama{"/api/tags", "models", "name", "ollama", " (Ollama)"};
constexpr LocalServer kLMStudio{"/models", "data", "id", "lmstudio", " (LM Studio)"};

// The reply's array of model objects; none when the server cannot be reached, answers outside 2xx, or
// answers with anything but an object whose member is an array of objects only.
std::optional<nlohmann::json> fetchModels(const ZuvaHTTPClient& client, std::string_view baseURL,
                                          const LocalServer& server,
                                          const std::shared_ptr<ZuvaCancellationToken>& cancellation) {
    const std::string address = std::string(ZuvaServiceAddress::trimmingSlashes(baseURL)) + std::string(server.path);
    if (!ZuvaURL::parse(address)) return std::nullopt;
    ZuvaHTTPRequest request("GET", address, kServerTimeLimitSeconds);
    request.totalTimeoutSeconds = kServerTimeLimitSeconds;
    request.cancellation = cancellation;
    ZuvaHTTPResponse response;
    try {
        response = client.send(request);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!response.isSuccess()) return std::nullopt;
    auto body = nlohmann::json::parse(response.body, nullptr, false);
    if (!body.is_object()) return std::nullopt;
    const auto found = body.find(server.member);
    if (found == body.end() || !found->is_array()) return std::nullopt;
    for (const auto& element : *found)
        if (!element.is_object()) return std::nullopt;
    return std::move(*found);
}

// Ollama's size in bytes, any fraction dropped; absent when it is not a number or does not fit 64 bits.
std::optional<std::int64_t> sizeBytes(const nlohmann::json& element) {
    const auto found = element.find("size");
    if (found == element.end() || !found->is_number()) return std::nullopt;
    if (found->is_number_unsigned()) {
        const auto value = found->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    if (found->is_number_integer()) return found->get<std::int64_t>();
    const double value = std::trunc(found->get<double>());
    // 2^63 is the first double above the range.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

void appendRecords(std::vector<ZuvaAIDiscoveredLocalModel>& records, const nlohmann::json& elements,
                   const LocalServer& server, const ZuvaAIModelCatalogDocument& document) {
    const std::string prefix = std::string(server.providerId) + "/";
    for (const auto& element : elements) {
        const auto name = element.find(server.nameKey);
        if (name == element.end() || !name->is_string()) continue;
        const auto& text = name->get_ref<const std::string&>();
        if (text.empty()) continue;
        const ZuvaAIModelSpec* match = document.model(prefix + text);
        if (!match) match = document.model(text);
        ZuvaAIDiscoveredLocalModel record;
        record.id = prefix + text;
        record.providerId = std::string(server.providerId);
        record.apiModelId = text;
        record.displayName = match ? match->displayName : text + std::string(server.nameSuffix);
        if (server.providerId == kOllama.providerId) record.sizeBytes = sizeBytes(element);
        if (match) record.catalogMatch = *match;
        records.push_back(std::move(record));
    }
}

}  // namespace

std::vector<ZuvaAIDiscoveredLocalModel>
ZuvaAIModelRegistry::discoverLocalModels(std::string_view ollamaBaseURL, std::string_view lmStudioBaseURL,
                                         const std::shared_ptr<ZuvaCancellationToken>& cancellation) {
    const auto document = loadCurrent().document;
    std::vector<ZuvaAIDiscoveredLocalModel> records;
    // One server after the other, never both at once; the mutex is not held while they answer.
    if (const auto models = fetchModels(client_, ollamaBaseURL, kOllama, cancellation))
        appendRecords(records, *models, kOllama, document);
    if (const auto models = fetchModels(client_, lmStudioBaseURL, kLMStudio, cancellation))
        appendRecords(records, *models, kLMStudio, document);
    return records;
}

}  // namespace zuva
