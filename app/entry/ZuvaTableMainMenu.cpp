/*
 * Builds the menu as data: each element holds closures that read or command the view model when
 * the kit calls them, so nothing is looked up while the configuration is built. Small helpers
 * assemble the elements: one makes titles, one puts the studio window before an action, and one
 * switches the workspace. Choices end in perform() on the view model, while titles and conditions
 * read its current language, document, export and undo state. The closures keep a plain pointer to
 * the view model, which therefore has to outlive the configuration and whatever the kit makes of
 * it.
 */
#include "app/entry/ZuvaTableMainMenu.h"

#include "app/controller/SheetStudioViewModel.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

ZuvaAppMenuConfiguration zuvaTableMenuConfiguration(SheetStudioViewModel& viewModel, std::function<void()> openStudio) {
    using M = ZuvaMenuModifiers;
    SheetStudioViewModel* model = &viewModel;
    // Returns a function rather than a text, so each call gives the title in the language set at
    // that moment. Only the two pointers are captured, not the characters: pass string literals,
    // since a temporary's text would be gone by the time the title is read.
    const auto title = [model](const char* en, const char* tr) -> ZuvaMenuTitle {
        return [model, en, tr] { return zuvaText(en, tr, {}, model->language()); };
    };
    // Looks at columns, not rows: a table with headers and no rows still counts as a document.
    const ZuvaMenuCondition needsDocument = [model] { return !model->shown().columns.empty(); };
    // Shows the studio window, then does `action`.
    const auto studioFirst = [openStudio](std::function<void()> action) -> ZuvaMenuAction {
        // The callback is copied into every action, so the actions do not depend on this
        // function's locals after it returns. An empty callback is skipped and the action still
        // runs.
        return [openStudio, action = std::move(action)] {
            if (openStudio) openStudio();
            action();
        };
    };
    // An empty condition is handed on as it is; the items that pass one here have no precondition
    // of their own.
    const auto item = [](ZuvaMenuTitle itemTitle, std::string key, ZuvaMenuModifiers modifiers,
                         ZuvaMenuCondition enabled, ZuvaMenuAction action, std::string identifier) {
        return ZuvaMenuElement::item({.title = std::move(itemTitle),
                                      .keyEquivalent = std::move(key),
                                      .modifiers = modifiers,
                                      .isEnabled = std::move(enabled),
                                      .action = std::move(action),
                                      .identifier = std::move(identifier)});
    };
    // Switches the workspace and then runs the optional follow-up, in that order. Command+3, for
    // example, shows the window, performs showWorkspace(pivot) and then computePivot. Grid and SQL
    // give no follow-up, and calling an empty std::function would throw, hence the test.
    const auto mode = [model, studioFirst](SheetWorkspaceMode next, std::function<void()> then = {}) {
        return studioFirst([model, next, then] {
            model->perform(studioCommand::showWorkspace(next));
            if (then) then();
        });
    };

    ZuvaAppMenuConfiguration configuration;
    configuration.appName = "ZuvaTable";
    configuration.language = [model] { return model->language(); };
    configuration.onOpenSettings = studioFirst([model] { model->perform(studioCommand::showSettingsSheet(true)); });
    // Closing the sheet and the SQLite hand-over act without bringing up the window; the others go
    // through studioFirst. The hand-over is also disabled while an export is running, so having a
    // document is not enough for it.
    configuration.fileMenuItems = {
        item(title("New Blank Sheet", "Yeni Boş Tablo"), "n", M::command, {},
             studioFirst([model] { model->perform({SheetStudioCommandKind::newBlankSheet}); }), "actionNewBlankSheet"),
        item(title("Open CSV / XLSX / JSONL / Parquet…", "CSV / XLSX / JSONL / Parquet Aç…"), "o", M::command, {},
             studioFirst([model] { model->perform({SheetStudioCommandKind::openFilePanel}); }), "actionOpen"),
        item(title("Paste Table from Clipboard", "Panodan Tablo Yapıştır"), "v", M::command | M::shift, {},
             studioFirst([model] { model->perform({SheetStudioCommandKind::pasteTable}); }), "actionPaste"),
        item(
            title("Close Active Sheet", "Aktif Tabloyu Kapat"), "w", M::command | M::shift, needsDocument,
            [model] { model->perform({SheetStudioCommandKind::closeSheet}); }, "actionCloseSheet"),
        ZuvaMenuElement::divider(),
        item(title("Export Filtered View…", "Filtrelenmiş Görünümü Dışa Aktar…"), "e", M::command | M::shift,
             needsDocument, studioFirst([model] { model->perform(studioCommand::showExportSheet(true)); }),
             "actionExport"),
        item(
            title("Export to SQLite & Open in ZuvaAlmanac", "SQLite'a Aktar ve ZuvaAlmanac'de Aç"), "b",
            M::command | M::shift, [model] { return !model->shown().columns.empty() && !model->session().isExporting; },
            [model] { model->perform(studioCommand::exportView(true)); }, "actionHandOver"),
    };
    // Availability comes from the store, but the steps themselves go through perform() like every
    // other command here.
    configuration.editOverrides = ZuvaEditMenuOverrides{
        .undo = [model] { model->perform({SheetStudioCommandKind::undo}); },
        .canUndo = [model] { return model->store().canUndo(); },
        .redo = [model] { model->perform({SheetStudioCommandKind::redo}); },
        .canRedo = [model] { return model->store().canRedo(); },
    };
    // The four workspace items have no document condition, so they can be chosen with no table
    // open. The mojibake repair has an empty key and is thus reached from the menu only.
    configuration.customMenus.emplace_back(
        title("Data", "Veri"),
        std::vector<ZuvaMenuElement>{
            item(title("Data Grid", "Veri Izgarası"), "1", M::command, {}, mode(SheetWorkspaceMode::grid),
                 "actionModeGrid"),
            item(title("SQL & AI Workbench", "SQL & AI Çalışma Alanı"), "2", M::command, {},
                 mode(SheetWorkspaceMode::sql), "actionModeSql"),
            item(title("Visual Pivot & Charts", "Görsel Pivot & Grafikler"), "3", M::command, {},
                 mode(SheetWorkspaceMode::pivot, [model] { model->perform({SheetStudioCommandKind::computePivot}); }),
                 "actionModePivot"),
            // Profiles again every time, even when profiles exist.
            item(title("Profile & Clean", "Profil & Temizle"), "4", M::command, {},
                 mode(SheetWorkspaceMode::clean, [model] { model->perform({SheetStudioCommandKind::profileColumns}); }),
                 "actionModeClean"),
            ZuvaMenuElement::divider(),
            // The workspace and the window stay as they are.
            item(
                title("Run Active SQL Query", "Aktif SQL Sorgusunu Çalıştır"), "\r", M::command, needsDocument,
                [model] { model->perform({SheetStudioCommandKind::runQuery}); }, "actionRunSQL"),
            item(
                title("Repair Turkish Mojibake", "Türkçe Karakter Bozulmasını Onar"), "", M::command, needsDocument,
                [model] { model->perform({SheetStudioCommandKind::repairTurkishMojibake}); }, "actionRepairMojibake"),
        });
    // Close Active Sheet uses the same key with shift added, so the two differ by that modifier
    // alone.
    configuration.closeWindowKeyEquivalent = "w";
    configuration.closeWindowModifiers = M::command;
    return configuration;
}

}  // namespace zuva
