#pragma once
// A compact language button: a globe and the language code on a capsule. A click opens a menu in the kit's dark
// glass (the language picker's look) of the system entry, a separator and the 37 languages, exactly one of them
// marked with a check mark: the system entry while the app follows the system, else `language`. Choices go through
// ZuvaLanguageChoice (choosing the marked entry again runs them again), then `languageSelected` carries the effective
// language; the caller passes it back with setLanguage.
// Parts: languageMenuButton.menu, whose actions are language.system and language.<code>.
#include <QAbstractButton>
#include <QString>

#include "kit-ui/toolkit/ZuvaLanguagePickerState.h"
#include "kit-ui/toolkit/ZuvaProductPalette.h"
#include "kit/text/ZuvaLanguage.h"

class QMenu;

namespace zuva {

class ZuvaLanguageMenuButton : public QAbstractButton {
    Q_OBJECT

public:
    // The menu is drawn in `palette`'s glass.
    explicit ZuvaLanguageMenuButton(ZuvaLanguage language, QWidget* parent = nullptr,
                                    ZuvaProductPalette palette = ZuvaProductPalette::deepCyan);

    // The capsule's text: "PT" for pt-BR, "PT-PT", "ZH" for zh-Hans, "ZH-TW" for zh-Hant, else the code in
    // upper case.
    static QString code(ZuvaLanguage language);

    ZuvaLanguage language() const { return language_; }
    void setLanguage(ZuvaLanguage language);
    bool isFollowingSystem() const { return state_.isFollowingSystem(); }

    // The menu, rebuilt with the current texts and check mark each time it is about to open. The marked entry
    // is the one with an icon.
    QMenu* menu() const { return menu_; }
    void rebuildMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void languageSelected(zuva::ZuvaLanguage language);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void openMenu();

    ZuvaLanguage language_;
    ZuvaLanguagePickerState state_;
    QMenu* menu_;
};

}  // namespace zuva
