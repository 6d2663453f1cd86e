#pragma once
// The "SQL & AI" workspace: ask the sheet assistant for a query, edit and run SQL over the table `sheet`, read
// the result in a grid with a pinned header and promote it to the active sheet. A view over the studio
// controller: it keeps no state, shows the controller's SQL and AI state and calls its actions. Queries run
// off the GUI thread inside the controller; the view only starts them.
//
// Ctrl+Return belongs to the main menu's run action: the workbench adds no shortcut of its own, and the editor
// leaves that key to the menu.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace zuva {

class SheetBusyCard;
class SheetPanel;
class SheetSQLResultModel;
class SheetSQLResultTable;
class SheetStudioViewModel;
class ZuvaGlassButton;
class ZuvaGlassCard;
class ZuvaPrimaryButton;

class SheetSQLWorkbenchView : public QWidget {
    Q_OBJECT

public:
    static constexpr int editorHeight = 130;
    static constexpr std::string_view quickQueries[2] = {"SELECT * FROM sheet LIMIT 100;",
                                                         "SELECT COUNT(*) AS total_rows FROM sheet;"};

    explicit SheetSQLWorkbenchView(SheetStudioViewModel& viewModel, QWidget* parent = nullptr);

    const SheetSQLResultModel& resultModel() const { return *resultModel_; }

private:
    QString text(std::string_view en, std::string_view tr) const;
    QWidget* buildAICard();
    QWidget* buildSQLCard();
    QWidget* buildErrorBanner();
    QWidget* buildEmptyState();
    void runQuickQuery(std::string_view sql);
    void showTexts();
    void showState();

    SheetStudioViewModel& viewModel_;
    SheetSQLResultModel* resultModel_;
    QLineEdit* prompt_ = nullptr;
    ZuvaGlassButton* askAI_ = nullptr;
    QLabel* engineLabel_ = nullptr;
    QLabel* resultLine_ = nullptr;
    ZuvaGlassButton* promote_ = nullptr;
    ZuvaPrimaryButton* run_ = nullptr;
    QPlainTextEdit* editor_ = nullptr;
    SheetPanel* errorBanner_ = nullptr;
    QLabel* errorText_ = nullptr;
    SheetPanel* resultArea_ = nullptr;
    SheetSQLResultTable* resultTable_ = nullptr;
    SheetBusyCard* busyCard_ = nullptr;  // while a query runs or the assistant writes one
    ZuvaGlassCard* emptyState_ = nullptr;
    QLabel* emptyHint_ = nullptr;
    QWidget* emptySpace_ = nullptr;
};

}  // namespace zuva
