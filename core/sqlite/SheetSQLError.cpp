/*
 * Pairs each error code with its message: engine and query failures carry the caller's text,
 * cancellation and timeout a fixed sentence.
 */
#include "core/sqlite/SheetSQLError.h"

#include <utility>

namespace zuva {

SheetSQLError::SheetSQLError(SheetSQLErrorCode code, std::string message)
    : ZuvaCodedError<SheetSQLErrorCode>(code, std::move(message)) {}

SheetSQLError SheetSQLError::engineInitFailed(std::string message) {
    // The braces call the two-argument constructor, which must stay non-explicit for these returns
    // to compile.
    return {SheetSQLErrorCode::engineInitFailed, std::move(message)};
}

SheetSQLError SheetSQLError::queryFailed(std::string message) {
    return {SheetSQLErrorCode::queryFailed, std::move(message)};
}

SheetSQLError SheetSQLError::cancelled() {
    return {SheetSQLErrorCode::cancelled, "The query was cancelled."};
}

SheetSQLError SheetSQLError::timedOut() {
    return {SheetSQLErrorCode::timedOut, "The query ran out of time and was stopped."};
}

}  // namespace zuva
