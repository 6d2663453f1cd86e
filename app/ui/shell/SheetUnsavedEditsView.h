#pragma once
// The question asked before a document with unsaved edits is closed or replaced, on the deep-cyan ground: the
// warning symbol, "“<title>” has unsaved edits", a line saying what each way out does, then Discard at the
// leading edge and Cancel and the primary "Export…" at the trailing edge. It answers once, through answered();
// Escape and the window's close button are the host's Cancel. Texts in the language it is made with.
// GUI thread only.
//
// Parts: unsavedEditsView.title, .message, .discard, .cancel, .export.
#include <QSize>
#include <string>

#include "app/controller/SheetStudioViewModel.h"
#include "kit-ui/toolkit/ZuvaGroundBackground.h"

namespace zuva {

class SheetUnsavedEditsView : public ZuvaGroundBackground {
    Q_OBJECT

public:
    static constexpr int width = 460;
    static constexpr int padding = 20;

    SheetUnsavedEditsView(const std::string& documentTitle, ZuvaLanguage language, QWidget* parent = nullptr);

    QSize sizeHint() const override;

signals:
    void answered(zuva::SheetUnsavedEditsAnswer answer);
};

}  // namespace zuva
