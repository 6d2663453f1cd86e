// Gallery states of the code-built main menu: each top-level menu of the studio's menu bar open under its title,
// and the language submenu following the system or with Turkish chosen.
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GalleryState.h"
#include "app/controller/SheetStudioViewModel.h"
#include "app/entry/ZuvaTableMainMenu.h"
#include "kit-ui/menu/ZuvaAppMenuController.h"

namespace zuva::gallery {
namespace {

// The studio's window while its menus are shown: the studio's controller with a blank sheet open and one edit to
// undo, and the menu controller the studio builds over it, which goes first.
class MenuWindow : public QWidget {
public:
    MenuWindow() : model(std::make_unique<SheetStudioViewModel>()) {
        model->perform({SheetStudioCommandKind::newBlankSheet});
        model->perform(studioCommand::editCell(0, 0, "Istanbul"));
    }
    ~MenuWindow() override { delete controller; }
    MenuWindow(const MenuWindow&) = delete;
    MenuWindow& operator=(const MenuWindow&) = delete;

    std::unique_ptr<SheetStudioViewModel> model;
    ZuvaAppMenuController* controller = nullptr;
};

// A transparent widget over one title of the menu bar, following it when the bar is laid out, so the open menu
// is drawn under its own title.
class TitleAnchor : public QWidget {
public:
    TitleAnchor(QMenuBar& bar, QAction& title) : QWidget(&bar), bar_(bar), title_(title) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        bar.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) setGeometry(bar_.actionGeometry(&title_));
        return false;
    }

private:
    QMenuBar& bar_;
    QAction& title_;
};

// A window's top: the studio's menu bar (with `extraFileElements` at the end of its File menu) over an empty area,
// `menuName` open under its title, or the submenu of the action `openedAction` in it.
GalleryScene openMenu(const QString& menuName, const QString& openedAction = {},
                      std::vector<ZuvaMenuElement> extraFileElements = {}) {
    auto* window = new MenuWindow;
    ZuvaAppMenuConfiguration configuration = zuvaTableMenuConfiguration(*window->model, [] {});
    for (auto& element : extraFileElements) configuration.fileMenuItems.push_back(std::move(element));
    window->controller = new ZuvaAppMenuController(std::move(configuration), window);
    QMenuBar* bar = window->controller->mainMenu();
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(bar);
    layout->addStretch();
    QMenu* top = bar->findChild<QMenu*>(menuName);
    emit top->aboutToShow();
    auto* anchor = new TitleAnchor(*bar, *top->menuAction());
    QMenu* shown = top;
    if (!openedAction.isEmpty()) shown = bar->findChild<QAction*>(openedAction)->menu();
    return {window, shown, anchor};
}

// The Window menu lists the app's windows: two sample sheets are on screen while it opens.
GalleryScene windowMenu() {
    std::vector<std::unique_ptr<QWidget>> sheets;
    for (const char* name : {"cities.csv — ZuvaTable", "sales-2024.xlsx — ZuvaTable"}) {
        auto sheet = std::make_unique<QWidget>();
        sheet->setAttribute(Qt::WA_DontShowOnScreen);
        sheet->setWindowTitle(QString::fromUtf8(name));
        sheet->show();
        sheets.push_back(std::move(sheet));
    }
    return openMenu(QStringLiteral("mainMenu.window"));
}

// The language submenu (in the File menu), open, under a system that prefers German then English and the stored
// choice of the picture, held until the picture is drawn: the rows are made anew as the submenu opens. The menu
// bar is made in the language the submenu is shown in (following the system, German would give English titles).
GalleryScene languageSubmenu(const GalleryContext& context, std::optional<ZuvaLanguage> chosen) {
    const ZuvaLanguage shownIn = chosen.value_or(context.language);
    ZuvaLanguages::setCurrent(shownIn);
    std::vector<ZuvaMenuElement> extra{ZuvaMenuDivider{},
                                       ZuvaMenuElement::languageSubmenu([shownIn] { return shownIn; }, nullptr)};
    GalleryScene scene = openMenu(QStringLiteral("mainMenu.file"), QStringLiteral("language"), std::move(extra));
    scene.heldUntilDrawn = storedLanguageChoice(chosen, context.language, "de:en");
    return scene;
}

GalleryState menuState(const char* component, const char* menuName) {
    return {std::string("menu.main-menu.") + component,
            {640, 420},
            GalleryBackground::ground(),
            [menuName](const GalleryContext&) { return openMenu(QString::fromLatin1(menuName)); }};
}

const GalleryRegistrar registrar([] {
    return std::vector<GalleryState>{
        menuState("app", "mainMenu.app"),
        menuState("file", "mainMenu.file"),
        menuState("edit", "mainMenu.edit"),
        menuState("custom", "mainMenu.custom1"),
        {"menu.main-menu.window",
         {640, 420},
         GalleryBackground::ground(),
         [](const GalleryContext&) { return windowMenu(); }},
        {"menu.language-submenu.system",
         {420, 1080},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return languageSubmenu(c, std::nullopt); }},
        {"menu.language-submenu.turkish",
         {420, 1080},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return languageSubmenu(c, ZuvaLanguage::tr); }},
    };
});

}  // namespace
}  // namespace zuva::gallery
