// Gallery states of the studio's look: the format pills, the column-type badges, the menu chips and the symbols
// the studio's views use.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "GalleryState.h"
#include "app/ui/look/SheetColumnTypeBadge.h"
#include "app/ui/look/SheetFormatPill.h"
#include "app/ui/look/SheetGlassMenuChip.h"
#include "app/ui/look/SheetMenuChipButton.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "core/model/SheetDelimiterKind.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "kit/platform/ZuvaEnum.h"

namespace zuva::gallery {
namespace {

// Lays out the studio's small visual parts for three pictures: rows of pills and badges, a column
// of menu chips and a grid of symbols. Each builder fills a plain holder widget and returns it
// wrapped by centered() or padded(); the layouts give the parts made with new their owner. The
// first two builders share row(), which appends a horizontal layout to the column and hands it
// back to be filled. Pills, badges and symbols are taken from the full lists of cases or names, so
// an added one shows up by itself, while the chips are listed by hand.
QHBoxLayout* row(QVBoxLayout* column) {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(8);
    column->addLayout(layout);
    return layout;
}

GalleryScene pillsAndBadges() {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setSpacing(14);
    auto* pills = row(column);
    for (const SheetFormatKind format : allCases<SheetFormatKind>()) pills->addWidget(new SheetFormatPill(format));
    // The stretch takes the spare width, so the pills stay together at the leading edge instead of
    // being spread over the row.
    pills->addStretch();
    auto* badges = row(column);
    for (const SheetColumnType type : allCases<SheetColumnType>()) badges->addWidget(new SheetColumnTypeBadge(type));
    badges->addStretch();
    return {centered(holder)};
}

GalleryScene menuChips(const GalleryContext& context) {
    // Captures the context by reference, which holds because the lambda is used only while this
    // function runs.
    const auto delimiter = [&context](SheetDelimiterKind kind) {
        return toQString(localizedDisplayName(kind, context.language));
    };
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setSpacing(10);
    // The third and fourth chips differ only in their text, 4 characters against 32, so the same
    // settings are seen with a short and with a long label.
    const SheetGlassMenuChip::Content chips[] = {
        {QStringLiteral("UTF-8"), "character.book.closed", {}, {}},
        {delimiter(SheetDelimiterKind::comma), "line.3.horizontal.decrease", {}, {}},
        {QStringLiteral("city"), {}, 128, 168},
        {QStringLiteral("customer_lifetime_value_in_euros"), {}, 128, 168},
        {delimiter(SheetDelimiterKind::tab), {}, 210, {}},
    };
    for (const auto& content : chips) {
        // One row per chip, each with its own stretch, so a chip's width does not depend on the
        // others.
        auto* line = row(column);
        line->addWidget(new SheetMenuChipButton(content));
        line->addStretch();
    }
    return {centered(holder)};
}

GalleryScene symbols() {
    auto* holder = new QWidget;
    auto* grid = new QGridLayout(holder);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(10);
    int index = 0;
    // Cells fill row by row, three to a row: index 7 lands in row 7 / 3 = 2, column 7 % 3 = 1.
    for (const std::string_view name : SheetVisualStyle::symbolNames) {
        auto* cell = new QWidget;
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ZuvaSymbolView(std::string(name), ZuvaGlassTokens::textPrimary, 16));
        auto* label = new QLabel(toQString(name));
        label->setFont(ZuvaKitLook::font(ZuvaTextStyle::caption2));
        // palette() gives a const reference, so the colour is changed in a copy and set back.
        // WindowText is the role a QLabel draws its text with.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ZuvaGlassTokens::textSecondary);
        label->setPalette(palette);
        layout->addWidget(label);
        layout->addStretch();
        grid->addWidget(cell, index / 3, index % 3);
        ++index;
    }
    return {padded(holder, 14)};
}

// Picture sizes are fixed here while the contents follow the enums and the symbol list. Three more
// symbols add a grid row, so a longer list may need a taller picture.
const GalleryRegistrar registrar([] {
    return std::vector<GalleryState>{
        {"studio.components.pills-badges",
         {460, 120},
         GalleryBackground::ground(),
         [](const GalleryContext&) { return pillsAndBadges(); }},
        {"studio.components.menu-chips",
         {360, 240},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return menuChips(c); }},
        {"studio.components.symbols",
         {720, 440},
         GalleryBackground::ground(),
         [](const GalleryContext&) { return symbols(); }},
    };
});

}  // namespace
}  // namespace zuva::gallery
