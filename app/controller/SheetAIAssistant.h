#pragma once
// What the studio controller asks of an AI assistant: a question about the sheet turned into SQL, and column
// profiles summarised into insight bullets. The controller calls both on a worker thread, one request at a
// time, and applies the answer on the GUI thread; an implementation blocks until it has the answer.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetRows.h"
#include "core/studio/ZuvaTableSettings.h"
#include "core/transform/SheetColumnProfile.h"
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

    // Throws SheetAIAssistantFailure.
    virtual std::string generateSQL(const std::string& question, const std::vector<SheetColumnSchema>& columns,
                                    const SheetRows& sampleRows, const ZuvaTableSettings& settings,
                                    ZuvaLanguage language) = 0;
    virtual std::string summarizeInsights(const std::vector<SheetColumnSchema>& columns,
                                          const std::vector<SheetColumnProfile>& profiles, std::int64_t totalRows,
                                          const ZuvaTableSettings& settings, ZuvaLanguage language) = 0;
};

}  // namespace zuva
