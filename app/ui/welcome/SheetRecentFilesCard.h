#pragma once
// The welcome screen's recent-files card, 460 wide: "RECENT FILES" and one row per file of the controller's
// list, newest first (the controller keeps eight). Absent (hidden) while the list is empty. A row opens its
// file with no overrides; the click does not wait for the read. The rows scroll when the window is too short to
// show them all (the card shrinks to two rows at least).
#include <filesystem>
#include <vector>

#include "kit-ui/toolkit/ZuvaGlassCard.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zuva {

class SheetStudioViewModel;
class SheetRecentFileRow;

class SheetRecentFilesCard : public ZuvaGlassCard {
    Q_OBJECT

public:
    static constexpr int width = 460;

    explicit SheetRecentFilesCard(SheetStudioViewModel& viewModel, QWidget* parent = nullptr);

    std::vector<SheetRecentFileRow*> rows() const;

private:
    void refresh();
    void relabel();

    SheetStudioViewModel& viewModel_;
    QLabel* heading_;
    QScrollArea* scroll_;
    QVBoxLayout* list_;
    std::vector<std::filesystem::path> shownFiles_;
};

}  // namespace zuva
