#include "app/controller/SheetSibylAssistant.h"

#include <exception>
#include <utility>

#include "kit/ai/ZuvaAIClientError.h"

namespace zuva {
namespace {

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
                                             ZuvaLanguage language) {
    return asking(language,
                  [&] { return service_->generateSQL(question, columns, sampleRows, settings, currentToken()); });
}

std::string SheetSibylAssistant::summarizeInsights(const std::vector<SheetColumnSchema>& columns,
                                                   const std::vector<SheetColumnProfile>& profiles,
                                                   std::int64_t totalRows, const ZuvaTableSettings& settings,
                                                   ZuvaLanguage language) {
    return asking(language, [&] {
        return service_->summarizeInsights(columns, profiles, totalRows, settings, language, currentToken());
    });
}

std::shared_ptr<ZuvaCancellationToken> SheetSibylAssistant::currentToken() {
    const std::lock_guard lock(mutex_);
    return token_;
}

void SheetSibylAssistant::cancelRequests() {
    std::shared_ptr<ZuvaCancellationToken> running;
    {
        const std::lock_guard lock(mutex_);
        running = std::exchange(token_, ZuvaCancellationToken::make());
    }
    running->cancel();
}

}  // namespace zuva
