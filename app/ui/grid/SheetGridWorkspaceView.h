#pragma once
// The studio's data-grid workspace: a toolbar (search, the dialect menus of a delimited file, row and column
// actions, undo and redo), a filter builder with its chips, the virtualized table and a footer with the selected
// column's statistics. It keeps no state of its own: every control shows the controller's state, is re-set
// when the controller announces a change, and calls the controller's actions, a cell edit and a search keystroke
// too. Search keystrokes and header sorts re-project off the GUI thread. Texts follow the controller's language at
// once. A projection that runs longer than `busyCardDelayMs` shows a card over the table (what runs, the seconds,
// a Cancel for a sort or a search) until its rows are shown. GUI thread only.
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/store/SheetFilterRule.h"

class QHBoxLayout;
class QLineEdit;

namespace zuva {

class SheetBusyCard;
class SheetElidedLabel;
class SheetMenuChipButton;
class SheetPanel;
class SheetPlainButton;
class SheetStudioViewModel;
class VirtualizedSheetTableView;
class ZuvaGlassButton;

class SheetGridWorkspaceView : public QWidget {
    Q_OBJECT

public:
    explicit SheetGridWorkspaceView(SheetStudioViewModel& model, QWidget* parent = nullptr);

    VirtualizedSheetTableView& table() const { return *table_; }

    // A projection shorter than this shows no card: it would only flicker.
    static constexpr int busyCardDelayMs = 300;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString text(std::string_view en, std::string_view tr) const;
    QWidget* buildToolbar();
    QWidget* buildFilterBuilder();
    QWidget* buildFooter();
    void wireTable();

    // Each follows one group of the controller's state.
    void showDocument();
    void showSearchText();
    void showSelection();
    void showFilterBuilder();
    void showQuickStats();
    void showLanguage();
    void syncTable();
    void showDialect();
    void rebuildDialectMenus();
    void rebuildFilterColumnMenu();
    void rebuildFilterOperatorMenu();
    void rebuildFilterChips();
    void showResetButton();
    void showProjectionWork();
    void showBusyCard();
    void placeBusyCard();

    SheetStudioViewModel& model_;

    QLineEdit* searchField_ = nullptr;
    SheetPlainButton* searchClear_ = nullptr;
    SheetMenuChipButton* encodingMenu_ = nullptr;
    SheetMenuChipButton* delimiterMenu_ = nullptr;
    ZuvaGlassButton* addRow_ = nullptr;
    ZuvaGlassButton* addColumn_ = nullptr;
    ZuvaGlassButton* deleteRow_ = nullptr;
    ZuvaGlassButton* undo_ = nullptr;
    ZuvaGlassButton* redo_ = nullptr;

    SheetMenuChipButton* filterColumn_ = nullptr;
    SheetMenuChipButton* filterOperator_ = nullptr;
    SheetPanel* filterValueBox_ = nullptr;
    QLineEdit* filterValue_ = nullptr;
    ZuvaGlassButton* addFilter_ = nullptr;
    QHBoxLayout* chipRow_ = nullptr;
    SheetPlainButton* reset_ = nullptr;

    VirtualizedSheetTableView* table_ = nullptr;
    SheetElidedLabel* quickStats_ = nullptr;
    SheetElidedLabel* hint_ = nullptr;
    SheetBusyCard* busyCard_ = nullptr;  // over the table while a projection runs past the delay
    QTimer busyCardDelay_;

    // The controller's document session the table was last shown for.
    std::uint64_t shownGeneration_ = 0;
    // What the column menu and the chips were built from.
    std::vector<SheetColumnSchema> menuColumns_;
    std::vector<SheetColumnSchema> chipColumns_;
    std::vector<SheetFilterRule> chipRules_;
};

}  // namespace zuva
