#pragma once
// What the studio shows while a file is read or a paste is parsed: the window's content (the welcome screen or
// the open document) recedes under a veil that takes its clicks, and a card in its middle names the file, its
// size and folder, over a bar: filled to the share done, with its percentage, while the controller knows how far
// the read is; a busy bar, saying only that work goes on, while it does not. Follows the controller's loading,
// progress and language signals; the header stays usable (a newer open
// supersedes this one), and the card's Cancel stops the read. It covers its parent. GUI thread only.
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace zuva {

class SheetElidedLabel;
class SheetStudioViewModel;

class SheetLoadingOverlay : public QWidget {
public:
    static constexpr int cardWidth = 380;

    SheetLoadingOverlay(SheetStudioViewModel& viewModel, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void followProgress();

    SheetStudioViewModel& viewModel_;
    SheetElidedLabel* caption_ = nullptr;
    SheetElidedLabel* name_ = nullptr;
    SheetElidedLabel* detail_ = nullptr;
    QLabel* percent_ = nullptr;
    QWidget* bar_ = nullptr;
    QAbstractButton* cancel_ = nullptr;
};

}  // namespace zuva
