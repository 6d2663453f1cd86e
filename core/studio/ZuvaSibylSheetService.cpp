#include "core/studio/ZuvaSibylSheetService.h"

#include <mutex>

#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/keychain/ZuvaKeychainStore.h"
#include "kit/net/ZuvaHTTPClient.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaURL.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

constexpr std::size_t maxSampleRows = 5;
constexpr std::size_t maxProfileLines = 16;
constexpr std::string_view fence = "```";
// The default endpoint of the maker's local AI gateway app; a failure there is retried once at Ollama.
constexpr std::string_view localGatewayPort = "11439";

// A key and its host record are written and read together, so a request never pairs a key with another's host.
std::mutex& keyRecordMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void()>& hostRecordedStep() {
    static std::function<void()> step;
    return step;
}

std::string hostKey(ZuvaAIProvider provider) {
    return std::string(ZuvaSibylSheetService::apiKeyHostDefaultsPrefix) + std::string(rawValue(provider));
}

// The lower-cased host of an endpoint; empty when the text is no URL.
std::string hostOf(std::string_view endpointURL) {
    const auto url = ZuvaURL::parse(ZuvaUnicode::trimmed(endpointURL));
    return url ? ZuvaUnicode::lowercased(url->host) : std::string();
}

// A key saved without a record belongs to the provider's default host.
std::string hostOfStoredKey(ZuvaAIProvider provider) {
    return ZuvaSibylSheetService::savedAPIKeyHost(provider).value_or(hostOf(defaultEndpoint(provider)));
}

bool isASCIILetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool startsWithSQLIgnoringCase(std::string_view text) {
    if (text.size() < 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        const char c = static_cast<char>(text[i] | 0x20);
        if (c != "sql"[i]) return false;
    }
    return true;
}

// The text after the first fence tagged "sql" (any case); a longer tag such as "sqlite" or "sql3" is skipped
// with the rest of its line so it does not leak into the query.
std::optional<std::string_view> afterSQLFence(std::string_view text) {
    for (std::size_t at = text.find(fence); at != std::string_view::npos; at = text.find(fence, at + 1)) {
        std::string_view after = text.substr(at + fence.size());
        if (!startsWithSQLIgnoringCase(after)) continue;
        after.remove_prefix(3);
        if (!after.empty() && isASCIILetterOrDigit(after.front())) {
            const std::size_t lineEnd = after.find('\n');
            after = lineEnd == std::string_view::npos ? std::string_view{} : after.substr(lineEnd + 1);
        }
        return after;
    }
    return std::nullopt;
}

std::string profileLine(const SheetColumnProfile& profile) {
    std::string line = "- " + profile.columnName + " (" + std::string(rawValue(profile.inferredType)) +
                       "): " + std::to_string(profile.uniqueCount) + " unique, " +
                       ZuvaNumbers::fixed(profile.nullPercent(), 1) + "% empty";
    if (profile.minNumeric && profile.meanNumeric && profile.maxNumeric)
        line += ", min=" + ZuvaNumbers::fixed(*profile.minNumeric, 2) +
                " mean=" + ZuvaNumbers::fixed(*profile.meanNumeric, 2) +
                " max=" + ZuvaNumbers::fixed(*profile.maxNumeric, 2);
    if (!profile.topValues.empty()) {
        const auto& top = profile.topValues.front();
        line += ", top='" + top.value + "' (" + std::to_string(top.count) + ")";
    }
    return line;
}

std::optional<std::string> deleteKeyAndRecord(ZuvaAIProvider provider) {
    try {
        ZuvaKeychainStore::remove(ZuvaSibylSheetService::keychainService, rawValue(provider));
    } catch (const std::exception& error) {
        // The key may still be there, so its host record stays with it.
        return zuvaText("The API key was not removed: " + std::string(error.what()),
                        "API anahtarı silinmedi: " + std::string(error.what()));
    }
    (void)ZuvaUserDefaults::standard().remove(hostKey(provider));
    return std::nullopt;
}

}  // namespace

ZuvaSibylSheetService::ZuvaSibylSheetService()
    : ZuvaSibylSheetService(ZuvaAIClient(ZuvaHTTPClient::shared(), ZuvaCreditsAccountManager::shared())) {}

ZuvaSibylSheetService::ZuvaSibylSheetService(ZuvaAIClient client, std::string localOllamaEndpoint)
    : aiClient_(std::move(client)), localOllamaEndpoint_(std::move(localOllamaEndpoint)) {}

std::optional<std::string> ZuvaSibylSheetService::saveAPIKey(std::string_view key, ZuvaAIProvider provider,
                                                             std::string_view endpointURL) {
    const std::string trimmed = ZuvaUnicode::trimmed(key);
    if (trimmed.empty()) return deleteAPIKey(provider);
    const std::lock_guard lock(keyRecordMutex());
    auto& defaults = ZuvaUserDefaults::standard();
    const std::string record = hostKey(provider);
    const std::optional<std::string> previousHost = defaults.string(record);
    // While the keyring is written, the record names no host: a save cut off there (the process ended at the
    // unlock prompt) leaves whichever key the keyring holds sent nowhere, rather than to the other key's host.
    if (const auto failure = defaults.setString(record, ""))
        return zuvaText("The API key was not saved: " + failure->reason,
                        "API anahtarı kaydedilmedi: " + failure->reason);
    if (hostRecordedStep()) hostRecordedStep()();
    try {
        ZuvaKeychainStore::save(trimmed, keychainService, rawValue(provider));
    } catch (const std::exception& error) {
        // The keyring kept what it held: a key saved before goes back to the host it was saved for, or goes.
        const auto restored = previousHost ? defaults.setString(record, *previousHost) : defaults.remove(record);
        if (restored) {
            try {
                ZuvaKeychainStore::remove(keychainService, rawValue(provider));
            } catch (const std::exception& removal) {
                return std::string(error.what()) + " " + removal.what();
            }
        }
        return std::string(error.what());
    }
    if (const auto failure = defaults.setString(record, hostOf(endpointURL))) {
        // The key is bound to no host: it goes, so that nothing says it is saved.
        try {
            ZuvaKeychainStore::remove(keychainService, rawValue(provider));
        } catch (const std::exception&) {
            // Left under a record of no host, it is sent nowhere.
        }
        return zuvaText("The API key was not saved: " + failure->reason,
                        "API anahtarı kaydedilmedi: " + failure->reason);
    }
    return std::nullopt;
}

std::optional<std::string> ZuvaSibylSheetService::loadAPIKey(ZuvaAIProvider provider) {
    const auto stored = ZuvaKeychainStore::load(keychainService, rawValue(provider));
    if (!stored) return std::nullopt;
    std::string trimmed = ZuvaUnicode::trimmed(*stored);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

std::optional<std::string> ZuvaSibylSheetService::deleteAPIKey(ZuvaAIProvider provider) {
    const std::lock_guard lock(keyRecordMutex());
    return deleteKeyAndRecord(provider);
}

bool ZuvaSibylSheetService::hasSavedAPIKey(ZuvaAIProvider provider) {
    return loadAPIKey(provider).has_value();
}

std::optional<std::string> ZuvaSibylSheetService::savedAPIKeyHost(ZuvaAIProvider provider) {
    return ZuvaUserDefaults::standard().string(hostKey(provider));
}

std::optional<std::string> ZuvaSibylSheetService::apiKeyHost(ZuvaAIProvider provider) {
    const std::lock_guard lock(keyRecordMutex());
    if (!hasSavedAPIKey(provider)) return std::nullopt;
    return hostOfStoredKey(provider);
}

void ZuvaSibylSheetService::onHostRecordedForTesting(std::function<void()> step) {
    const std::lock_guard lock(keyRecordMutex());
    hostRecordedStep() = std::move(step);
}

std::string ZuvaSibylSheetService::buildSchemaContext(const std::vector<SheetColumnSchema>& columns,
                                                      const SheetRows& sampleRows) {
    std::string text = "Columns: ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) text += ", ";
        text += "\"" + columns[i].name + "\" (" + std::string(sqliteAffinity(columns[i].inferredType)) + ")";
    }
    text += "\nSample rows:\n";
    const std::size_t cells = std::min(columns.size(), sampleRows.columnCount());
    const std::size_t rows = std::min(maxSampleRows, sampleRows.rowCount());
    for (std::size_t r = 0; r < rows; ++r) {
        if (r > 0) text += "\n";
        const SheetRowView row = sampleRows.row(r);
        for (std::size_t c = 0; c < cells; ++c) {
            if (c > 0) text += " | ";
            text += row[c];
        }
    }
    return text;
}

std::string ZuvaSibylSheetService::extractCleanSQL(std::string_view reply) {
    const std::string_view trimmed = ZuvaUnicode::trimmedView(reply);
    std::optional<std::string_view> body = afterSQLFence(trimmed);
    if (!body) {
        const std::size_t open = trimmed.find(fence);
        if (open == std::string_view::npos) return std::string(trimmed);
        body = trimmed.substr(open + fence.size());
    }
    const std::size_t close = body->find(fence);
    if (close == std::string_view::npos) return std::string(trimmed);
    return ZuvaUnicode::trimmed(body->substr(0, close));
}

std::string ZuvaSibylSheetService::sqlSystemPrompt() {
    return "You are an expert SQLite data analyst inside ZuvaTable.\n"
           "The active dataset is loaded into a single SQLite table named `sheet`.\n"
           "Return ONLY valid, executable SQLite SQL querying `sheet` without markdown prose or explanation.\n"
           "Always wrap column names containing spaces or non-ASCII characters in double quotes.";
}

std::string ZuvaSibylSheetService::sqlUserPrompt(std::string_view prompt, const std::vector<SheetColumnSchema>& columns,
                                                 const SheetRows& sampleRows) {
    return "Table: sheet\n" + buildSchemaContext(columns, sampleRows) + "\n\nQuestion:\n" + std::string(prompt);
}

std::string ZuvaSibylSheetService::insightsSystemPrompt(ZuvaLanguage language) {
    return "You are a sharp data analyst inside ZuvaTable. " +
           zuvaText("Respond concisely in English with 4-5 actionable bullet points.",
                    "Respond concisely in Turkish with 4-5 actionable bullet points.", {}, language);
}

std::string ZuvaSibylSheetService::insightsUserPrompt(const std::vector<SheetColumnProfile>& profiles,
                                                      std::int64_t totalRows) {
    std::string text = "Total rows: " + std::to_string(totalRows) + "\nColumn profiles:\n";
    const std::size_t lines = std::min(maxProfileLines, profiles.size());
    for (std::size_t i = 0; i < lines; ++i) {
        if (i > 0) text += "\n";
        text += profileLine(profiles[i]);
    }
    return text + "\nIdentify anomalies, dominant segments, and recommended next SQL/pivot checks.";
}

std::string ZuvaSibylSheetService::generateSQL(std::string_view prompt, const std::vector<SheetColumnSchema>& columns,
                                               const SheetRows& sampleRows, const ZuvaTableSettings& settings,
                                               std::shared_ptr<ZuvaCancellationToken> cancellation) const {
    const std::string reply =
        completeWithFallback(sqlSystemPrompt(), sqlUserPrompt(prompt, columns, sampleRows), settings, cancellation);
    return extractCleanSQL(reply);
}

std::string ZuvaSibylSheetService::summarizeInsights(const std::vector<SheetColumnSchema>&,
                                                     const std::vector<SheetColumnProfile>& profiles,
                                                     std::int64_t totalRows, const ZuvaTableSettings& settings,
                                                     ZuvaLanguage language,
                                                     std::shared_ptr<ZuvaCancellationToken> cancellation) const {
    return completeWithFallback(insightsSystemPrompt(language), insightsUserPrompt(profiles, totalRows), settings,
                                cancellation);
}

std::optional<std::string> ZuvaSibylSheetService::apiKeyFor(const ZuvaAIConfig& config) const {
    // Keys stored for the local server or the credits gateway are never sent: the gateway gets the account's
    // token from the client, the local server nothing.
    if (config.provider != ZuvaAIProvider::openAI) return std::nullopt;
    const std::lock_guard lock(keyRecordMutex());
    auto key = loadAPIKey(config.provider);
    if (!key) return std::nullopt;
    // A catalog pick or a typed endpoint can move the provider to another host; the key stays with the host
    // it was entered for.
    const std::string savedFor = hostOfStoredKey(config.provider);
    if (savedFor.empty() || hostOf(config.endpointURL) != savedFor) return std::nullopt;
    return key;
}

std::string
ZuvaSibylSheetService::completeWithFallback(std::string_view systemPrompt, std::string_view userPrompt,
                                            const ZuvaTableSettings& settings,
                                            const std::shared_ptr<ZuvaCancellationToken>& cancellation) const {
    const ZuvaAIConfig config = settings.aiConfig();
    try {
        return aiClient_.complete(systemPrompt, userPrompt, config, apiKeyFor(config), cancellation);
    } catch (...) {
        if ((cancellation && cancellation->isCancelled()) || config.provider != ZuvaAIProvider::ollamaLocal ||
            config.endpointURL.find(localGatewayPort) == std::string::npos)
            throw;
    }
    // The local gateway app did not answer: one try at a plain local Ollama server, whose failure is the one
    // reported.
    const ZuvaAIConfig retry{ZuvaAIProvider::ollamaLocal, localOllamaEndpoint_,
                             settings.aiModel.empty() ? std::string(fallbackModel) : settings.aiModel};
    return aiClient_.complete(systemPrompt, userPrompt, retry, std::nullopt, cancellation);
}

}  // namespace zuva
