/*
 * Turns clicks on four mode buttons into commands to the controller and paints the buttons to
 * match the controller's current mode. A click changes no button directly: choose issues the
 * commands, and the highlight moves when workspaceModeChanged reaches followMode. That method also
 * settles which titles and tooltips show, so language and compactness changes end in it too. The
 * header bar compares the results of widthFor before it picks a value for setCompact.
 */
#include "app/ui/shell/SheetModeSwitcher.h"

#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

const char* symbolName(SheetWorkspaceMode mode) {
    switch (mode) {
        case SheetWorkspaceMode::grid: return "tablecells";
        case SheetWorkspaceMode::sql: return "terminal";
        case SheetWorkspaceMode::pivot: return "chart.bar.xaxis";
        case SheetWorkspaceMode::clean: return "wand.and.stars";
    }
    // Reached only by a value outside the four modes, which gets the grid's symbol rather than a
    // null name.
    return "tablecells";
}

constexpr int margin = 3;
constexpr int spacing = 3;

QColor withOpacity(QColor color, qreal opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

}  // namespace

SheetModeButton::SheetModeButton(SheetWorkspaceMode mode, QWidget* parent)
    : ZuvaPaintedButton({}, ZuvaKitLook::font(fontSize, QFont::DemiBold),
                        {.horizontalPadding = 9, .verticalPadding = 5, .cornerRadius = 7}, parent),
      mode_(mode) {
    setObjectName(QStringLiteral("modeButton.%1").arg(toQString(rawValue(mode))));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // active_ is still false here, so the first icon takes the secondary text colour.
    setIcon(ZuvaSymbols::icon(symbolName(mode), textColor()));
}

QColor SheetModeButton::textColor() const {
    return active_ ? QColor(Qt::white) : ZuvaGlassTokens::textSecondary;
}

void SheetModeButton::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    // The icon is made in a fixed colour, so it must be rebuilt, and only after active_ has
    // changed, because textColor reads it.
    setIcon(ZuvaSymbols::icon(symbolName(mode_), textColor()));
    update();
}

void SheetModeButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (active_) {
        const QColor& accent = SheetVisualStyle::accent();
        ZuvaGlassShapes::fillWithInnerBorder(painter, rect(), metrics().cornerRadius,
                                             withOpacity(accent, activeFillOpacity),
                                             withOpacity(accent, activeBorderOpacity), activeBorderWidth);
    }
    // Painted after the fill, so the label lies on top of the accent.
    paintLabel(painter, rect(), textColor());
}

SheetModeSwitcher::SheetModeSwitcher(SheetStudioViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("modeSwitcher"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(margin, margin, margin, margin);
    row->setSpacing(spacing);
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const SheetWorkspaceMode mode = modes[i];
        // Both arrays hold four entries, so every slot of buttons_ is filled before relabel and
        // followMode go through them.
        buttons_[i] = new SheetModeButton(mode, this);
        // The mode is captured by value because the loop variable is gone by the time a click
        // comes.
        connect(buttons_[i], &QAbstractButton::clicked, this, [this, mode] { choose(viewModel_, mode); });
        row->addWidget(buttons_[i]);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&viewModel_, &SheetStudioViewModel::workspaceModeChanged, this, &SheetModeSwitcher::followMode);
    connect(&viewModel_, &SheetStudioViewModel::languageChanged, this, &SheetModeSwitcher::relabel);
    relabel();
    followMode();
}

// Gives null for a mode without a button. relabel uses the result unchecked, which holds as long
// as each mode it names is listed in modes.
SheetModeButton* SheetModeSwitcher::button(SheetWorkspaceMode mode) const {
    for (SheetModeButton* button : buttons_)
        if (button->mode() == mode) return button;
    return nullptr;
}

void SheetModeSwitcher::choose(SheetStudioViewModel& viewModel, SheetWorkspaceMode mode) {
    viewModel.perform(studioCommand::showWorkspace(mode));
    if (mode == SheetWorkspaceMode::clean && viewModel.session().columnProfiles.empty()) {
        // Not awaited: the controller ignores a second request while a run is going.
        viewModel.perform({SheetStudioCommandKind::profileColumns});
    } else if (mode == SheetWorkspaceMode::pivot) {
        viewModel.perform({SheetStudioCommandKind::computePivot});
    }
}

void SheetModeSwitcher::relabel() {
    const ZuvaLanguage language = viewModel_.language();
    auto text = [language](std::string_view en, std::string_view tr) {
        return toQString(zuvaText(en, tr, {}, language));
    };
    button(SheetWorkspaceMode::grid)->setText(text("Grid", "Tablo"));
    // The same in every language.
    button(SheetWorkspaceMode::sql)->setText(QStringLiteral("SQL & AI"));
    button(SheetWorkspaceMode::pivot)->setText(text("Pivot & Charts", "Pivot & Grafik"));
    button(SheetWorkspaceMode::clean)->setText(text("Profile & Clean", "Profil & Temizle"));
    for (SheetModeButton* each : buttons_) each->updateGeometry();
    // A button without its title carries the text as its tooltip, so new texts need the tooltips
    // set again.
    followMode();
}

void SheetModeSwitcher::setCompact(bool compact) {
    if (compact == compact_) return;
    compact_ = compact;
    followMode();
}

// Adds up size hints for both states without touching the buttons, so the answer doesn't depend on
// the current compactness. With untitled widths of 30 each and titles adding 30, 60, 90 and 80,
// full is 15 + 120 + 260 = 395 and compact is 15 + 120 + 90 = 225.
int SheetModeSwitcher::widthFor(bool compact) const {
    // Two margins and the three gaps between four buttons: 2 * 3 + 3 * 3 = 15.
    int width = 2 * margin + spacing * static_cast<int>(buttons_.size() - 1);
    int widestTitle = 0;
    for (const SheetModeButton* each : buttons_) {
        const int untitled = each->sizeHintWithTitle(false).width();
        const int titled = each->sizeHintWithTitle(true).width();
        width += compact ? untitled : titled;
        widestTitle = std::max(widestTitle, titled - untitled);
    }
    return compact ? width + widestTitle : width;
}

void SheetModeSwitcher::followMode() {
    for (SheetModeButton* each : buttons_) {
        const bool active = each->mode() == viewModel_.workspaceMode();
        each->setActive(active);
        // The active button keeps its title even when compact, so a mode change alters the
        // switcher's actual width.
        each->setTitleShown(!compact_ || active);
        each->setToolTip(each->isTitleShown() ? QString() : each->text());
    }
}

void SheetModeSwitcher::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ZuvaGlassShapes::fillWithInnerBorder(painter, rect(), 10, zuvaBlack(0.22), ZuvaGlassTokens::borderSubtle, 0.7);
}

}  // namespace zuva
