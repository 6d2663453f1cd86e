#pragma once
// The studio's left column, exactly 246 wide: the document card (title, unsaved-edits dot, close, format pill,
// row counts), the sheets of a workbook or database (two or more), the column list with "Clear Sort" while a
// sort is active, the facts of the loaded file and the language menu. A pure view over the controller: it
// follows the controller's signals, writes the selection and the language, and calls its actions.
//
// A search keystroke changes only the counts label: the column list is rebuilt only when the columns change.
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QLabel;

namespace zuva {

class SheetStudioViewModel;
class SheetElidedLabel;
class SheetFormatPill;
class SheetPlainButton;
class SheetSidebarColumnList;
class ZuvaFlowLayout;
class ZuvaLanguageMenuButton;
class ZuvaSymbolView;

class SheetSidebarView : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 246;

    explicit SheetSidebarView(SheetStudioViewModel& viewModel, QWidget* parent = nullptr);

    // "Clear Sort": removes the sort whichever its direction, then refreshes the controller.
    void clearSort();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeDocumentCard();
    QWidget* makeSheetsSection();
    QWidget* makeColumnsHeader();
    QWidget* makeFactsCard();
    QWidget* makeLanguageRow();

    void refreshDocument();
    void refreshSheets();
    // The file's size, load time, encoding and delimiter, in the language's words and number format.
    void showFacts();
    void relabel();

    SheetStudioViewModel& viewModel_;

    SheetElidedLabel* title_ = nullptr;
    QWidget* dirtyMark_ = nullptr;
    SheetPlainButton* close_ = nullptr;
    SheetFormatPill* formatPill_ = nullptr;
    QLabel* rowCounts_ = nullptr;

    QWidget* sheetsSection_ = nullptr;
    QLabel* sheetsTitle_ = nullptr;
    ZuvaFlowLayout* sheetButtons_ = nullptr;
    std::vector<std::string> shownSheetNames_;
    std::optional<std::string> shownActiveSheet_;

    QLabel* columnsHeader_ = nullptr;
    SheetPlainButton* clearSort_ = nullptr;
    SheetSidebarColumnList* columnList_ = nullptr;

    struct Fact {
        QLabel* label = nullptr;
        QLabel* value = nullptr;
    };
    Fact size_, load_, encoding_, delimiter_;

    ZuvaLanguageMenuButton* language_ = nullptr;
};

}  // namespace zuva
