// Gallery states of the toolkit: tokens, palettes, ground, glass components, flow layout and language controls.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>
#include <utility>

#include "GalleryState.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaFlowLayout.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassCard.h"
#include "kit-ui/toolkit/ZuvaGlassCheckBox.h"
#include "kit-ui/toolkit/ZuvaGlassInputField.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaGroundBackground.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaLanguageMenuButton.h"
#include "kit-ui/toolkit/ZuvaLanguagePicker.h"
#include "kit-ui/toolkit/ZuvaMenuChipButton.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "kit-ui/toolkit/ZuvaProductPalette.h"
#include "kit-ui/toolkit/ZuvaToastBanner.h"

namespace zuva::gallery {
namespace {

// A rounded square of one colour (drawn over the ground, so translucent tokens show as they are used).
class Swatch : public QWidget {
public:
    // The size is fixed, so a layout cell larger than the swatch can't stretch it. The default of
    // 40 by 40 serves the token grid, and the palette tiles pass 18 by 18.
    explicit Swatch(QColor color, QSize size = {40, 40}) : color_(color) { setFixedSize(size); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(zuvaWhite(0.3), 1));
        painter.setBrush(color_);
        // A pen is centred on its path, so the path is moved in by half the pen's width. For a 40
        // by 40 swatch it runs from 0.5 to 39.5, and the line covers just the outermost pixel on
        // each side; on the bare rect half of it would be clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

private:
    QColor color_;
};

// Makes a small label in the secondary text colour. It comes back without a parent, so the caller
// has to put it into a layout, which hands it to the widget the layout belongs to.
QLabel* caption(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(ZuvaKitLook::font(ZuvaTextStyle::caption));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ZuvaGlassTokens::textSecondary);
    label->setPalette(palette);
    return label;
}

// Lays the tokens out five to a line, each as a swatch with its name below it. The names are typed
// by hand beside the values, so a token that is added or renamed has to be changed here too.
QWidget* tokenSwatches() {
    namespace T = ZuvaGlassTokens;
    const std::pair<const char*, QColor> tokens[] = {
        {"surface1", T::surface1},
        {"surface2", T::surface2},
        {"surface3", T::surface3},
        {"borderSubtle", T::borderSubtle},
        {"borderStrong", T::borderStrong},
        {"textPrimary", T::textPrimary},
        {"textSecondary", T::textSecondary},
        {"textMuted", T::textMuted},
        {"success", T::success},
        {"warning", T::warning},
        {"danger", T::danger},
        {"accentViolet", T::accentViolet},
        {"accentCyan", T::accentCyan},
    };
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setHorizontalSpacing(14);
    layout->setVerticalSpacing(6);
    int index = 0;
    for (const auto& [name, color] : tokens) {
        // Each line of tokens takes two grid rows, one for swatches and one for captions. Index 7,
        // for example, gives 7 / 5 = 1, so row 2 and column 2, with the caption in row 3. The
        // thirteen tokens fill rows 0 to 5, the last line holding three.
        const int row = (index / 5) * 2, column = index % 5;
        layout->addWidget(new Swatch(color), row, column, Qt::AlignHCenter);
        layout->addWidget(caption(QString::fromLatin1(name)), row + 1, column, Qt::AlignHCenter);
        ++index;
    }
    return grid;
}

QWidget* paletteGrounds() {
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(10);
    int index = 0;
    // The tiles come from the enum's own list of cases, three to a line, so a new palette shows up
    // here without a change; the picture's fixed size of 520 by 320 still has to have room for it.
    for (const ZuvaProductPalette palette : allCases<ZuvaProductPalette>()) {
        auto* tile = new ZuvaGroundBackground(palette);
        tile->setFixedSize(150, 84);
        auto* tileLayout = new QGridLayout(tile);
        tileLayout->setContentsMargins(8, 6, 8, 6);
        // Both sit in one column: the caption at the top on the leading side, the swatch at the
        // bottom on the trailing side. Leading and trailing follow the layout direction, so the
        // two swap sides in a right-to-left language.
        tileLayout->addWidget(caption(toQString(rawValue(palette))), 0, 0, Qt::AlignTop | Qt::AlignLeading);
        tileLayout->addWidget(new Swatch(accentColor(palette), {18, 18}), 1, 0, Qt::AlignBottom | Qt::AlignTrailing);
        layout->addWidget(tile, index / 3, index % 3);
        ++index;
    }
    return grid;
}

// Shows the card in two uses. With padding the card gets a fixed width and a title that wraps
// inside it; with none it takes its size from a content widget of fixed size. The glass-card
// states pass 16 and 0, and a negative value would take the second path as well.
QWidget* glassCard(const GalleryContext& context, qreal padding) {
    auto* card = new ZuvaGlassCard(padding);
    if (padding > 0) {
        // Wrapped, as a card's title is where its words need more room than the card has.
        auto* title = label(text(context, "Column Statistical Profiles", "Sütun İstatistik Profilleri"),
                            ZuvaTextStyle::headline, ZuvaGlassTokens::textPrimary);
        title->setWordWrap(true);
        card->contentLayout()->addWidget(title);
        card->contentLayout()->addWidget(
            label(sheetSize(context, 4310, 12), ZuvaTextStyle::callout, ZuvaGlassTokens::textSecondary));
    } else {
        // The content's own bounds carry the border.
        auto* content =
            label(text(context, "Data Grid", "Veri Izgarası"), ZuvaTextStyle::body, ZuvaGlassTokens::textPrimary);
        content->setFixedSize(180, 60);
        content->setAlignment(Qt::AlignCenter);
        card->contentLayout()->addWidget(content);
        return centered(card);
    }
    // The height is left free. A word-wrapped label needs a given width to know where to break,
    // and its height then follows from the number of lines.
    card->setFixedWidth(260);
    return centered(card);
}

// Both flags are set straight on the button, so a state needs no simulated mouse: setDown gives
// the pressed look without sending a click.
GalleryScene glassButton(const GalleryContext& context, bool active, bool pressed) {
    auto* button = new ZuvaGlassButton(text(context, "Grid", "Tablo"));
    button->setActive(active);
    button->setDown(pressed);
    return {centered(button)};
}

GalleryScene primaryButton(const GalleryContext& context, bool pressed) {
    auto* button = new ZuvaPrimaryButton(text(context, "Run SQL", "SQL çalıştır"));
    button->setDown(pressed);
    return {centered(button)};
}

// Applies the kit's look to an ordinary QLineEdit. The placeholder is set in both cases, but Qt
// shows it just while the field is empty, so the filled state shows the sample text in its place.
GalleryScene inputField(const GalleryContext& context, bool filled) {
    auto* field = new QLineEdit;
    ZuvaGlassInputField::apply(*field);
    field->setPlaceholderText(text(context, "Search all cells…", "Tüm hücrelerde ara…"));
    if (filled) field->setText(QStringLiteral("Istanbul"));
    field->setFixedWidth(260);
    return {centered(field)};
}

GalleryScene toast(const GalleryContext& context, bool isError) {
    const QString message = isError ? text(context, "Could not parse tabular data from clipboard.",
                                           "Panodaki metin tablo olarak ayrıştırılamadı.")
                                    : text(context, "Exported to cities.csv.", "cities.csv olarak dışa aktarıldı.");
    return {centered(new ZuvaToastBanner(message, isError))};
}

GalleryScene flowChips() {
    auto* holder = new QWidget;
    auto* flow = new ZuvaFlowLayout(8, 6, holder);
    const char* chips[] = {"city",      "country",  "population",  "area_km2", "founded",   "mayor",
                           "elevation", "timezone", "postal_code", "latitude", "longitude", "id"};
    for (const char* chip : chips) flow->addWidget(new ZuvaGlassButton(QString::fromLatin1(chip)));
    return {padded(holder, 12)};
}

GalleryScene languagePicker(const GalleryContext& context, bool showTitle) {
    return {centered(new ZuvaLanguagePicker(context.language, showTitle))};
}

// The untitled picker (as on a settings sheet) with its menu open below it.
GalleryScene openLanguagePicker(const GalleryContext& context) {
    // Built without centered, since the picker has to stay near the top of its 1160-pixel-high
    // picture to leave room for the long menu below.
    auto* picker = new ZuvaLanguagePicker(context.language, false);
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(picker, 0, Qt::AlignTop | Qt::AlignLeading);
    layout->addStretch();
    // The scene names three things: the widget to show, the menu to open and the chip the menu
    // hangs from.
    return {holder, picker->chip()->menu(), picker->chip()};
}

// Two check boxes, off and on; `focused`: the first one holds the keyboard focus.
GalleryScene checkBoxes(const GalleryContext& context, bool focused) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    auto* off = new ZuvaGlassCheckBox(text(context, "Start in System Tray only", "Yalnızca Sistem Tepsisinde başlat"));
    auto* on = new ZuvaGlassCheckBox(text(context, "Sanitize spreadsheet formulas (=, +, -, @) against CSV injection",
                                          "CSV formül enjeksiyonuna karşı (=, +, -, @) koruma uygula"));
    on->setChecked(true);
    // As the export sheet's: wrapped where the language needs more room than one line.
    on->setWordWrap(true);
    layout->addWidget(off);
    layout->addWidget(on);
    layout->addStretch();
    // Once the picture's window is shown: only a widget of the active window holds the focus.
    if (focused)
        QMetaObject::invokeMethod(
            off,
            [off] {
                // The window has to be active before the box asks for the focus, or the request is
                // just remembered. The call is queued with the box itself as its context, so Qt
                // drops it if the box is deleted before the event loop gets to it, and the
                // captured pointer isn't used after that.
                QApplication::setActiveWindow(off->window());
                off->setFocus(Qt::TabFocusReason);
                // Qt passes this attribute on to styles as State_KeyboardFocusChange, which tells
                // focus reached by key from focus reached by mouse, and some styles draw their
                // focus frame just in the first case.
                off->window()->setAttribute(Qt::WA_KeyboardFocusChange);  // as a Tab key press leaves it
            },
            Qt::QueuedConnection);
    return {holder};
}

// The menu of an open button, as it is when it pops up: a stored choice of the system is held until the picture
// is drawn, since the rows are made anew as the menu opens.
GalleryScene openLanguageMenu(ZuvaLanguage language, bool followingSystem, ZuvaLanguage restore) {
    // Stays empty when the button shows a language of its own, as in the pt-PT state; restore is
    // then unused. shared_ptr<void> hides the type of the held object but still runs its proper
    // cleanup when the last copy goes.
    std::shared_ptr<void> held;
    // The stored choice is changed before the button is made, so the button and its menu are built
    // with it in place. std::nullopt stands for following the system, and restore is the language
    // to go back to afterwards.
    if (followingSystem) held = storedLanguageChoice(std::nullopt, restore);
    auto* button = new ZuvaLanguageMenuButton(language);
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(button, 0, Qt::AlignTop | Qt::AlignLeading);
    layout->addStretch();
    // The guard moves into the scene. Left as a local, it would be released when this function
    // returns, before the menu is opened and drawn.
    return {holder, button->menu(), button, std::move(held)};
}

// Built during static initialisation. Widgets need a QApplication, which doesn't exist yet at that
// point, so the list holds builder functions and a scene's widgets are made when its function is
// called. An entry gives the state's name, the picture's size, its background and that function.
const GalleryRegistrar registrar([] {
    return std::vector<GalleryState>{
        {"toolkit.tokens.swatches",
         {420, 300},
         GalleryBackground::ground(),
         [](const GalleryContext&) { return GalleryScene{centered(tokenSwatches())}; }},
        {"toolkit.palettes.grounds",
         {520, 320},
         GalleryBackground::plain(zuvaHexColor(0x202020)),
         [](const GalleryContext&) { return GalleryScene{centered(paletteGrounds())}; }},
        {"toolkit.ground.deep-cyan",
         {640, 400},
         GalleryBackground::plain(Qt::black),
         [](const GalleryContext&) { return GalleryScene{new ZuvaGroundBackground(ZuvaProductPalette::deepCyan)}; }},
        {"toolkit.glass-card.padded",
         {320, 160},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return GalleryScene{glassCard(c, 16)}; }},
        {"toolkit.glass-card.no-padding",
         {320, 160},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return GalleryScene{glassCard(c, 0)}; }},
        {"toolkit.glass-button.inactive",
         {240, 80},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return glassButton(c, false, false); }},
        {"toolkit.glass-button.active",
         {240, 80},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return glassButton(c, true, false); }},
        {"toolkit.glass-button.pressed",
         {240, 80},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return glassButton(c, false, true); }},
        {"toolkit.glass-button.long-title",
         {240, 80},
         GalleryBackground::ground(),
         [](const GalleryContext& c) {
             auto* button = new ZuvaGlassButton(text(c, "Promote to Active Sheet", "Aktif Tablo Yap"));
             // Squeezed by design, so the whole title is the tooltip.
             button->setFixedWidth(180);
             button->setToolTip(button->text());
             return GalleryScene{centered(button)};
         }},
        {"toolkit.primary-button.normal",
         {240, 80},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return primaryButton(c, false); }},
        {"toolkit.primary-button.pressed",
         {240, 80},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return primaryButton(c, true); }},
        {"toolkit.input-field.empty",
         {320, 80},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return inputField(c, false); }},
        {"toolkit.input-field.filled",
         {320, 80},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return inputField(c, true); }},
        {"toolkit.toast.success",
         {400, 100},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return toast(c, false); }},
        {"toolkit.toast.error",
         {400, 100},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return toast(c, true); }},
        {"toolkit.flow-layout.chips",
         {320, 200},
         GalleryBackground::ground(),
         [](const GalleryContext&) { return flowChips(); }},
        {"toolkit.language-picker.titled",
         {400, 80},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return languagePicker(c, true); }},
        {"toolkit.language-picker.untitled",
         {400, 80},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return languagePicker(c, false); }},
        {"toolkit.language-picker.open",
         {400, 1160},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return openLanguagePicker(c); }},
        {"toolkit.glass-check-box.off-and-on",
         {420, 120},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return checkBoxes(c, false); }},
        {"toolkit.glass-check-box.focused",
         {420, 120},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return checkBoxes(c, true); }},
        {"toolkit.language-menu-button.closed",
         {200, 80},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return GalleryScene{centered(new ZuvaLanguageMenuButton(c.language))}; }},
        {"toolkit.language-menu-button.open-system",
         {380, 1160},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return openLanguageMenu(c.language, true, c.language); }},
        {"toolkit.language-menu-button.open-pt-PT",
         {380, 1160},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return openLanguageMenu(ZuvaLanguage::ptPT, false, c.language); }},
    };
});

}  // namespace
}  // namespace zuva::gallery
