#pragma once
// How the controller's runForDocument, the one way work for a document runs, treats a piece of work
// (SheetStudioDocumentWork.h).
#include <functional>
#include <string>

#include "app/controller/SheetDocumentSession.h"

namespace zuva {

struct SheetDocumentWork {
    // What a change of the rows or columns made meanwhile does: nothing (apply), the work runs again over the new
    // data (rerun), or the result is refused (refuse). A refused work stands for the data of its request: a change
    // made after the request, even before the work started, refuses it, and it does not start.
    enum class OnDataChange { apply, rerun, refuse };
    OnDataChange onDataChange = OnDataChange::rerun;
    // The work reads the rows shown (after the search, filters and sort): with rerun, a change of them meanwhile
    // runs it again too.
    bool readsRowsShown = false;
    // A result that stands for the rows it read (a written file) is reported even when its document was
    // replaced meanwhile; any other result of a replaced document goes.
    bool appliesToReplacedDocument = false;
    // What an error toast says when a result is refused, asked for then.
    std::function<std::string()> refusal{};
    // The session's flag raised while the work runs, if any.
    bool SheetDocumentSession::*busy = nullptr;
    // Whether the work counts for isWorking().
    bool counted = true;
    // Runs once the work ended, after the busy state went.
    std::function<void()> whenEnded{};
    // Runs, once the work ended, when the document was replaced before the work started, or before its result
    // could apply (when it does not apply to a replaced document).
    std::function<void()> whenReplaced{};
};

}  // namespace zuva
