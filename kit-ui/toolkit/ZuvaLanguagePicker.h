#pragma once
// A language choice for forms (a settings sheet): a drop-down of the system entry, a separator and the 37
// languages, with a label in front. The chosen entry is the system entry while the app follows the system,
// else `language`. A choice is stored through ZuvaLanguageChoice, then `languageSelected` carries the effective
// language; the caller passes it back with setLanguage (the control does not listen for language changes).
// Untitled, the label is hidden and the picker is 190 to 260 pixels wide.
// Parts: languagePicker.title, languagePicker.combo (items carry the language code, or "system", as data).
#include <QString>
#include <QWidget>
#include <optional>

#include "kit-ui/toolkit/ZuvaLanguagePickerState.h"
#include "kit/text/ZuvaLanguage.h"

class QComboBox;
class QLabel;

namespace zuva {

class ZuvaLanguagePicker : public QWidget {
    Q_OBJECT

public:
    static constexpr int untitledMinimumWidth = 190;
    static constexpr int untitledMaximumWidth = 260;
    static constexpr const char* systemItemData = "system";

    // `title` none: "Language" in `language`.
    explicit ZuvaLanguagePicker(ZuvaLanguage language, bool showTitle = true,
                                std::optional<QString> title = std::nullopt, QWidget* parent = nullptr);

    ZuvaLanguage language() const { return language_; }
    void setLanguage(ZuvaLanguage language);
    bool isFollowingSystem() const { return state_.isFollowingSystem(); }
    QComboBox* comboBox() const { return combo_; }
    QString title() const;

signals:
    void languageSelected(zuva::ZuvaLanguage language);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuildTexts();
    void showChosenEntry();
    void chooseIndex(int index);

    ZuvaLanguage language_;
    std::optional<QString> customTitle_;
    ZuvaLanguagePickerState state_;
    QLabel* title_;
    QComboBox* combo_;
};

}  // namespace zuva
