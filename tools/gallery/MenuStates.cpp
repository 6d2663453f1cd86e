// Gallery states of the code-built main menu: each top-level menu open under its menu-bar title, built from
// sample elements shaped like the studio's, and the language submenu following the system or with Turkish chosen.
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "GalleryState.h"
#include "kit-ui/menu/ZuvaAppMenuController.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit/text/ZuvaText.h"

namespace zuva::gallery {
namespace {

using M = ZuvaMenuModifiers;

ZuvaMenuTitle title(const char* en, const char* tr) {
    return [en, tr] { return zuvaText(en, tr); };
}

ZuvaMenuElement item(const char* en, const char* tr, const char* key, M modifiers, bool enabled = true) {
    return ZuvaMenuItem{.title = title(en, tr),
                        .keyEquivalent = key,
                        .modifiers = modifiers,
                        .isEnabled = [enabled] { return enabled; },
                        .action = [] {}};
}

// The studio's menus with a sheet open and one edit to undo.
ZuvaAppMenuConfiguration studioMenus(std::vector<ZuvaMenuElement> extraFileElements = {}) {
    std::vector<ZuvaMenuElement> file{
        item("New Blank Sheet", "Yeni Boş Tablo", "n", M::command),
        item("Open CSV / XLSX / JSONL / Parquet…", "CSV / XLSX / JSONL / Parquet Aç…", "o", M::command),
        item("Paste Table from Clipboard", "Panodan Tablo Yapıştır", "v", M::command | M::shift),
        item("Close Active Sheet", "Aktif Tabloyu Kapat", "w", M::command | M::shift),
        ZuvaMenuDivider{},
        item("Export Filtered View…", "Filtrelenmiş Görünümü Dışa Aktar…", "e", M::command | M::shift),
        item("Export to SQLite & Open in ZuvaAlmanac", "SQLite'a Aktar ve ZuvaAlmanac'de Aç", "b",
             M::command | M::shift),
    };
    for (auto& element : extraFileElements) file.push_back(std::move(element));
    return {
        .appName = "ZuvaTable",
        .onOpenSettings = [] {},
        .fileMenuItems = std::move(file),
        .editOverrides = ZuvaEditMenuOverrides{
            .undo = [] {}, .canUndo = [] { return true; }, .redo = [] {}, .canRedo = [] { return false; }},
        .customMenus = {ZuvaCustomMenu(
            title("Data", "Veri"),
            {item("Data Grid", "Veri Izgarası", "1", M::command),
             item("SQL & AI Workbench", "SQL & AI Çalışma Alanı", "2", M::command),
             item("Visual Pivot & Charts", "Görsel Pivot & Grafikler", "3", M::command),
             item("Profile & Clean", "Profil & Temizle", "4", M::command), ZuvaMenuDivider{},
             item("Run Active SQL Query", "Aktif SQL Sorgusunu Çalıştır", "\r", M::command),
             item("Repair Turkish Mojibake", "Türkçe Karakter Bozulmasını Onar", "", M::none, false)})},
        .closeWindowKeyEquivalent = "w",
    };
}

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

// A window's top: the menu bar over an empty area. The controller lives as long as the picture.
GalleryScene openMenu(ZuvaAppMenuConfiguration configuration, const QString& menuName,
                      const QString& openedAction = {}) {
    auto* window = new QWidget;
    auto* controller = new ZuvaAppMenuController(std::move(configuration), window);
    QMenuBar* bar = controller->mainMenu();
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
    return openMenu(studioMenus(), QStringLiteral("mainMenu.window"));
}

// The language submenu (in the File menu), open, under a system that prefers German then English and the stored
// choice of the picture, held until the picture is drawn: the rows are made anew as the submenu opens. The menu
// bar is made in the language the submenu is shown in (following the system, German would give English titles).
GalleryScene languageSubmenu(const GalleryContext& context, std::optional<ZuvaLanguage> chosen) {
    const ZuvaLanguage shownIn = chosen.value_or(context.language);
    ZuvaLanguages::setCurrent(shownIn);
    std::vector<ZuvaMenuElement> extra{ZuvaMenuDivider{},
                                       ZuvaMenuElement::languageSubmenu([shownIn] { return shownIn; }, nullptr)};
    GalleryScene scene =
        openMenu(studioMenus(std::move(extra)), QStringLiteral("mainMenu.file"), QStringLiteral("language"));
    scene.heldUntilDrawn = storedLanguageChoice(chosen, context.language, "de:en");
    return scene;
}

GalleryState menuState(const char* component, const char* menuName) {
    return {std::string("menu.main-menu.") + component,
            {640, 420},
            GalleryBackground::ground(),
            [menuName](const GalleryContext&) { return openMenu(studioMenus(), QString::fromLatin1(menuName)); }};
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
