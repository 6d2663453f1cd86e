#pragma once
// The entries of every language menu: the system entry (language.system), a separator and the 37 languages
// (language.<code>, with the code as data), texts in `language` and laid out for `direction`. Exactly one entry
// is marked with a check mark: the system entry while following the system, else the entry of `language`.
// Choosing an entry stores it through ZuvaLanguageChoice; `onSelect` then gets the effective language, after
// `onFollowingSystem` has been told whether the app now follows the system.
#include <QString>
#include <functional>

#include "kit-ui/toolkit/ZuvaLanguageChoice.h"
#include "kit/text/ZuvaLanguage.h"

class QAction;
class QMenu;

namespace zuva::ZuvaLanguageMenu {

inline constexpr const char* systemItemData = "system";

void fill(QMenu& menu, ZuvaLanguage language, bool followingSystem, Qt::LayoutDirection direction,
          const std::function<void(bool)>& onFollowingSystem, const ZuvaLanguageChoice::OnSelect& onSelect);
// The marked entry of a filled menu; none for an empty one.
QAction* markedEntry(const QMenu& menu);

}  // namespace zuva::ZuvaLanguageMenu
