/*
 * Puts a label and a menu chip in a row and keeps both in step with the language and the
 * follow-the-system flag. showChosenEntry is the one place that writes their texts, so whatever
 * changes language_, state_ or the layout direction has to end in a call to it. The menu's entries
 * are separate: rebuildMenu makes them at construction and again on each opening. A choice sets
 * the flag in state_, emits languageSelected and then refreshes the chip.
 */
#include "kit-ui/toolkit/ZuvaLanguagePicker.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaLanguageMenu.h"
#include "kit-ui/toolkit/ZuvaMenuChipButton.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

ZuvaLanguagePicker::ZuvaLanguagePicker(ZuvaLanguage language, bool showTitle, std::optional<QString> title,
                                       QWidget* parent, ZuvaProductPalette palette)
    : QWidget(parent), language_(language), customTitle_(std::move(title)) {
    setObjectName(QStringLiteral("languagePicker"));
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("languagePicker.title"));
    ZuvaGlassMenuChip::Content content;
    // The width limits go into the content before it is moved into the chip, which sizes itself
    // from them.
    if (!showTitle) {
        content.minWidth = untitledMinimumWidth;
        content.maxWidth = untitledMaximumWidth;
    }
    chip_ = new ZuvaMenuChipButton(std::move(content), palette, this);
    chip_->setObjectName(QStringLiteral("languagePicker.chip"));
    zuvaMakeMenuScrollable(*chip_->menu());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title_);
    layout->addWidget(chip_);
    title_->setBuddy(chip_);
    title_->setVisible(showTitle);
    if (!showTitle) {
        setMinimumWidth(untitledMinimumWidth);
        setMaximumWidth(untitledMaximumWidth);
        // Lets the chip fill the picker between its two width limits; with a title it keeps the
        // fixed policy from its own constructor.
        chip_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    showChosenEntry();
    rebuildMenu();
    // The entries, their texts and the mark are made anew for each opening (never while one of them is being
    // chosen).
    connect(chip_->menu(), &QMenu::aboutToShow, this, &ZuvaLanguagePicker::rebuildMenu);
}

// A custom title wins even when it is empty and stays the same in every language; without one the
// word is looked up anew in language_.
QString ZuvaLanguagePicker::title() const {
    return customTitle_ ? *customTitle_ : toQString(zuvaText("Language", "Dil", {}, language_));
}

// Gives the same strings that ZuvaLanguageMenu::fill stores as action data, so the result can be
// compared with an entry's data().
QString ZuvaLanguagePicker::chosenEntry() const {
    return state_.isFollowingSystem() ? QString::fromLatin1(ZuvaLanguageMenu::systemItemData)
                                      : toQString(rawValue(language_));
}

// Emits nothing, so it can be called from a slot of languageSelected without a loop.
void ZuvaLanguagePicker::setLanguage(ZuvaLanguage language) {
    language_ = language;
    showChosenEntry();
}

void ZuvaLanguagePicker::showChosenEntry() {
    title_->setText(title());
    chip_->setAccessibleName(title());
    const std::string entry =
        state_.isFollowingSystem() ? ZuvaLanguageChoice::systemEntryTitle(language_) : displayName(language_);
    chip_->setTitle(zuvaDirectionalText(toQString(entry), layoutDirection()));
}

void ZuvaLanguagePicker::rebuildMenu() {
    ZuvaLanguageMenu::fill(
        *chip_->menu(), language_, state_.isFollowingSystem(), layoutDirection(),
        [this](bool following) { state_.setFollowingSystem(following); },
        [this](ZuvaLanguage chosen) {
            emit languageSelected(chosen);
            // Needed even if no slot called setLanguage: when the app follows the system in pt-BR
            // and pt-BR itself is chosen, language_ stays equal and only the flag changes, yet the
            // chip must go from the system title to the language name.
            showChosenEntry();
        });
}

void ZuvaLanguagePicker::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The chip's title was built for the former direction, so it has to be made again.
    if (event->type() == QEvent::LayoutDirectionChange) showChosenEntry();
}

void ZuvaLanguagePicker::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Picks up a preference stored elsewhere while the picker was hidden; the texts are redone
    // only if the flag really flipped.
    if (state_.syncFromDefaults()) showChosenEntry();
}

}  // namespace zuva
