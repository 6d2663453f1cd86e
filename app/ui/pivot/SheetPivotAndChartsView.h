#pragma once
// The "Pivot & Charts" workspace: group the visible rows by one column, aggregate one measure per group and
// read the groups as painted horizontal bars. A view over the studio controller: every control writes one
// field of its pivot choice and recomputes at once (also for the current choice); the result card shows the
// controller's last result.
#include <QScrollArea>
#include <array>

class QLabel;
class QVBoxLayout;

namespace zuva {

class SheetMenuChipButton;
class SheetStudioViewModel;
class ZuvaGlassCard;
class ZuvaPrimaryButton;

class SheetPivotAndChartsView : public QScrollArea {
    Q_OBJECT

public:
    explicit SheetPivotAndChartsView(SheetStudioViewModel& viewModel, QWidget* parent = nullptr);

private:
    QString text(std::string_view en, std::string_view tr) const;
    QWidget* buildControls(QWidget* page);
    void fillColumnMenu(SheetMenuChipButton& chip, const QString& prefix, bool groupBy);
    void showTexts();
    void showColumns();
    void showChoices();
    void showResult();

    SheetStudioViewModel& viewModel_;
    std::array<QLabel*, 3> captions_{};
    SheetMenuChipButton* groupBy_ = nullptr;
    SheetMenuChipButton* valueColumn_ = nullptr;
    QWidget* valueGroup_ = nullptr;
    std::array<QWidget*, 5> aggregateButtons_{};
    ZuvaPrimaryButton* recalculate_ = nullptr;
    ZuvaGlassCard* resultCard_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* grandTotal_ = nullptr;
    QVBoxLayout* chartRows_ = nullptr;
};

}  // namespace zuva
