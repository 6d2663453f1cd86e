#pragma once
// The header's four workspace buttons (Grid, SQL & AI, Pivot & Charts, Profile & Clean) on a dark rounded
// frame. The button of the controller's workspaceMode is drawn active: white text on the accent at 26 % with an
// accent border at 48 %. A click sets the mode, whether or not it is already the current one; Profile & Clean
// also starts profiling while there are no profiles, and Pivot & Charts recomputes the pivot every time.
// Follows only the controller's mode and language. GUI thread only.
#include <QWidget>
#include <array>

#include "core/studio/SheetWorkspaceMode.h"
#include "kit-ui/toolkit/ZuvaPaintedButton.h"

namespace zuva {

class SheetStudioViewModel;

// One button of the switcher: symbol and title, 11.5 semibold, padded 9 × 5, radius 7.
class SheetModeButton : public ZuvaPaintedButton {
    Q_OBJECT

public:
    static constexpr qreal fontSize = 11.5;
    static constexpr qreal activeFillOpacity = 0.26;
    static constexpr qreal activeBorderOpacity = 0.48;
    static constexpr qreal activeBorderWidth = 0.8;

    SheetModeButton(SheetWorkspaceMode mode, QWidget* parent = nullptr);

    SheetWorkspaceMode mode() const { return mode_; }
    bool isActive() const { return active_; }
    void setActive(bool active);
    QColor textColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SheetWorkspaceMode mode_;
    bool active_ = false;
};

class SheetModeSwitcher : public QWidget {
    Q_OBJECT

public:
    static constexpr std::array<SheetWorkspaceMode, 4> modes = {SheetWorkspaceMode::grid, SheetWorkspaceMode::sql,
                                                                SheetWorkspaceMode::pivot, SheetWorkspaceMode::clean};

    explicit SheetModeSwitcher(SheetStudioViewModel& viewModel, QWidget* parent = nullptr);

    SheetModeButton* button(SheetWorkspaceMode mode) const;

    // Compact, only the active mode's button shows its title; the others show their symbols, their titles as
    // tooltips (a header short of room).
    void setCompact(bool compact);
    bool isCompact() const { return compact_; }
    // The width full or compact; compact, with the widest title active, so that it never grows past it as the mode
    // changes.
    int widthFor(bool compact) const;

    // What a click on the button of `mode` does.
    static void choose(SheetStudioViewModel& viewModel, SheetWorkspaceMode mode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void relabel();
    void followMode();

    SheetStudioViewModel& viewModel_;
    std::array<SheetModeButton*, 4> buttons_{};
    bool compact_ = false;
};

}  // namespace zuva
