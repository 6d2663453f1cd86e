#pragma once
// A language choice for forms (a settings sheet): a menu chip in the glass look, like every other pop-up menu,
// whose menu holds the system entry, a separator and the 37 languages, with a label in front. The chip shows the
// chosen entry, which the menu marks when it opens: the system entry while the app follows the system, else
// `language`. A
// choice is stored through ZuvaLanguageChoice, then `languageSelected` carries the effective language; the
// caller passes it back with setLanguage (the control does not listen for language changes).
// Untitled, the label is hidden and the picker is 190 to 260 pixels wide.
// Parts: languagePicker.title, languagePicker.chip (its menu's entries as ZuvaLanguageMenu names them).
#include <QString>
#include <QWidget>
#include <optional>

#include "kit-ui/toolkit/ZuvaLanguagePickerState.h"
#include "kit-ui/toolkit/ZuvaProductPalette.h"
#include "kit/text/ZuvaLanguage.h"

class QLabel;

namespace zuva {

class ZuvaMenuChipButton;

class ZuvaLanguagePicker : public QWidget {
    Q_OBJECT

public:
    static constexpr int untitledMinimumWidth = 190;
    static constexpr int untitledMaximumWidth = 260;

    // `title` none: "Language" in `language`. The menu is drawn in `palette`'s glass.
    explicit ZuvaLanguagePicker(ZuvaLanguage language, bool showTitle = true,
                                std::optional<QString> title = std::nullopt, QWidget* parent = nullptr,
                                ZuvaProductPalette palette = ZuvaProductPalette::deepCyan);

    ZuvaLanguage language() const { return language_; }
    void setLanguage(ZuvaLanguage language);
    bool isFollowingSystem() const { return state_.isFollowingSystem(); }
    ZuvaMenuChipButton* chip() const { return chip_; }
    // The chosen entry's data: "system" or a language code.
    QString chosenEntry() const;
    QString title() const;

signals:
    void languageSelected(zuva::ZuvaLanguage language);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showChosenEntry();
    void rebuildMenu();

    ZuvaLanguage language_;
    std::optional<QString> customTitle_;
    ZuvaLanguagePickerState state_;
    QLabel* title_;
    ZuvaMenuChipButton* chip_;
};

}  // namespace zuva
