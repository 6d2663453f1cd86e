#pragma once
// The content of the welcome screen's footer bar: the language menu and, at the trailing edge, the shortcut
// hint of the app menu. A picked language becomes the controller's, then the current one (which stores it for
// the next start). The host gives the bar its inset and background.
#include <QWidget>

class QLabel;

namespace zuva {

class SheetStudioViewModel;
class ZuvaLanguageMenuButton;

class SheetWelcomeFooter : public QWidget {
    Q_OBJECT

public:
    explicit SheetWelcomeFooter(SheetStudioViewModel& viewModel, QWidget* parent = nullptr);

private:
    void relabel();

    SheetStudioViewModel& viewModel_;
    ZuvaLanguageMenuButton* language_;
    QLabel* hint_;
};

}  // namespace zuva
