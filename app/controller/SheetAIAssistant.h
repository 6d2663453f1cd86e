#pragma once
// What the studio controller asks of an AI assistant: a question about the sheet turned into SQL, and column
// profiles summarised into insight bullets. The controller calls both on a worker thread, one request at a
// time, and applies the answer on the GUI thread; an implementation blocks until it has the answer.
// The user's own API keys live with the assistant too: the controller saves and removes them on a worker.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetRows.h"
#include "core/studio/ZuvaTableSettings.h"
#include "core/transform/SheetColumnProfile.h"
#include "kit/platform/ZuvaCancellationToken.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

// A failed request; the message is ready to show in the language the request was made in.
class SheetAIAssistantFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SheetAIAssistant {
public:
    virtual ~SheetAIAssistant() = default;

    // Throws SheetAIAssistantFailure. `cancellation` is the request's own, made when the user asked: once it is
    // cancelled (its Cancel, or the studio quits), a request not yet sent is not sent, and one waiting for its reply
    // fails soon after, as cancelled.
    virtual std::string generateSQL(const std::string& question, const std::vector<SheetColumnSchema>& columns,
                                    const SheetRows& sampleRows, const ZuvaTableSettings& settings,
                                    ZuvaLanguage language,
                                    const std::shared_ptr<ZuvaCancellationToken>& cancellation) = 0;
    virtual std::string summarizeInsights(const std::vector<SheetColumnSchema>& columns,
                                          const std::vector<SheetColumnProfile>& profiles, std::int64_t totalRows,
                                          const ZuvaTableSettings& settings, ZuvaLanguage language,
                                          const std::shared_ptr<ZuvaCancellationToken>& cancellation) = 0;

    // The keys, by default in the system keyring, where the sheet AI service reads them. Saving records the
    // host of `endpointURL` with the key (it is only ever sent there). Neither throws: a failed save returns
    // the reason, ready to show, and leaves the new key nowhere; a failed deletion returns the reason, and the
    // key stays. A keyring that cannot be reached may take seconds to answer. Safe on any thread.
    virtual std::optional<std::string> saveAPIKey(std::string_view key, ZuvaAIProvider provider,
                                                  std::string_view endpointURL);
    virtual std::optional<std::string> deleteAPIKey(ZuvaAIProvider provider);
    // The host the stored key of `provider` is sent to; none when no key is stored.
    virtual std::optional<std::string> apiKeyHost(ZuvaAIProvider provider);
};

}  // namespace zuva
