/*
 * Forwards both requests to the sheet service through asking(), which turns the exceptions it
 * catches into SheetAIAssistantFailure with a text ready to show. The calls are synchronous: the
 * answer or the failure reaches the caller on the thread that asked.
 */
#include "app/controller/SheetSibylAssistant.h"

#include <exception>
#include <utility>

#include "kit/ai/ZuvaAIClientError.h"

namespace zuva {
namespace {

// Runs `request` at once, so the callers' lambdas can capture their arguments by reference. The
// client's error has its own handler because its text is made in `language`; other standard
// exceptions pass on what() as it is. Anything thrown that is neither kind leaves unchanged.
template <typename Request>
std::string asking(ZuvaLanguage language, Request&& request) {
    try {
        return request();
    } catch (const ZuvaAIClientError& error) {
        throw SheetAIAssistantFailure(error.localizedDescription(language));
    } catch (const std::exception& error) {
        // Transport failures carry the text layer's description from when they were made.
        throw SheetAIAssistantFailure(error.what());
    }
}

}  // namespace

SheetSibylAssistant::SheetSibylAssistant(std::shared_ptr<const ZuvaSibylSheetService> service)
    : service_(std::move(service)) {}

std::string SheetSibylAssistant::generateSQL(const std::string& question, const std::vector<SheetColumnSchema>& columns,
                                             const SheetRows& sampleRows, const ZuvaTableSettings& settings,
                                             ZuvaLanguage language,
                                             const std::shared_ptr<ZuvaCancellationToken>& cancellation) {
    // The service is not given `language` here; it only words a client failure.
    return asking(language,
                  [&] { return service_->generateSQL(question, columns, sampleRows, settings, cancellation); });
}

std::string SheetSibylAssistant::summarizeInsights(const std::vector<SheetColumnSchema>& columns,
                                                   const std::vector<SheetColumnProfile>& profiles,
                                                   std::int64_t totalRows, const ZuvaTableSettings& settings,
                                                   ZuvaLanguage language,
                                                   const std::shared_ptr<ZuvaCancellationToken>& cancellation) {
    // Here `language` has two uses: it goes to the service with the request, and it words a client
    // failure.
    return asking(language, [&] {
        return service_->summarizeInsights(columns, profiles, totalRows, settings, language, cancellation);
    });
}

}  // namespace zuva
