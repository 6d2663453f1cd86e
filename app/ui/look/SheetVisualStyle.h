#pragma once
// The studio's shared look: its accent colour and the fonts its views use beyond the kit's text styles.
// GUI thread only.
#include <QColor>
#include <QFont>
#include <array>
#include <string_view>

class QMenu;
class QWidget;

namespace zuva::SheetVisualStyle {

// The accent of the studio's deep-cyan palette, made once on first use and shared by every view.
const QColor& accent();

// The system's fixed-pitch font at a design size (logical pixels), for the design's "monospaced" texts.
QFont monospacedFont(double designSize, QFont::Weight weight = QFont::Normal);

// Gives a menu the studio's dark glass look (ZuvaGlassMenuLook in the studio's palette), as every chip's menu
// has it.
void applyGlassMenuLook(QMenu& menu);

// Marks `bar` as a bar along the window's bottom edge (the grid's footer, the welcome screen's), which the
// window's toasts keep clear of.
void markAsBottomBar(QWidget& bar);
bool isBottomBar(const QWidget& widget);

// Every symbol the studio's views name, each drawn in the resources' symbols/ folder.
inline constexpr std::array<std::string_view, 40> symbolNames = {
    "arrow.clockwise",
    "arrow.down",
    "arrow.down.doc",
    "arrow.up",
    "arrow.up.left.and.arrow.down.right",
    "arrow.uturn.backward",
    "arrow.uturn.forward",
    "brain.head.profile",
    "character.book.closed",
    "character.textbox",
    "chart.bar.xaxis",
    "chevron.up.chevron.down",
    "cylinder.split.1x2.fill",
    "doc.on.clipboard",
    "doc.text.fill",
    "exclamationmark.triangle.fill",
    "folder",
    "folder.fill",
    "function",
    "gearshape.fill",
    "line.3.horizontal.decrease",
    "line.3.horizontal.decrease.circle",
    "magnifyingglass",
    "play.fill",
    "plus",
    "rectangle.badge.plus",
    "scissors",
    "sparkles",
    "square.and.arrow.up",
    "square.and.arrow.up.circle.fill",
    "tablecells",
    "tablecells.badge.ellipsis",
    "tablecells.fill",
    "tablecells.fill.badge.ellipsis",
    "terminal",
    "terminal.fill",
    "trash",
    "wand.and.stars",
    "xmark",
    "xmark.circle.fill",
};

}  // namespace zuva::SheetVisualStyle
