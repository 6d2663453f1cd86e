#pragma once
// The studio window's header bar, inside the unified titlebar: the brand group (mark, "ZuvaTable", version badge
// with the feedback button), the loading spinner, the mode switcher while a document is open, and the actions:
// the credits pill over the shared account, Open, Export (with a document) or New Sheet (without), and the gear
// for the settings. In a window too narrow for the switcher to stand on its centre line between the brand and the
// actions, the actions and then the switcher's other modes show their symbols alone, their titles as tooltips.
// No control here is ever disabled. Follows only the controller's document, loading and
// language signals. GUI thread only.
#include <QWidget>
#include <array>

#include "kit/text/ZuvaLanguage.h"

namespace zuva {

class SheetModeSwitcher;
class SheetStudioViewModel;
class ZuvaCreditsAccount;
class ZuvaCreditsHeaderPill;
class ZuvaGlassButton;
class ZuvaPaintedButton;
class ZuvaPrimaryButton;

class SheetStudioHeaderBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int minHeight = 52;

    SheetStudioHeaderBar(SheetStudioViewModel& viewModel, ZuvaCreditsAccount& account, QWidget* parent = nullptr);

    SheetModeSwitcher* modeSwitcher() const { return switcher_; }
    ZuvaCreditsHeaderPill* creditsPill() const { return credits_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeVersionBadge();
    // The slot is as wide as the switcher, when it shows; the switcher stands over the slot at the window's centre.
    void reserveSwitcherRoom();
    void placeSwitcher();
    // Where the switcher at the window's centre would run into the parts beside it, the parts give up their titles
    // for their symbols (see fitToWidth in the source).
    void fitToWidth();
    int actionsWidth(bool compact) const;
    // Open, Export and New Sheet: the actions with titles.
    std::array<ZuvaPaintedButton*, 3> titledActions() const;
    void relabel();
    void followDocument();
    void followLoading();

    SheetStudioViewModel& viewModel_;
    QWidget* brand_ = nullptr;
    QWidget* versionBadge_ = nullptr;
    ZuvaLanguage badgeLanguage_ = ZuvaLanguage::en;
    QWidget* loading_ = nullptr;
    SheetModeSwitcher* switcher_ = nullptr;
    QWidget* switcherSlot_ = nullptr;
    ZuvaCreditsHeaderPill* credits_ = nullptr;
    ZuvaGlassButton* openButton_ = nullptr;
    ZuvaPrimaryButton* exportButton_ = nullptr;
    ZuvaGlassButton* newSheetButton_ = nullptr;
    ZuvaGlassButton* settingsButton_ = nullptr;
};

}  // namespace zuva
