#pragma once
// The welcome screen's drop hint: "arrow.down.doc" in the accent and "Or drag & drop any tabular file anywhere
// into this window" in muted caption text, on a surface1 capsule with a hairline border. It only informs: the
// window takes the drop.
#include "app/ui/look/SheetPanel.h"

class QLabel;

namespace zuva {

class SheetStudioViewModel;

class SheetWelcomeDropHint : public SheetPanel {
    Q_OBJECT

public:
    explicit SheetWelcomeDropHint(SheetStudioViewModel& viewModel, QWidget* parent = nullptr);

private:
    void relabel();

    SheetStudioViewModel& viewModel_;
    QLabel* text_;
};

}  // namespace zuva
