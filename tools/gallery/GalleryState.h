#pragma once
// One picture of the gallery: a component in a named state, built on fixed sample data (no clock, network, user
// files or machine language) and rendered at a fixed size over a ground or a plain colour.
//
// Each area keeps its states in one source file of this folder, <area>States.cpp, and registers them with a
// GalleryRegistrar at namespace scope; the program picks every file up without a build change:
//
//   namespace {
//   const GalleryRegistrar registrar([] {
//       return std::vector<GalleryState>{
//           {"toolkit.glass-button.active", {240, 80}, GalleryBackground::ground(),
//            [](const GalleryContext& context) { return GalleryScene{centered(new ZuvaGlassButton(...))}; }},
//       };
//   });
//   }
#include <QColor>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit-ui/toolkit/ZuvaProductPalette.h"
#include "kit-ui/toolkit/ZuvaTextStyle.h"
#include "kit/text/ZuvaLanguage.h"

class QLabel;
class QMenu;
class QWidget;

namespace zuva::gallery {

struct GalleryBackground {
    enum class Kind { ground, plain };
    Kind kind = Kind::ground;
    ZuvaProductPalette palette = ZuvaProductPalette::deepCyan;
    QColor color;

    static GalleryBackground ground(ZuvaProductPalette palette = ZuvaProductPalette::deepCyan) {
        return {Kind::ground, palette, {}};
    }
    static GalleryBackground plain(QColor color) { return {Kind::plain, ZuvaProductPalette::deepCyan, color}; }
};

// What a builder gets: the language the picture is rendered in (already the chosen language, see chooseLanguage();
// a component's picture has its layout direction set from it, a whole window's sets its own).
struct GalleryContext {
    ZuvaLanguage language = ZuvaLanguage::en;
};

// What a builder returns. `content` fills the picture (see centered()). An open menu is drawn as the menu widget
// itself, below `menuAnchor` (leading edges aligned), over the content.
struct GalleryScene {
    QWidget* content = nullptr;
    QMenu* openMenu = nullptr;
    QWidget* menuAnchor = nullptr;
    // What the picture needs until it is drawn (a stored language choice, say), released right after.
    std::shared_ptr<void> heldUntilDrawn = nullptr;
};

struct GalleryState {
    std::string name;  // <area>.<component>[.<state>], lower case and hyphens
    QSize size;        // logical pixels
    GalleryBackground background;
    std::function<GalleryScene(const GalleryContext&)> build;
    // A whole window, which takes its layout direction from the language itself as the studio's does: its picture
    // starts left to right, as the studio starts, and is given no direction. A component's picture is given the
    // language's direction, as the window around it would.
    bool wholeWindow = false;
};

// Registers the states of one area; `make` runs once the application exists.
class GalleryRegistrar {
public:
    explicit GalleryRegistrar(std::function<std::vector<GalleryState>()> make);
};

// Every registered state, sorted by name.
std::vector<GalleryState> allStates();

// A transparent widget holding `child` at its size hint, centred (the usual content of a component state).
QWidget* centered(QWidget* child);
// A transparent widget holding `child` with `margin` on every side, filling the rest.
QWidget* padded(QWidget* child, int margin);

// The stored language choice `chosen` (none: following the system, whose languages are `systemLanguages` in the
// form of the LANGUAGE variable) while the returned value lives, then `restore` chosen again. Held in the scene,
// so that the rows a menu makes anew as it opens still see it.
std::shared_ptr<void> storedLanguageChoice(std::optional<ZuvaLanguage> chosen, ZuvaLanguage restore,
                                           const char* systemLanguages = nullptr);

// Chooses the language the pictures are rendered in as the studio's user chooses it (the stored choice, in the
// private configuration folder), and what the studio follows with it: the locale that writes numbers, Qt's own
// texts (key names, the standard menus).
void chooseLanguage(ZuvaLanguage language);

// A text of the programs in the picture's language: one the language packs hold, as a string or a template
// filled in. Throws (the state fails) for one they do not hold, which every language but two would show in English.
QString text(const GalleryContext& context, std::string_view en, std::string_view tr);
// Content a user or a model wrote, not a text of the programs: the Turkish sample in Turkish, else the English one.
QString sample(const GalleryContext& context, std::string_view en, std::string_view tr);
// "4,310 rows · 12 cols" as the studio writes a sheet's size, in the picture's language.
QString sheetSize(const GalleryContext& context, std::int64_t rows, int columns);
// A label in one of the design's text styles and a colour.
QLabel* label(const QString& content, ZuvaTextStyle style, QColor color);

}  // namespace zuva::gallery
