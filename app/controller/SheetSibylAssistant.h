/*
 * Lets callers of the assistant interface handle SheetAIAssistantFailure without knowing the chat
 * client's own error type.
 */
#pragma once
// The studio's assistant over the sheet AI service: the service's chat-client failures become texts in the
// language of the request.
#include <memory>

#include "app/controller/SheetAIAssistant.h"
#include "core/studio/ZuvaSibylSheetService.h"

namespace zuva {

class SheetSibylAssistant final : public SheetAIAssistant {
public:
    // `service` must not be null: service() and both requests dereference it without a check.
    explicit SheetSibylAssistant(std::shared_ptr<const ZuvaSibylSheetService> service);

    // The reference does not extend the service's life, so use it only while this assistant or
    // another owner holds the service.
    const ZuvaSibylSheetService& service() const { return *service_; }

    std::string generateSQL(const std::string& question, const std::vector<SheetColumnSchema>& columns,
                            const SheetRows& sampleRows, const ZuvaTableSettings& settings, ZuvaLanguage language,
                            const std::shared_ptr<ZuvaCancellationToken>& cancellation) override;
    std::string summarizeInsights(const std::vector<SheetColumnSchema>& columns,
                                  const std::vector<SheetColumnProfile>& profiles, std::int64_t totalRows,
                                  const ZuvaTableSettings& settings, ZuvaLanguage language,
                                  const std::shared_ptr<ZuvaCancellationToken>& cancellation) override;

private:
    // Shared and const: other owners may hold the same service, and this class calls only its
    // const methods.
    std::shared_ptr<const ZuvaSibylSheetService> service_;
};

}  // namespace zuva
