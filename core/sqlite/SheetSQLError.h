#pragma once
// Failures of the in-memory SQL engine (and of the SQLite export). The messages are SQLite's own or fixed
// English sentences; they are shown as they are, in every language.
#include <string>

#include "kit/platform/ZuvaError.h"

namespace zuva {

enum class SheetSQLErrorCode {
    engineInitFailed,  // opening the database, creating the table or preparing the insert failed
    queryFailed,       // empty query, no columns, or the query failed to compile or to run
    cancelled,         // the caller cancelled the query
    timedOut,          // the query ran past its deadline
};

class SheetSQLError : public ZuvaCodedError<SheetSQLErrorCode> {
public:
    SheetSQLError(SheetSQLErrorCode code, std::string message);
    static SheetSQLError engineInitFailed(std::string message);
    static SheetSQLError queryFailed(std::string message);
    // "The query was cancelled."
    static SheetSQLError cancelled();
    // "The query ran out of time and was stopped."
    static SheetSQLError timedOut();

    // The carried message, unchanged.
    const std::string& errorDescription() const noexcept { return localizedDescription(); }
};

}  // namespace zuva
