// The studio controller's question before unsaved edits would be lost: closing the document or replacing it
// by an opened file, a pasted table or a blank sheet.
#include <QPointer>

#include "app/controller/SheetStudioViewModel.h"

namespace zuva {

bool SheetStudioViewModel::mustAskAboutUnsavedEdits() const {
    // Without anyone to ask (a run without desktop) the action goes on as before.
    return editsQuestion_ != EditsQuestion::none || (store_.metadata().isDirty && onUnsavedEditsQuestion);
}

QFuture<void> SheetStudioViewModel::afterUnsavedEditsSettled(std::function<QFuture<void>()> action) {
    requireGUIThread();
    commitOpenEdits();
    if (!mustAskAboutUnsavedEdits()) return action();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    waitingForEdits_.emplace_back(std::move(action), std::move(promise));
    if (editsQuestion_ != EditsQuestion::none) return done;  // it joins the question already open

    editsQuestion_ = EditsQuestion::asking;
    const std::uint64_t asked = ++editsQuestionCount_;
    QPointer<SheetStudioViewModel> self(this);
    onUnsavedEditsQuestion([self, asked](SheetUnsavedEditsAnswer answer) {
        // Each question is answered once, and only by its own reply.
        if (!self || self->editsQuestion_ != EditsQuestion::asking || self->editsQuestionCount_ != asked) return;
        switch (answer) {
            case SheetUnsavedEditsAnswer::discard: self->settleUnsavedEdits(true); return;
            case SheetUnsavedEditsAnswer::cancel: self->settleUnsavedEdits(false); return;
            case SheetUnsavedEditsAnswer::exportFirst:
                self->editsQuestion_ = EditsQuestion::exporting;
                if (self->showExportSheet_)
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
    if (!replaceLetThrough_) commitOpenEdits();
    if (std::exchange(replaceLetThrough_, false) || !mustAskAboutUnsavedEdits()) return std::nullopt;
    return afterUnsavedEditsSettled([this, retry = std::move(retry)] {
        replaceLetThrough_ = true;
        return retry();
    });
}

void SheetStudioViewModel::settleUnsavedEdits(bool proceed) {
    editsQuestion_ = EditsQuestion::none;
    auto waiting = std::exchange(waitingForEdits_, {});
    if (!proceed) return;  // the dropped promises cancel their futures
    for (auto& [action, promise] : waiting) {
        action().then(this, [promise] { promise->finish(); }).onCanceled(this, [promise] {
            promise->future().cancel();
            promise->finish();
        });
    }
}

}  // namespace zuva
