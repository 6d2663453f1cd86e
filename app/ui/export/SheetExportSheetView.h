#pragma once
// The export sheet's content, 530 x 290 on the deep-cyan ground: how the filtered view leaves the app. The
// title counts the visible rows; opened by the unsaved-edits question, it counts every row of the sheet and a
// line under it says that every row is saved, in sheet order (the sheet grows by that line). The Format chip and, for
// the delimited formats only, the Encoding chip set the controller's export choices; the formula guard is a setting,
// saved at once (Cancel keeps it). "Open in ZuvaAlmanac (SQLite)" and "Save File…" call the controller's export; Cancel
// closes the sheet. While an export of the document is written, Save turns a spinner and reads "Writing the file…", and
// both export buttons look off; a click on them still reaches the controller, which says why nothing starts. It keeps
// no state: every choice lives in the controller and is there at the next opening. No button is ever disabled or has
// a shortcut. GUI thread only.
//
// Parts: exportView.title, .note, .format, .encoding, .guard, .openInAlmanac, .cancel, .save; menu actions
// exportFormat.<case> and exportEncoding.<case>.
#include <QSize>

#include "kit-ui/toolkit/ZuvaGroundBackground.h"

class QCheckBox;
class QLabel;

namespace zuva {

class SheetMenuChipButton;
class SheetStudioViewModel;
class ZuvaGlassButton;
class ZuvaPrimaryButton;

class SheetExportSheetView : public ZuvaGroundBackground {
    Q_OBJECT

public:
    static constexpr QSize size{540, 290};
    static constexpr int padding = 20;
    static constexpr int rowSpacing = 14;
    static constexpr int chipMinimumWidth = 210;

    explicit SheetExportSheetView(SheetStudioViewModel& viewModel, QWidget* parent = nullptr);

    QSize sizeHint() const override;

private:
    void buildMenus();
    void relabel();
    void followCount();
    void followChoices();
    void followSettings();
    void followExporting();

    SheetStudioViewModel& viewModel_;
    QLabel* title_;
    QLabel* note_;
    QLabel* formatLabel_;
    SheetMenuChipButton* format_;
    QWidget* encodingRow_;
    QLabel* encodingLabel_;
    SheetMenuChipButton* encoding_;
    QCheckBox* guard_;
    ZuvaGlassButton* openInAlmanac_;
    ZuvaGlassButton* cancel_;
    ZuvaPrimaryButton* save_;
};

}  // namespace zuva
