#pragma once
// The "Profile & Clean" workspace: one-click cleaning steps, the regular-expression replacement, the AI
// insights of the profiles, and one profile card per column. A view over the studio controller: it keeps
// no state, binds the regex fields and the column choices, and calls the controller's cleaning, profiling
// and AI actions (profiling and the AI request run off the GUI thread inside the controller).
#include <QScrollArea>
#include <cstdint>

#include "core/model/SheetColumnId.h"

class QLabel;
class QLineEdit;

namespace zuva {

class SheetBusyCard;
class SheetMenuChipButton;
class SheetPanel;
class SheetProfileGrid;
class SheetStudioViewModel;
enum class SheetStudioCommandKind : std::uint8_t;
class ZuvaGlassButton;
class ZuvaPrimaryButton;

class SheetCleanAndProfileView : public QScrollArea {
    Q_OBJECT

public:
    explicit SheetCleanAndProfileView(SheetStudioViewModel& viewModel, QWidget* parent = nullptr);

    SheetProfileGrid& profileGrid() const { return *profileGrid_; }

private:
    QString text(std::string_view en, std::string_view tr) const;
    QWidget* buildCleaningCard(QWidget* page);
    // Fills a column menu: "All Columns", a separator, one item per column, each choosing its column through the
    // command `choose`.
    void fillColumnMenu(SheetMenuChipButton& chip, const QString& prefix, SheetStudioCommandKind choose);
    void showTexts();
    void showColumns();
    void showInputs();
    void showBusyStates();
    void showProfiles();

    SheetStudioViewModel& viewModel_;
    QLabel* cardTitle_ = nullptr;
    ZuvaGlassButton* insights_ = nullptr;
    ZuvaPrimaryButton* repairMojibake_ = nullptr;
    ZuvaGlassButton* trim_ = nullptr;
    ZuvaGlassButton* dropEmptyRows_ = nullptr;
    SheetMenuChipButton* dedupeColumn_ = nullptr;
    ZuvaGlassButton* deduplicate_ = nullptr;
    SheetMenuChipButton* regexColumn_ = nullptr;
    QLineEdit* regexPattern_ = nullptr;
    QLineEdit* regexReplacement_ = nullptr;
    ZuvaGlassButton* regexReplace_ = nullptr;
    SheetBusyCard* insightBusy_ = nullptr;  // while the assistant reads the profiles
    SheetPanel* insightBox_ = nullptr;
    QLabel* insightText_ = nullptr;
    QLabel* profileTitle_ = nullptr;
    ZuvaGlassButton* recompute_ = nullptr;
    SheetProfileGrid* profileGrid_ = nullptr;
};

}  // namespace zuva
