#include "kit-ui/toolkit/ZuvaLanguagePicker.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaLanguageChoice.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

constexpr int firstLanguageIndex = 2;  // after the system entry and the separator

}  // namespace

ZuvaLanguagePicker::ZuvaLanguagePicker(ZuvaLanguage language, bool showTitle, std::optional<QString> title,
                                       QWidget* parent)
    : QWidget(parent), language_(language), customTitle_(std::move(title)) {
    setObjectName(QStringLiteral("languagePicker"));
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("languagePicker.title"));
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("languagePicker.combo"));
    combo_->addItem(QString(), QString::fromLatin1(systemItemData));
    combo_->insertSeparator(1);
    for (const ZuvaLanguage each : ZuvaLanguages::sortedCases()) combo_->addItem(QString(), toQString(rawValue(each)));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title_);
    layout->addWidget(combo_, 1);
    title_->setBuddy(combo_);
    title_->setVisible(showTitle);
    if (!showTitle) {
        setMinimumWidth(untitledMinimumWidth);
        setMaximumWidth(untitledMaximumWidth);
        combo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        combo_->setMinimumContentsLength(1);
        combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    rebuildTexts();
    showChosenEntry();
    connect(combo_, &QComboBox::activated, this, &ZuvaLanguagePicker::chooseIndex);
}

QString ZuvaLanguagePicker::title() const {
    return customTitle_ ? *customTitle_ : toQString(zuvaText("Language", "Dil", {}, language_));
}

void ZuvaLanguagePicker::setLanguage(ZuvaLanguage language) {
    language_ = language;
    rebuildTexts();
    showChosenEntry();
}

void ZuvaLanguagePicker::rebuildTexts() {
    title_->setText(title());
    combo_->setAccessibleName(title());
    const Qt::LayoutDirection direction = layoutDirection();
    combo_->setItemText(0, zuvaDirectionalText(toQString(ZuvaLanguageChoice::systemEntryTitle(language_)), direction));
    const auto& languages = ZuvaLanguages::sortedCases();
    for (std::size_t i = 0; i < languages.size(); ++i)
        combo_->setItemText(firstLanguageIndex + static_cast<int>(i),
                            zuvaDirectionalText(toQString(displayName(languages[i])), direction));
}

void ZuvaLanguagePicker::showChosenEntry() {
    const int index = state_.isFollowingSystem() ? 0 : combo_->findData(toQString(rawValue(language_)), Qt::UserRole);
    combo_->setCurrentIndex(index);
}

void ZuvaLanguagePicker::chooseIndex(int index) {
    const auto onSelect = [this](ZuvaLanguage chosen) { emit languageSelected(chosen); };
    if (index == 0) {
        state_.setFollowingSystem(true);
        ZuvaLanguageChoice::chooseSystem(onSelect);
    } else if (index >= firstLanguageIndex) {
        const auto chosen = ZuvaLanguages::fromRawValue(toUTF8(combo_->itemData(index).toString()));
        if (!chosen) return;
        state_.setFollowingSystem(false);
        ZuvaLanguageChoice::choose(*chosen, onSelect);
    }
    showChosenEntry();
}

void ZuvaLanguagePicker::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) rebuildTexts();
}

void ZuvaLanguagePicker::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (state_.syncFromDefaults()) showChosenEntry();
}

}  // namespace zuva
