/*
 * Fills a caller's QMenu from scratch and wires its entries, so that choosing one first reports
 * the follow-the-system flag and then hands the choice to ZuvaLanguageChoice. The check mark icon
 * is the only record of which entry is marked: fill sets it on one action, and markedEntry looks
 * for the first action that has an icon.
 */
#include "kit-ui/toolkit/ZuvaLanguageMenu.h"

#include <QMenu>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"

namespace zuva::ZuvaLanguageMenu {

void fill(QMenu& menu, ZuvaLanguage language, bool followingSystem, Qt::LayoutDirection direction,
          const std::function<void(bool)>& onFollowingSystem, const ZuvaLanguageChoice::OnSelect& onSelect) {
    // Deletes the actions this menu owns, so a QAction pointer kept from an earlier fill must not
    // be used after this.
    menu.clear();
    const QIcon checkmark = ZuvaSymbols::icon("checkmark", menu.palette().color(QPalette::Text));
    const auto addEntry = [&](const std::string& title, const QString& code, bool marked) {
        QAction* action = menu.addAction(zuvaDirectionalText(toQString(title), direction));
        action->setObjectName(QStringLiteral("language.") + code);
        action->setData(code);
        if (marked) action->setIcon(checkmark);
        return action;
    };

    QAction* system =
        addEntry(ZuvaLanguageChoice::systemEntryTitle(language), QString::fromLatin1(systemItemData), followingSystem);
    // The callbacks are captured by copy: the connection lives as long as the action, while the
    // references passed to fill may be gone by then.
    QObject::connect(system, &QAction::triggered, &menu, [onFollowingSystem, onSelect] {
        onFollowingSystem(true);
        ZuvaLanguageChoice::chooseSystem(onSelect);
    });
    menu.addSeparator();
    for (const ZuvaLanguage each : ZuvaLanguages::sortedCases()) {
        QAction* action = addEntry(displayName(each), toQString(rawValue(each)), !followingSystem && each == language);
        QObject::connect(action, &QAction::triggered, &menu, [each, onFollowingSystem, onSelect] {
            onFollowingSystem(false);
            ZuvaLanguageChoice::choose(each, onSelect);
        });
    }
}

QAction* markedEntry(const QMenu& menu) {
    for (QAction* action : menu.actions())
        if (!action->icon().isNull()) return action;
    return nullptr;
}

}  // namespace zuva::ZuvaLanguageMenu
