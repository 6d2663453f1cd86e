/*
 * Builds the settings sheet and keeps its controls in step with the view model, which holds the
 * settings. A user's change goes out through edit(), and settingsChanged leads to
 * followSettings(), which sets the toggles with their signals blocked so that nothing is stored a
 * second time. Work on the API key is asynchronous: commands go out through perform(), and the
 * answers arrive as signals in showSavedKey() and showKeyStored(). A new language replaces the AI
 * card while such a request may still be running, so the sheet remembers which card asked.
 */
#include "app/ui/settings/SheetSettingsView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <exception>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/look/SheetPanel.h"
#include "app/ui/look/SheetTextLabel.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "kit-ui/brand/ZuvaBrandMark.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/settings/ZuvaAIUnifiedSettingsCard.h"
#include "kit-ui/toolkit/ZuvaGlassCard.h"
#include "kit-ui/toolkit/ZuvaGlassCheckBox.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaLanguagePicker.h"
#include "kit-ui/toolkit/ZuvaOverlayScrollBars.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/system/ZuvaLaunchAtLogin.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

constexpr int headerHorizontalInset = 20;
constexpr int headerVerticalInset = 14;
constexpr int emblemSize = 24;
constexpr int contentInset = 20;
constexpr int contentSpacing = 14;
constexpr int toggleSpacing = 10;

// Made without text; relabel() fills it in for the current language.
QCheckBox* toggle(const char* name, QWidget* parent) {
    auto* box = new ZuvaGlassCheckBox(QString(), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Carries what the user typed and opened from the old card to its replacement. A field not listed
// here starts afresh whenever the language changes.
void copyUIState(const ZuvaAIUnifiedSettingsUIState& from, ZuvaAIUnifiedSettingsUIState& to) {
    to.searchQuery = from.searchQuery;
    to.selectedCategory = from.selectedCategory;
    to.apiKeyInput = from.apiKeyInput;
    to.apiKeyFeedback = from.apiKeyFeedback;
    to.apiKeyFeedbackFailed = from.apiKeyFeedbackFailed;
    to.showBudgetEditor = from.showBudgetEditor;
    to.showAllModels = from.showAllModels;
    to.showOwnKeySection = from.showOwnKeySection;
    to.showAdvancedSettings = from.showAdvancedSettings;
}

// Without the blocker, setting a box from code would run its toggled handler, which stores the
// settings again or, for the login toggle, asks the system again.
void showChecked(QCheckBox& box, bool checked) {
    const QSignalBlocker quiet(&box);
    box.setChecked(checked);
}

}  // namespace

// The texts stay empty while the controls are built. relabel() and followSettings() reach into
// nearly all of them, so both run only once everything exists.
SheetSettingsView::SheetSettingsView(SheetStudioViewModel& viewModel, std::function<void()> onClose,
                                     ZuvaCreditsAccount& creditsAccount, ZuvaAIModelCatalog& catalog, QWidget* parent)
    : ZuvaGroundBackground(ZuvaProductPalette::deepCyan, parent), viewModel_(viewModel), onClose_(std::move(onClose)),
      creditsAccount_(creditsAccount), catalog_(catalog) {
    setObjectName("settingsView");
    setMinimumSize(minimumSize);
    // The login toggle is shown from this value and not from the stored settings, so it has to be
    // read before followSettings() runs.
    uiState_.launchAtLogin = ZuvaLaunchAtLogin::isEnabled();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(headerHorizontalInset, headerVerticalInset, headerHorizontalInset, headerVerticalInset);
    header->setSpacing(10);
    header->addWidget(new ZuvaBrandMark(emblemSize, ZuvaBrandMarkStyle::app(ZuvaAppIdentity::zuvaTable), this));
    title_ = makeSheetTextLabel(ZuvaKitLook::font(ZuvaTextStyle::title3, QFont::Bold), Qt::white, this);
    title_->setObjectName("settingsView.title");
    header->addWidget(title_);
    header->addStretch(1);
    done_ = new ZuvaPrimaryButton(QString(), this);
    done_->setObjectName("settingsView.done");
    done_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    header->addWidget(done_);
    column->addLayout(header);

    auto* divider = new SheetPanel({ZuvaGlassTokens::borderSubtle}, this);
    divider->setFixedHeight(1);
    column->addWidget(divider);

    scroll_ = new QScrollArea(this);
    auto* scroll = scroll_;
    scroll->setObjectName("settingsView.scroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    ZuvaOverlayScrollBars::attach(*scroll);
    scroll->viewport()->setAutoFillBackground(false);
    // Has no parent until setWidget() below hands it to the scroll area, which owns it from then
    // on.
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    content_ = new QVBoxLayout(page);
    content_->setContentsMargins(contentInset, contentInset, contentInset, contentInset);
    content_->setSpacing(contentSpacing);

    auto* toggles = new ZuvaGlassCard(14, 12, page);
    toggles->contentLayout()->setSpacing(toggleSpacing);
    csvGuard_ = toggle("settingsView.csvGuard", toggles);
    trayOnly_ = toggle("settingsView.trayOnly", toggles);
    hideTaskbarIcon_ = toggle("settingsView.hideTaskbarIcon", toggles);
    launchAtLogin_ = toggle("settingsView.launchAtLogin", toggles);
    for (QCheckBox* box : {csvGuard_, trayOnly_, hideTaskbarIcon_, launchAtLogin_})
        toggles->contentLayout()->addWidget(box);
    content_->addWidget(toggles);

    // The place of this call decides where the card stands: the first build appends it to
    // `content_`, between the toggles and the language, and later builds swap it in place.
    buildCard();

    auto* languageCard = new ZuvaGlassCard(12, 12, page);
    auto* languageRow = new QHBoxLayout;
    languageLabel_ = makeSheetTextLabel(ZuvaKitLook::font(ZuvaTextStyle::body), Qt::white, languageCard);
    languageRow->addWidget(languageLabel_);
    languageRow->addStretch(1);
    language_ = new ZuvaLanguagePicker(viewModel_.language(), false, std::nullopt, languageCard, productPalette());
    language_->setObjectName("settingsView.language");
    languageRow->addWidget(language_);
    languageCard->contentLayout()->addLayout(languageRow);
    content_->addWidget(languageCard);
    content_->addStretch(1);
    scroll->setWidget(page);
    column->addWidget(scroll, 1);

    connect(done_, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function would throw.
        if (onClose_) onClose_();
    });
    connect(csvGuard_, &QCheckBox::toggled, this,
            [this](bool on) { edit([on](ZuvaTableSettings& s) { s.sanitizeCSVFormulasOnExport = on; }); });
    connect(trayOnly_, &QCheckBox::toggled, this,
            [this](bool on) { edit([on](ZuvaTableSettings& s) { s.startInMenuBarOnly = on; }); });
    connect(hideTaskbarIcon_, &QCheckBox::toggled, this,
            [this](bool on) { edit([on](ZuvaTableSettings& s) { s.hideDockIcon = on; }); });
    connect(launchAtLogin_, &QCheckBox::toggled, this, &SheetSettingsView::setLaunchAtLogin);
    connect(language_, &ZuvaLanguagePicker::languageSelected, this, [this](ZuvaLanguage chosen) {
        viewModel_.setLanguage(chosen);
        ZuvaLanguages::setCurrent(chosen);
    });
    connect(&viewModel_, &SheetStudioViewModel::settingsChanged, this, &SheetSettingsView::followSettings);
    connect(&viewModel_, &SheetStudioViewModel::languageChanged, this, &SheetSettingsView::relabel);
    // These signals come from the shared view model, so the outcome of a request made before this
    // sheet opened lands here too.
    connect(&viewModel_, &SheetStudioViewModel::apiKeyStored, this, &SheetSettingsView::showKeyStored);
    connect(&viewModel_, &SheetStudioViewModel::apiKeyHostFound, this, &SheetSettingsView::showSavedKey);

    relabel();
    followSettings();
    // Comes after the connections, since the answer arrives as apiKeyHostFound and one given at
    // once would otherwise be missed.
    askForSavedKey();
}

// `change` works on a copy of the current settings, so the fields it leaves alone go back with the
// values they had.
void SheetSettingsView::edit(const std::function<void(ZuvaTableSettings&)>& change) {
    ZuvaTableSettings settings = viewModel_.settings();
    change(settings);
    // Stores them and calls onHideDockIconChanged only when that setting changed.
    viewModel_.updateSettings(settings);
}

void SheetSettingsView::askForSavedKey() {
    // Set before the command is sent: were the answer to come during the call, setting it
    // afterwards would leave the sheet waiting for good.
    askingForSavedKey_ = true;
    (void)viewModel_.perform({SheetStudioCommandKind::findSavedAPIKey});
}

// An empty `host` means no key is stored. The waiting ends with any answer, but the card is
// redrawn only when the answer differs from the last one.
void SheetSettingsView::showSavedKey(const std::string& host) {
    askingForSavedKey_ = false;
    if (host == savedKeyHost_) return;
    savedKeyHost_ = host;
    card_->refresh();
}

// Serves both the first build and the rebuild for a new language; a null `card_` tells them apart.
// The callbacks capture the sheet and read its state when called, so a replacement card works on
// the same settings and key state as the old one.
void SheetSettingsView::buildCard() {
    ZuvaAIUnifiedSettingsCard::Binding config;
    config.get = [this] { return viewModel_.settings().aiConfig(); };
    config.set = [this](const ZuvaAIConfig& next) {
        // Read before the edit and compared with the settings after it, so only a provider change
        // that was really taken up counts. Choosing another model of the same provider keeps the
        // known key host; another provider clears it and asks the keyring again.
        const ZuvaAIProvider before = viewModel_.settings().aiProvider;
        edit([&next](ZuvaTableSettings& s) { s.setAIConfig(next); });
        if (viewModel_.settings().aiProvider != before) {
            // The key known is the last provider's.
            savedKeyHost_.clear();
            askForSavedKey();
        }
    };
    ZuvaAIUnifiedSettingsCard::KeyCallbacks keys;
    keys.savedKeyHost = [this] { return savedKeyHost_; };
    // The key goes with the configured endpoint's host, the one the card names too.
    keys.save = [this](const std::string& key, const std::string&, std::function<void(bool)> done) {
        storeAPIKey(key, std::move(done));
    };
    // The missing value is what marks a removal. An empty string would still count as a key to
    // save.
    keys.clear = [this](std::function<void(bool)> done) { storeAPIKey(std::nullopt, std::move(done)); };
    keys.isStoring = [this] { return isStoringAPIKey(); };

    // The controller's language, which the card follows through this sheet.
    auto* card = new ZuvaAIUnifiedSettingsCard(
        std::move(config), std::move(keys), [this] { connectZuvaSibyl(); }, SheetVisualStyle::accent(),
        viewModel_.language(), creditsAccount_, catalog_, ZuvaCreditsAccountManager::resolvedGatewayURL());
    if (card_ == nullptr) {
        content_->addWidget(card);
    } else {
        // Made again in the new language, open sections and typed text kept.
        copyUIState(card_->uiState(), card->uiState());
        card->refresh();
        content_->replaceWidget(card_, card);
        // Shown now, not in a later turn: until then the page would be laid out without a card, and the sheet
        // would lose its scroll position.
        if (card_->isVisible()) card->show();
        card_->hide();
        card_->setParent(nullptr);
        card_->deleteLater();
        // It calls back into this sheet: should the sheet go first, it goes at once.
        ZuvaAIUnifiedSettingsCard* retired = card_;
        // With `retired` as the context object, the connection vanishes once deleteLater() has
        // done its work, so the card is not deleted twice.
        connect(this, &QObject::destroyed, retired, [retired] { delete retired; });
    }
    card_ = card;
}

// At most one request of this sheet is pending, held in `keyStored_` with the card that made it.
// If it is accepted, `done` is answered later from showKeyStored().
void SheetSettingsView::storeAPIKey(std::optional<std::string> key, std::function<void(bool)> done) {
    // Refused while another runs: only the request begun here answers `done`.
    const bool began = !viewModel_.studioWork().isStoringAPIKey && !keyStored_;
    if (began) {
        // Recorded before perform(), so that an answer given during the call already finds whom to
        // tell.
        keyStored_ = std::move(done);
        keyStoredCard_ = card_;
    }
    if (key)
        (void)viewModel_.perform(studioCommand::saveAPIKey(std::move(*key)));
    else
        (void)viewModel_.perform({SheetStudioCommandKind::clearAPIKey});
    // A second Save during a running one ends here: the command above still went to the
    // controller, which reports the refusal, and this caller hears false while `keyStored_` keeps
    // the first caller's callback.
    if (!began) {
        if (done) done(false);
    } else if (!viewModel_.studioWork().isStoringAPIKey) {
        // Also empties `keyStored_`. Left filled, it would make isStoringAPIKey() stay true and
        // have every later request turned away.
        showKeyStored(false);  // it never started (its failure is shown)
    }
}

// Either sign is enough: `keyStored_` covers this sheet's request until showKeyStored() has run,
// and the controller's flag covers one made elsewhere.
bool SheetSettingsView::isStoringAPIKey() const {
    return keyStored_ || viewModel_.studioWork().isStoringAPIKey;
}

void SheetSettingsView::showKeyStored(bool succeeded) {
    if (succeeded) {
        ++uiState_.keychainRevision;
        // A save and a removal both change what the keyring holds, so the known host is out of
        // date. After a failure it still stands.
        askForSavedKey();
    }
    // Taken out before it is called: the callback may begin another request, which a filled
    // `keyStored_` would refuse, and clearing the member afterwards would wipe that new request's
    // callback.
    auto done = std::exchange(keyStored_, nullptr);
    // If the language changed after Save was pressed, `keyStoredCard_` is the replaced card, or
    // null once that is deleted. Neither equals `card_`, so the new card is refreshed below.
    const bool toldCard = done && keyStoredCard_ == card_;
    if (done) done(succeeded);
    // A request this card did not make (an earlier sheet's, or made before the card was made again): its Save and
    // Clear come back.
    if (!toldCard) card_->refresh();
}

void SheetSettingsView::connectZuvaSibyl() {
    const ZuvaAIProvider before = viewModel_.settings().aiProvider;
    // All three fields change in one edit, so the new provider is never stored with the old
    // endpoint or model.
    edit([](ZuvaTableSettings& s) {
        s.aiProvider = ZuvaAIProvider::ollamaLocal;
        s.aiEndpointURL = std::string(ZuvaTableSettings::defaultZuvaSibylEndpoint);
        s.aiModel = std::string(ZuvaTableSettings::defaultLocalModel);
    });
    // This edit does not pass through the card's config.set, so the provider check is repeated
    // here. If the local provider was already chosen, the known key host stays.
    if (viewModel_.settings().aiProvider != before) {
        savedKeyHost_.clear();
        askForSavedKey();
    }
    // followSettings() updates only the toggles, so the card has to be told of the new provider,
    // endpoint and model here.
    card_->refresh();
    (void)viewModel_.perform(
        {.kind = SheetStudioCommandKind::tell,
         .text = zuvaText("Connected to ZuvaSibyl Gateway (127.0.0.1:11439)",
                          "ZuvaSibyl Ağ Geçidine bağlandı (127.0.0.1:11439)", {}, viewModel_.language())});
}

void SheetSettingsView::setLaunchAtLogin(bool enabled) {
    // The result is not looked at: the toggle shows what the system reports afterwards.
    ZuvaLaunchAtLogin::setEnabled(enabled);
    uiState_.launchAtLogin = ZuvaLaunchAtLogin::isEnabled();
    // If the user ticks the box and the system refuses, isEnabled() gives false and the box is
    // unticked again. As its signals are blocked, that does not call this method a second time.
    showChecked(*launchAtLogin_, uiState_.launchAtLogin);
}

// Runs once at the end of construction and again at each languageChanged, whether the change came
// from this sheet's picker or from elsewhere.
void SheetSettingsView::relabel() {
    const ZuvaLanguage language = viewModel_.language();
    // New texts lay the page out anew, and while that is under way the page is briefly shorter; the place in it
    // is put back once the new layout is there.
    QScrollBar* bar = scroll_->verticalScrollBar();
    const int place = bar->value();
    // Queued, so it runs after the present call has returned to the event loop. It is dropped if
    // the bar is destroyed first, and setValue() keeps the place within the bar's range should the
    // new page be shorter.
    QMetaObject::invokeMethod(
        bar, [bar, place] { bar->setValue(place); }, Qt::QueuedConnection);
    const auto text = [language](std::string_view en, std::string_view tr) {
        return toQString(zuvaText(en, tr, {}, language));
    };
    applyZuvaLanguage(*this, language);
    title_->setText(text("ZuvaTable Settings", "ZuvaTable Ayarları"));
    done_->setText(text("Done", "Tamam"));
    csvGuard_->setText(text("Protect exported CSV cells against Excel formula injection",
                            "Dışa aktarılan CSV hücrelerini Excel formül enjeksiyonuna karşı koru"));
    trayOnly_->setText(text("Start in System Tray only", "Yalnızca Sistem Tepsisinde başlat"));
    hideTaskbarIcon_->setText(text("Hide Taskbar Icon", "Görev çubuğu ikonunu gizle"));
    launchAtLogin_->setText(text("Launch ZuvaTable at Linux Login", "Linux açılışında ZuvaTable'i başlat"));
    languageLabel_->setText(text("Language", "Dil"));
    language_->setLanguage(language);
    // A card already in this language stays, as at construction, where buildCard() has only just
    // made it. Otherwise it is made anew, since its language is given to its constructor.
    if (card_ != nullptr && card_->uiLanguage() != language) buildCard();
}

void SheetSettingsView::followSettings() {
    const ZuvaTableSettings& settings = viewModel_.settings();
    showChecked(*csvGuard_, settings.sanitizeCSVFormulasOnExport);
    showChecked(*trayOnly_, settings.startInMenuBarOnly);
    showChecked(*hideTaskbarIcon_, settings.hideDockIcon);
    // Shows the state last read from the system; a change of settings does not ask the system
    // again.
    showChecked(*launchAtLogin_, uiState_.launchAtLogin);
}

}  // namespace zuva
