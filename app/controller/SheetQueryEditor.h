#pragma once
// The query editor: the text typed, the last good result, and the error of the last run shown beside it. The
// text outlives a document (a close keeps it); the result and error describe a document's rows and go with it.
#include <optional>
#include <string>

#include "core/sql/SheetSQLResult.h"

namespace zuva {

struct SheetQueryEditor {
    std::string text;
    std::optional<SheetSQLResult> result{};
    std::optional<std::string> errorText{};

    // A new document: what was run over the last one goes.
    void forgetOutcome() {
        result.reset();
        errorText.reset();
    }
};

}  // namespace zuva
