#pragma once
// The welcome screen's start row: "Open File…" (the primary button), "New Blank Sheet" and "Paste from
// Clipboard", 10 apart, each at its ideal size and never disabled. Relabelled when the language changes.
#include <QWidget>

namespace zuva {

class SheetStudioViewModel;
class ZuvaGlassButton;
class ZuvaPrimaryButton;

class SheetWelcomeStartButtons : public QWidget {
    Q_OBJECT

public:
    explicit SheetWelcomeStartButtons(SheetStudioViewModel& viewModel, QWidget* parent = nullptr);

private:
    void relabel();

    SheetStudioViewModel& viewModel_;
    ZuvaPrimaryButton* openFile_;
    ZuvaGlassButton* newBlankSheet_;
    ZuvaGlassButton* paste_;
};

}  // namespace zuva
