#pragma once
// The studio's AI assistant for the loaded sheet: a question becomes one SQLite query over the table
// `sheet`, column profiles become a few insight bullets, and the user's own API key per provider lives in
// the system keyring. Every request is one whole chat completion with the app settings' provider, endpoint
// and model.
//
// Synchronous and thread-safe: the studio controller calls the requests off the GUI thread; the settings
// sheet calls the key operations on it. Failures are the chat client's errors (ZuvaAIClientError, or the
// HTTP client's ZuvaHTTPError) passed on unchanged.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetRows.h"
#include "core/studio/ZuvaTableSettings.h"
#include "core/transform/SheetColumnProfile.h"
#include "kit/ai/ZuvaAIClient.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

class ZuvaSibylSheetService {
public:
    static constexpr std::string_view keychainService = "com.velquorix.zuvatable";
    // Followed by the provider's raw value: the host the stored key was entered for.
    static constexpr std::string_view apiKeyHostDefaultsPrefix = "com.velquorix.zuvatable.apiKeyHost.";
    // The model of the one fall-back request when the settings name none.
    static constexpr std::string_view fallbackModel = "llama3.2";

    // Over the shared HTTP client and account manager, without billing callback.
    ZuvaSibylSheetService();
    // `localOllamaEndpoint` is where the fall-back request goes (the local Ollama server by default).
    explicit ZuvaSibylSheetService(ZuvaAIClient client,
                                   std::string localOllamaEndpoint = defaultEndpoint(ZuvaAIProvider::ollamaLocal));

    // Keys, one per provider, in the system keyring (they need no service object); the keyring item's account
    // is the provider's raw value.
    // Saving trims the key; a blank key deletes the item. The host record is first set to name no host, then the
    // key goes into the keyring, then the host of `endpointURL` is recorded: the key is only ever sent to that host,
    // and a save cut off between the writes leaves no key sent anywhere. Neither throws. A save that fails returns
    // the reason, ready to show: the new key is then in no store, and a key saved before stays bound to the host
    // it was saved for (or, when that record cannot be put back, goes too; a host that cannot be recorded once the
    // key is stored takes that key with it). The key is never written anywhere
    // else. Deleting removes the key, and returns the reason, ready to show, when the keyring refuses it (the key
    // and its host record then stay); a host record that cannot be removed is told by the defaults and binds
    // nothing, as it is only read beside a key. A blank key saved is a deletion, with its result.
    static std::optional<std::string> saveAPIKey(std::string_view key, ZuvaAIProvider provider,
                                                 std::string_view endpointURL);
    static std::optional<std::string> loadAPIKey(ZuvaAIProvider provider);  // trimmed; none when blank
    static std::optional<std::string> deleteAPIKey(ZuvaAIProvider provider);
    static bool hasSavedAPIKey(ZuvaAIProvider provider);
    // The lower-cased host recorded with the stored key; none for a key saved without a record.
    static std::optional<std::string> savedAPIKeyHost(ZuvaAIProvider provider);
    // The host the stored key is sent to: the recorded one, else the provider's default endpoint's host (a key
    // saved without a record). None when no key is stored.
    static std::optional<std::string> apiKeyHost(ZuvaAIProvider provider);
    // A save, a removal, apiKeyHost and a request's read of the key take the key and its host record as one: a
    // request sends the key saved before a save or the one it saved, each only to its own host.
    // Tests: runs `step` inside a save, after the record is set to name no host and before the key is stored.
    static void onHostRecordedForTesting(std::function<void()> step);

    // `sampleRows`: the sheet's first rows (only five are sent). `cancellation` ends the request early with the
    // HTTP client's cancelled error, and no fall-back request follows.
    std::string generateSQL(std::string_view prompt, const std::vector<SheetColumnSchema>& columns,
                            const SheetRows& sampleRows, const ZuvaTableSettings& settings,
                            std::shared_ptr<ZuvaCancellationToken> cancellation = nullptr) const;
    // The reply as the model wrote it, untrimmed.
    std::string summarizeInsights(const std::vector<SheetColumnSchema>& columns,
                                  const std::vector<SheetColumnProfile>& profiles, std::int64_t totalRows,
                                  const ZuvaTableSettings& settings, ZuvaLanguage language,
                                  std::shared_ptr<ZuvaCancellationToken> cancellation = nullptr) const;

    static std::string buildSchemaContext(const std::vector<SheetColumnSchema>& columns, const SheetRows& sampleRows);
    static std::string extractCleanSQL(std::string_view reply);
    static std::string sqlSystemPrompt();
    static std::string sqlUserPrompt(std::string_view prompt, const std::vector<SheetColumnSchema>& columns,
                                     const SheetRows& sampleRows);
    static std::string insightsSystemPrompt(ZuvaLanguage language);
    static std::string insightsUserPrompt(const std::vector<SheetColumnProfile>& profiles, std::int64_t totalRows);

private:
    std::string completeWithFallback(std::string_view systemPrompt, std::string_view userPrompt,
                                     const ZuvaTableSettings& settings,
                                     const std::shared_ptr<ZuvaCancellationToken>& cancellation) const;
    // The stored openAI key when the configured endpoint's host is the one it was saved for.
    std::optional<std::string> apiKeyFor(const ZuvaAIConfig& config) const;

    ZuvaAIClient aiClient_;
    std::string localOllamaEndpoint_;
};

}  // namespace zuva
