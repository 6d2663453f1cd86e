// The studio controller's question before unsaved edits would be lost: closing the document or replacing it
// by an opened file, a pasted table or a blank sheet.
#include <QPointer>

#include "app/controller/SheetStudioViewModel.h"

namespace zuva {

bool SheetStudioViewModel::mustAskAboutUnsavedEdits() const {
    // Without anyone to ask (a run without desktop) the action goes on as before.
    return edits_.isOpen() || (store_.metadata().isDirty && onUnsavedEditsQuestion);
}

QFuture<void> SheetStudioViewModel::afterUnsavedEditsSettled(std::function<QFuture<void>()> action) {
    requireGUIThread();
    commitOpenEdits();
    if (!mustAskAboutUnsavedEdits()) return action();
    bool opened = false;
    QFuture<void> done = edits_.wait(std::move(action), opened);
    if (!opened) return done;  // it joins the question already open

    const std::uint64_t asked = edits_.count();
    QPointer<SheetStudioViewModel> self(this);
    onUnsavedEditsQuestion([self, asked](SheetUnsavedEditsAnswer answer) {
        // Each question is answered once, and only by its own reply.
        if (!self || !self->edits_.isAsking(asked)) return;
        switch (answer) {
            case SheetUnsavedEditsAnswer::discard: self->settleUnsavedEdits(true); return;
            case SheetUnsavedEditsAnswer::cancel: self->settleUnsavedEdits(false); return;
            case SheetUnsavedEditsAnswer::exportFirst:
                self->edits_.exportFirst();
                if (self->export_.showSheet)
                    emit self->sheetFlagsChanged();  // the sheet already open now exports the whole sheet
                else
                    self->setShowExportSheet(true);
                return;
        }
    });
    return done;
}

std::optional<QFuture<void>> SheetStudioViewModel::askBeforeReplacing(std::function<QFuture<void>()> retry) {
    // Consumed by the one call it was given for: a later action asks again.
    if (!edits_.isLetThrough()) commitOpenEdits();
    if (edits_.takeLetThrough() || !mustAskAboutUnsavedEdits()) return std::nullopt;
    return afterUnsavedEditsSettled([this, retry = std::move(retry)] {
        edits_.letThrough();
        return retry();
    });
}

void SheetStudioViewModel::settleUnsavedEdits(bool proceed) {
    auto waiting = edits_.settle();
    if (!proceed) return;  // the dropped promises cancel their futures
    // The actions run as the command that asked would have: one that fails says so.
    for (auto& [action, promise] : waiting) {
        runSaying(action).then(this, [promise] { promise->finish(); }).onCanceled(this, [promise] {
            promise->future().cancel();
            promise->finish();
        });
    }
}

}  // namespace zuva
