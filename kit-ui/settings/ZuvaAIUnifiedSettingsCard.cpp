/*
 * Builds the settings card as five stacked sections and keeps them in step with one configuration,
 * read and written through config_. A click or an edit writes the whole configuration, then
 * configurationChanged rebuilds the sections that show it and has the list repaint. Catalog and
 * language changes go through refresh, which renews rows_ first and then what is derived from it.
 * Sections are thrown away and made anew, so typed text, the chosen filter and key feedback live
 * in uiState_, which outlasts them. The credits and models sections are replaced only for a new
 * language.
 */
#include "kit-ui/settings/ZuvaAIUnifiedSettingsCard.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QShowEvent>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/settings/ZuvaAICardPieces.h"
#include "kit-ui/settings/ZuvaAICreditsSection.h"
#include "kit-ui/settings/ZuvaAIModelCatalog.h"
#include "kit-ui/settings/ZuvaAIModelList.h"
#include "kit-ui/settings/ZuvaAIModelRowLook.h"
#include "kit-ui/settings/ZuvaAIModelSelection.h"
#include "kit-ui/settings/ZuvaCreditsAccount.h"
#include "kit-ui/settings/ZuvaCreditsWidgets.h"
#include "kit-ui/settings/ZuvaUnifiedCatalogBuilder.h"
#include "kit-ui/toolkit/ZuvaFlowLayout.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassCard.h"
#include "kit-ui/toolkit/ZuvaGlassInputField.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaOverlayScrollBars.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/ai/catalog/ZuvaHostMemory.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

namespace T = ZuvaGlassTokens;

constexpr double creditsMaxAgeSeconds = 300;
// The list's height stays within these two bounds whatever the filter leaves; content above the
// upper one scrolls.
constexpr int listMinHeight = 160;
constexpr int listMaxHeight = 260;
constexpr int listSpacing = 6;
// How the OpenAI service's keys begin; the own-key field shows it as its placeholder.
constexpr std::string_view ownKeyPrefix = "sk-";

// Wraps a layout in a bare widget for places that take a widget, such as a disclosure card's body.
// The margins are zeroed so that nesting adds no padding. The widget has no parent until the
// caller places it.
QWidget* holder(QLayout* layout) {
    auto* widget = new QWidget;
    widget->setLayout(layout);
    layout->setContentsMargins(0, 0, 0, 0);
    return widget;
}

QLabel* wrapping(QLabel* label) {
    label->setWordWrap(true);
    return label;
}

// Saved keys are compared by this host alone, so scheme, port, path and letter case make no
// difference. An address typed without a scheme is not parsed as having a host and gives an empty
// string.
std::string hostOf(const std::string& endpoint) {
    return toUTF8(QUrl(toQString(endpoint)).host().toLower());
}

// The focused field of a section about to be replaced, to focus its successor.
struct FocusMemory {
    QString name;
    int cursor = -1;

    // Gives an empty memory, on which restore does nothing, unless the focus is on a named widget
    // inside the section. The cursor stays -1 for anything but a line edit.
    static FocusMemory of(QWidget* section) {
        QWidget* focused = QApplication::focusWidget();
        if (!section || !focused || focused->objectName().isEmpty() || !section->isAncestorOf(focused)) return {};
        const auto* edit = qobject_cast<QLineEdit*>(focused);
        return {focused->objectName(), edit ? edit->cursorPosition() : -1};
    }
    // The successor is found by object name, so a field must keep its name from one build to the
    // next. Only the cursor position is carried over, not a text selection. If the new section has
    // no such field, the focus is left alone.
    void restore(QWidget* section) const {
        if (name.isEmpty()) return;
        QWidget* next = section->findChild<QWidget*>(name);
        if (!next) return;
        next->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(next); edit && cursor >= 0) edit->setCursorPosition(cursor);
    }
};

}  // namespace

// The credits account and the catalog are kept by reference, so both must outlive the card.
// Without a language the card follows the application's current one.
ZuvaAIUnifiedSettingsCard::ZuvaAIUnifiedSettingsCard(Binding config, KeyCallbacks keys,
                                                     std::function<void()> onConnectZuvaSibyl, QColor accentColor,
                                                     std::optional<ZuvaLanguage> language,
                                                     ZuvaCreditsAccount& creditsAccount, ZuvaAIModelCatalog& catalog,
                                                     std::string gatewayURL, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), keys_(std::move(keys)),
      onConnectZuvaSibyl_(std::move(onConnectZuvaSibyl)), accent_(accentColor), languageOverride_(language),
      credits_(creditsAccount), catalog_(catalog), gatewayURL_(std::move(gatewayURL)),
      uiState_(new ZuvaAIUnifiedSettingsUIState(this)) {
    setObjectName(QStringLiteral("aiCard"));
    sections_ = new QVBoxLayout(this);
    sections_->setContentsMargins(0, 0, 0, 0);
    sections_->setSpacing(12);
    // Placeholders keep the sections' order: credits, quick picks, models, own key, advanced.
    for (QWidget** slot : {&creditsSection_, &quickPicks_, &modelsSlot_, &ownKey_, &advanced_}) {
        *slot = new QWidget;
        sections_->addWidget(*slot);
    }
    // Only the catalog and the language announce their changes here. The configuration does not,
    // so code in this class that writes it must call configurationChanged itself.
    connect(&catalog_, &ZuvaAIModelCatalog::changed, this, &ZuvaAIUnifiedSettingsCard::refresh);
    connect(uiState_, &ZuvaLanguageAwareUIState::languageRevisionChanged, this, &ZuvaAIUnifiedSettingsCard::refresh);
    refresh();
}

ZuvaAIUnifiedSettingsCard::~ZuvaAIUnifiedSettingsCard() = default;

// Asked anew on each call instead of stored, so a change of the application's language needs no
// bookkeeping. A language given to the constructor wins over it.
ZuvaLanguage ZuvaAIUnifiedSettingsCard::uiLanguage() const {
    return languageOverride_.value_or(ZuvaLanguages::current());
}

QString ZuvaAIUnifiedSettingsCard::t(std::string_view en, std::string_view tr) const {
    return zuvaCreditsText(en, tr, uiLanguage());
}

bool ZuvaAIUnifiedSettingsCard::isRowSelected(const ZuvaUnifiedModelRowItem& row) const {
    return ZuvaAIModelSelection::isRowSelected(row, config_.get());
}

void ZuvaAIUnifiedSettingsCard::applyModelSelection(const ZuvaUnifiedModelRowItem& row) {
    // The old configuration is read before set stores the new one, and it matters: for a cloud
    // row, configForRow chooses between gateway and provider by the provider in use until now.
    config_.set(ZuvaAIModelSelection::configForRow(row, config_.get(), catalog_.document(), gatewayURL_));
    configurationChanged();
}

void ZuvaAIUnifiedSettingsCard::selectProvider(ZuvaAIProvider provider) {
    config_.set(ZuvaAIModelRowLook::providerDefaults(provider));
    // Feedback belongs to the key entry of the provider being left. It is reset before
    // configurationChanged, which builds the own-key section from this state.
    uiState_->apiKeyFeedback.reset();
    uiState_->apiKeyFeedbackFailed = false;
    uiState_->selectedCategory =
        ZuvaAIModelRowLook::categoryForProvider(provider, !catalog_.discoveredLocalModels().empty());
    configurationChanged();
    // Needed besides configurationChanged, which repaints the rows but does not filter them again,
    // while the tile has just changed the category.
    updateModelsSection();
}

// Each time the card is put on screen: the credits first, then the catalog. Shown by the window system again
// (a restored window) is not a new showing.
void ZuvaAIUnifiedSettingsCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous() && refreshesOnShow_) startRefreshes();
}

// Raising the number cuts off a credits refresh still under way: its callback no longer finds its
// own number and leaves the catalog alone.
void ZuvaAIUnifiedSettingsCard::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) ++showing_;
}

void ZuvaAIUnifiedSettingsCard::startRefreshes() {
    // Gives this showing its own number. From 0, a first showing takes 1, hiding makes it 2 and a
    // second showing takes 3; a late answer carrying 1 then does nothing, so only the latest
    // showing goes on to the catalog.
    const int showing = ++showing_;
    credits_.refreshIfStale(creditsMaxAgeSeconds, this, [this, showing] {
        if (showing == showing_) catalog_.refresh(false, true);
    });
}

void ZuvaAIUnifiedSettingsCard::refresh() {
    const ZuvaLanguage language = uiLanguage();
    setLayoutDirection(zuvaLayoutDirection(language));
    // The list model keeps a pointer to rows_ and indices into it, and those indices belong to the
    // former rows from here on. updateModelsSection below must therefore run before control
    // returns to the event loop, where the list could paint.
    rows_ = ZuvaUnifiedCatalogBuilder::buildRows(catalog_.document(), catalog_.discoveredLocalModels(), language,
                                                 hostRamGiB_);
    // Skipped when only the catalog changed, so that the search field keeps its focus and cursor
    // while updateModelsSection feeds the standing list its new rows.
    if (builtLanguage_ != language) {
        // The blocks with state of their own start over in the new language.
        builtLanguage_ = language;
        replaceSection(creditsSection_,
                       new ZuvaAICreditsSection(credits_, accent_, language, uiState_->showBudgetEditor));
        replaceSection(modelsSlot_, makeModelsSection());
    }
    updateModelsSection();
    renderSections(quickPicks | ownKey | advanced);
}

// Sections named in `except` stay as they are, so that a field being typed in is not replaced
// under the user. The list is only told to repaint: a new configuration changes how rows look, not
// which of them pass the filter.
void ZuvaAIUnifiedSettingsCard::configurationChanged(int except) {
    renderSections((quickPicks | ownKey | advanced) & ~except);
    if (listModel_) listModel_->selectionChanged();
}

void ZuvaAIUnifiedSettingsCard::renderSections(int sections) {
    if (sections & quickPicks) replaceSection(quickPicks_, makeQuickPicks());
    if (sections & ownKey) replaceSection(ownKey_, makeOwnKeySection());
    if (sections & advanced) replaceSection(advanced_, makeAdvancedSection());
}

// `slot` refers to the card's own member and must hold a widget that is in the layout, since its
// index is where the new one goes. The old section slides one place down and stays there until it
// is detached, so its neighbours keep their order.
void ZuvaAIUnifiedSettingsCard::replaceSection(QWidget*& slot, QWidget* next) {
    const int index = sections_->indexOf(slot);
    // Taken before the old section is hidden, because hiding a widget takes the focus away from
    // the fields inside it.
    const FocusMemory focus = FocusMemory::of(slot);
    sections_->insertWidget(index, next);
    // Shown now: a layout shows a new child only in a later turn, and until then the card is laid out without
    // it, shorter, so a scroll area around it loses its place.
    if (isVisible()) next->show();
    // Detached at once so that lookups see only the new section; deleted once the current event is done (the
    // sender of a click may be in it).
    slot->hide();
    slot->setParent(nullptr);
    slot->deleteLater();
    slot = next;
    // Comes last, when the new section is in the card's window and the old field can no longer
    // hold the focus.
    focus.restore(next);
}

QWidget* ZuvaAIUnifiedSettingsCard::makeQuickPicks() {
    const ZuvaAIConfig config = config_.get();
    auto* card = new ZuvaGlassCard(16, 14);
    card->setObjectName(QStringLiteral("quickPicksSection"));
    card->contentLayout()->setSpacing(11);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(wrapping(
        zuvaPlainLabel(t("2. Quick Model Selection", "2. Hızlı Model Seçimi"), 13.5, QFont::Bold, T::textPrimary)));
    titles->addWidget(wrapping(zuvaPlainLabel(t("Not sure which to pick? Auto selects the best model for each task.",
                                                "Emin değilseniz Otomatik seçeneği sizin için en uygun modeli seçer."),
                                              11.5, QFont::Normal, T::textSecondary)));
    header->addLayout(titles, 1);
    // zuvaCapsule fills this through its last argument, so that the label inside the pill can be
    // given a name.
    QLabel* pillText = nullptr;
    auto* pill = zuvaCapsule(
        t("Active", "Aktif") + QStringLiteral(": ") + toQString(ZuvaAIModelSelection::activeLabel(rows_, config)),
        accent_, zuvaWithOpacity(accent_, 0.14), zuvaWithOpacity(accent_, 0.35), 11, QFont::DemiBold, 9, 4, &pillText);
    pillText->setObjectName(QStringLiteral("aiActivePill"));
    header->addWidget(pill, 0, Qt::AlignTop);
    card->contentLayout()->addLayout(header);

    const auto picks = ZuvaAIModelSelection::quickPicks(rows_);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Counts tiles placed, not picks tried, so a missing pick leaves no hole. Without a fast pick,
    // capable becomes tile 1 and lands in row 1 / 2 = 0, column 1 % 2 = 1, beside auto.
    int placed = 0;
    auto tile = [&](const char* name, const QString& title, const QString& badge, QColor badgeTint,
                    const QString& description, const std::optional<ZuvaUnifiedModelRowItem>& row) {
        if (!row) return;
        // Two picks may stand for the same model, and then both tiles are marked.
        const bool selected = isRowSelected(*row);
        auto* button = new ZuvaTileButton(11, 11, 5);
        button->setObjectName(QStringLiteral("quickPick.") + QLatin1String(name));
        button->setAccessibleName(title);
        button->setMinimumHeight(84);
        button->setColors(selected ? zuvaWithOpacity(accent_, 0.16) : T::surface1,
                          selected ? zuvaWithOpacity(accent_, 0.8) : T::borderSubtle);
        auto* top = new QHBoxLayout;
        top->setSpacing(6);
        QLabel* titleLabel = zuvaPlainLabel(title, 12.5, QFont::DemiBold, T::textPrimary);
        top->addWidget(titleLabel, 1);
        const QColor tint = selected ? T::success : badgeTint;
        top->addWidget(zuvaCapsule(selected ? QStringLiteral("✓ ") + t("Selected", "Seçili") : badge, tint,
                                   zuvaWithOpacity(tint, 0.15), QColor(), 10, QFont::DemiBold, 6, 2),
                       0, Qt::AlignVCenter);
        button->content()->addLayout(top);
        button->content()->addWidget(wrapping(zuvaPlainLabel(description, 11, QFont::Normal, T::textSecondary)));
        QLabel* model = zuvaPlainLabel(toQString(row->displayName), 10.5, QFont::Medium, T::textMuted);
        model->setObjectName(QStringLiteral("quickPickModel"));
        button->content()->addWidget(model);
        button->content()->addStretch();
        button->letClicksThrough();
        // The handler owns a copy of the row: `picks` is gone when this method returns, and rows_
        // may be rebuilt long before the click.
        connect(button, &QAbstractButton::clicked, this, [this, picked = *row] { applyModelSelection(picked); });
        grid->addWidget(button, placed / 2, placed % 2);
        ++placed;
    };
    tile("auto", t("Auto", "Otomatik"), t("Recommended", "Önerilen"), T::success,
         t("Picks fast models for simple tasks and strong models for complex ones.",
           "Basit işlerde hızlı, zor işlerde güçlü modeli sizin yerinize kendi seçer."),
         picks.autoPick);
    tile("fast", t("Fast & Economical", "Hızlı & Ekonomik"), t("Everyday", "Günlük"), T::accentCyan,
         t("Great for summaries, quick answers, and everyday tasks.",
           "Özetleme, hızlı yanıtlar ve günlük kullanım için ideal."),
         picks.fast);
    tile("capable", t("Most Capable", "En Güçlü"), t("Detailed", "Detaylı"), accent_,
         t("Best for deep analysis, coding, and complex multi-step work.",
           "Detaylı analiz, kodlama ve karmaşık görevler için."),
         picks.capable);
    // The local pick can be a catalog row from the fallback list that is not installed. Only an
    // installed one may be announced as ready.
    const bool installed = picks.local && picks.local->isInstalledLocally;
    tile("local", t("Free (Local)", "Ücretsiz (Yerel)"),
         installed ? t("Ready on this computer", "Bu bilgisayarda hazır") : t("Offline", "Çevrimdışı"), T::success,
         installed ? t("Runs right on your computer with zero credits.",
                       "Kredi harcamadan doğrudan bilgisayarınızda çalışır.")
                   : t("Runs free on your computer when Ollama is open.",
                       "Ollama kuruluysa kredi harcamadan bilgisayarınızda ücretsiz çalışır."),
         picks.local);
    // A grid that was never added has no parent to delete it, so it is deleted here.
    if (placed > 0)
        card->contentLayout()->addLayout(grid);
    else
        delete grid;
    return card;
}

// Points search_, searchClear_, chips_, listModel_, list_, emptyText_ and models_ at new widgets,
// before replaceSection removes the old ones. The title, search text, checked chip and rows are
// still unset when it returns: updateModelsSection has to follow, as it does in refresh.
QWidget* ZuvaAIUnifiedSettingsCard::makeModelsSection() {
    const ZuvaLanguage language = uiLanguage();
    auto* column = new QVBoxLayout;
    column->setSpacing(10);

    auto* searchRow = new ZuvaFilledFrame(T::surface2, T::borderSubtle, 9);
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(10, 7, 10, 7);
    searchLayout->setSpacing(6);
    searchLayout->addWidget(new ZuvaSymbolView("magnifyingglass", T::textMuted, 12));
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("modelSearchField"));
    search_->setFrame(false);
    search_->setFont(ZuvaKitLook::font(12));
    search_->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = search_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, T::textPrimary);
    palette.setColor(QPalette::PlaceholderText, T::textMuted);
    search_->setPalette(palette);
    search_->setPlaceholderText(
        t("Search models (ChatGPT, Claude, Gemini, free…)", "Model ara (ChatGPT, Claude, Gemini, ücretsiz…)"));
    searchLayout->addWidget(search_, 1);
    auto* clear = new QToolButton;
    clear->setObjectName(QStringLiteral("modelSearchClear"));
    clear->setAutoRaise(true);
    clear->setCursor(Qt::PointingHandCursor);
    clear->setIcon(ZuvaSymbols::icon("xmark.circle.fill", T::textMuted));
    clear->setIconSize(QSize(12, 12));
    clear->setToolTip(t("Clear", "Temizle"));
    clear->setAccessibleName(clear->toolTip());
    clear->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"));
    searchClear_ = clear;
    searchLayout->addWidget(clear);
    column->addWidget(searchRow);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Stored before refilter runs, since that reads the query from uiState_ and not from the
        // field.
        uiState_->searchQuery = toUTF8(text);
        searchClear_->setVisible(!text.isEmpty());  // the untrimmed text
        refilter();
    });
    // Emptying the field raises textChanged, and the handler above does the rest: it empties the
    // stored query, hides this button and filters again.
    connect(clear, &QAbstractButton::clicked, search_, [this] { search_->clear(); });

    auto* chipsFlow = new ZuvaFlowLayout(6, 6);
    // The old chips are deleted with their section, so their pointers must be dropped before the
    // new ones are added.
    chips_.clear();
    for (auto category : allCases<ZuvaAIModelFilterCategory>()) {
        auto* chip = new ZuvaFilterChipButton(toQString(title(category, language)), accent_);
        chip->setObjectName(QStringLiteral("modelChip.") + toQString(std::string(rawValue(category))));
        connect(chip, &QAbstractButton::clicked, this, [this, category] {
            // The click's own effect on the chip does not count: updateModelsSection checks the
            // chip that equals the stored category and unchecks the others, so one stays checked
            // even when it is clicked twice.
            uiState_->selectedCategory = category;
            updateModelsSection();
        });
        chipsFlow->addWidget(chip);
        chips_.emplace_back(category, chip);
    }
    column->addWidget(holder(chipsFlow));

    // The model asks the card about each row and holds no copy of the configuration. After a
    // change, selectionChanged only has to make the view ask again.
    listModel_ = new ZuvaAIModelListModel([this](const ZuvaUnifiedModelRowItem& row) { return isRowSelected(row); });
    list_ = new QListView;
    list_->setObjectName(QStringLiteral("modelList"));
    listModel_->setParent(list_);  // goes with its section
    list_->setModel(listModel_);
    list_->setItemDelegate(new ZuvaAIModelRowDelegate(accent_, language, list_));
    list_->setResizeMode(QListView::Adjust);  // rows measure their summary at the list's width
    // The view pads each item on all sides, so half the spacing is set: 3 below one row and 3
    // above the next make 6. refilter counts a full listSpacing per row for the same reason.
    list_->setSpacing(listSpacing / 2);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->verticalScrollBar()->setSingleStep(12);
    ZuvaOverlayScrollBars::attach(*list_);
    // The chosen row comes from the configuration, not from the view. A selection kept by the view
    // would be a second answer that could differ after a choice made elsewhere on the card.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setMouseTracking(false);
    list_->setCursor(Qt::PointingHandCursor);
    // The viewport, the view and the style sheet each have a background of their own; all three
    // are cleared so that the card shows through.
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // A copy, because rowAt returns a reference into rows_ and the row has to stay valid
        // whatever writing the configuration sets off.
        const ZuvaUnifiedModelRowItem row = listModel_->rowAt(index.row());
        applyModelSelection(row);
    });
    column->addWidget(list_);
    emptyText_ = zuvaPlainLabel(t("No models match this filter.", "Bu filtreyle eşleşen model bulunamadı."), 11.5,
                                QFont::Normal, T::textMuted);
    emptyText_->setObjectName(QStringLiteral("modelEmptyText"));
    emptyText_->setContentsMargins(0, 12, 0, 12);
    column->addWidget(emptyText_);

    // The title is left empty because it carries the row count, which updateModelsSection fills in
    // and keeps current.
    auto* card = new ZuvaAIDisclosureCard(QString(), QStringLiteral("modelsDisclosure"), uiState_->showAllModels,
                                          holder(column));
    card->setObjectName(QStringLiteral("modelsSection"));
    models_ = card;
    return card;
}

// Brings the standing section in line with uiState_ and rows_ without building it again. Before
// the first build there is nothing to update and it returns at once.
void ZuvaAIUnifiedSettingsCard::updateModelsSection() {
    if (!models_) return;
    models_->setTitle(toQString(ZuvaAIModelRowLook::modelListTitle(rows_.size(), uiLanguage())));
    models_->sync();
    const QString query = toQString(uiState_->searchQuery);
    // Set only when it differs, because setText moves the cursor to the end. When it does differ,
    // textChanged filters once and the call below filters again with the same result.
    if (search_->text() != query) search_->setText(query);
    searchClear_->setVisible(!query.isEmpty());
    // setChecked raises no clicked signal, so the chips' handlers, which call this method, are not
    // started from here.
    for (const auto& [category, chip] : chips_) chip->setChecked(category == uiState_->selectedCategory);
    refilter();
}

void ZuvaAIUnifiedSettingsCard::refilter() {
    if (!listModel_) return;
    // Folded once for the whole pass, since matchesFolded takes a query that is already folded.
    const std::string query = foldedModelQuery(uiState_->searchQuery);
    std::vector<std::size_t> listed;
    // Going upwards keeps the listed rows in the order of rows_; the filter leaves rows out but
    // never reorders them.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (matchesFolded(rows_[i], uiState_->selectedCategory, query)) listed.push_back(i);
    }
    const auto count = static_cast<int>(listed.size());
    // As tall as the rows need, within the bounds (measured only until the bound is reached).
    const qreal width = list_->viewport()->width() > 100 ? list_->viewport()->width() - listSpacing : 0;
    int content = 4;
    // Stops once the upper bound is reached, so a long catalog costs only a few text measurements.
    // With rows 70 high the sum runs 4, 80, 156, 232, 308: four rows are measured and the clamp
    // gives 260. A single such row gives 80, which is raised to 160.
    for (std::size_t i = 0; i < listed.size() && content < listMaxHeight; ++i)
        content += ZuvaAIModelRowDelegate::rowHeight(rows_[listed[i]], width) + listSpacing;
    // Moves `listed` away, so the count and the heights had to be taken first.
    listModel_->setListed(rows_, std::move(listed));
    list_->setFixedHeight(std::clamp(content, listMinHeight, listMaxHeight));
    list_->setVisible(count > 0);
    emptyText_->setVisible(count == 0);
}

QWidget* ZuvaAIUnifiedSettingsCard::makeOwnKeySection() {
    const ZuvaAIConfig config = config_.get();
    auto* column = new QVBoxLayout;
    column->setSpacing(11);

    auto* intro = new QHBoxLayout;
    intro->setSpacing(8);
    intro->addWidget(
        wrapping(zuvaPlainLabel(
            t("Choose whether to use Velquorix Credits, your own API key, or local Ollama.",
              "Velquorix kredisi yerine kendi API anahtarınızı veya yerel Ollama motorunu seçebilirsiniz."),
            11.5, QFont::Normal, T::textSecondary)),
        1);
    // An empty callback means no button. That also keeps the handler from calling an empty
    // std::function, which would throw.
    if (onConnectZuvaSibyl_) {
        auto* connectButton = new ZuvaGlassButton(t("Connect ZuvaSibyl", "ZuvaSibyl Bağla"));
        connectButton->setObjectName(QStringLiteral("connectZuvaSibyl"));
        connectButton->setFont(ZuvaKitLook::font(11.5, QFont::DemiBold));
        connectButton->setIcon(ZuvaSymbols::icon("bolt.fill", T::textPrimary));
        connect(connectButton, &QAbstractButton::clicked, this, [this] { onConnectZuvaSibyl_(); });
        intro->addWidget(connectButton, 0, Qt::AlignVCenter);
    }
    column->addLayout(intro);

    struct Tile {
        ZuvaAIProvider provider;
        const char* symbol;
        QString title;
        QString subtitle;
    };
    const Tile tiles[]{
        {ZuvaAIProvider::velquorixCredits, "sparkles", t("Velquorix Credits", "Velquorix Kredisi"),
         toQString(std::string(ZuvaCreditsAccountManager::portalHostName))},
        {ZuvaAIProvider::openAI, "key.fill", t("Own API Key", "Kendi Anahtarım"),
         t("OpenAI / Compatible", "OpenAI / Uyumlu")},
        {ZuvaAIProvider::ollamaLocal, "desktopcomputer", t("Local Ollama", "Yerel Ollama"),
         t("Free · Offline", "Ücretsiz · Çevrimdışı")},
    };
    auto* tileRow = new QHBoxLayout;
    tileRow->setSpacing(8);
    for (const Tile& tile : tiles) {
        const bool selected = config.provider == tile.provider;
        auto* button = new ZuvaTileButton(10, 10, 4);
        button->setObjectName(QStringLiteral("providerTile.") + toQString(std::string(rawValue(tile.provider))));
        button->setAccessibleName(tile.title);
        button->setCheckable(true);
        button->setChecked(selected);
        // The colours are fixed for the life of the button. A change of provider shows because
        // configurationChanged builds the whole section again.
        button->setColors(selected ? T::surface3 : T::surface1,
                          selected ? zuvaWithOpacity(accent_, 0.85) : T::borderSubtle);
        auto* icons = new QHBoxLayout;
        icons->setSpacing(6);
        icons->addWidget(new ZuvaSymbolView(tile.symbol, selected ? accent_ : T::textSecondary, 12));
        icons->addStretch();
        if (selected) icons->addWidget(new ZuvaSymbolView("checkmark.circle.fill", accent_, 12));
        button->content()->addLayout(icons);
        button->content()->addWidget(zuvaPlainLabel(tile.title, 12, QFont::DemiBold, T::textPrimary));
        button->content()->addWidget(zuvaPlainLabel(tile.subtitle, 10.5, QFont::Normal, T::textSecondary));
        button->letClicksThrough();
        // A click never unchecks the tile: the configuration decides which one is.
        connect(button, &QAbstractButton::clicked, this,
                [this, provider = tile.provider] { selectProvider(provider); });
        tileRow->addWidget(button, 1);
    }
    column->addLayout(tileRow);

    // Below the tiles comes the key entry for the own-key provider or the sign-in hint for
    // credits. Local Ollama gets neither, and the section ends with the tiles.
    if (config.provider == ZuvaAIProvider::openAI) {
        column->addWidget(zuvaDivider());
        column->addWidget(makeKeyEntry(config));
    } else if (config.provider == ZuvaAIProvider::velquorixCredits) {
        auto* hint = new QWidget;
        hint->setObjectName(QStringLiteral("aiCreditsHint"));
        auto* row = new QHBoxLayout(hint);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto* symbol = new ZuvaSymbolView("info.circle", accent_, 12);
        QLabel* text = wrapping(zuvaPlainLabel({}, 11.5, QFont::Normal, T::textSecondary));
        text->setObjectName(QStringLiteral("aiCreditsHintText"));
        row->addWidget(symbol, 0, Qt::AlignVCenter);
        row->addWidget(text, 1);
        // Follows the sign-in at once.
        auto follow = [this, symbol, text] {
            const bool signedIn = credits_.state().isSignedIn;
            symbol->setSymbol(signedIn ? "checkmark.seal.fill" : "info.circle", signedIn ? T::success : accent_);
            text->setText(signedIn ? t("Connected automatically with your Velquorix account.",
                                       "Velquorix hesabınızla otomatik olarak çalışır.")
                                   : t("Sign in to Velquorix above — no separate API key needed.",
                                       "Yukarıdan Velquorix hesabınıza giriş yapın — ayrıca API anahtarı gerekmez."));
        };
        // Called once by hand for the first text, as the signal below reports later changes only.
        follow();
        // The hint is the context object, so the connection ends with it. The lambda holds bare
        // pointers to two of its children, which must not be used after a rebuild has deleted
        // them.
        connect(&credits_, &ZuvaCreditsAccount::changed, hint, follow);
        column->addWidget(hint);
    }

    auto* card = new ZuvaAIDisclosureCard(
        t("Use my own API key / provider (Optional)", "Kendi API anahtarımı kullanmak istiyorum (İsteğe bağlı)"),
        QStringLiteral("ownKeyDisclosure"), uiState_->showOwnKeySection, holder(column));
    card->setObjectName(QStringLiteral("ownKeySection"));
    return card;
}

// Shows the saved key by its host alone; the key itself is never read back. With a key saved for
// host A and the endpoint at host B there is no saved mark, a warning names both hosts and the
// placeholder is the plain one. Clear is still offered, as it depends only on a key being there.
QWidget* ZuvaAIUnifiedSettingsCard::makeKeyEntry(const ZuvaAIConfig& config) {
    const std::string savedHost = keys_.savedKeyHost ? keys_.savedKeyHost() : std::string();
    const std::string host = hostOf(config.endpointURL);
    const bool hasSavedKey = !savedHost.empty();
    // Read once for this build and captured by the field's handler. It stays current because the
    // section is built again both when a store is under way and when its result arrives.
    const bool storing = isStoringKey();
    // The saved key is only ever offered for (and sent to) the host it was entered for.
    const bool keyFitsHost = hasSavedKey && savedHost == host;

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(wrapping(zuvaPlainLabel(t("API Key (system keyring)", "API Anahtarı (sistem anahtarlığı)"), 11.5,
                                              QFont::DemiBold, T::textSecondary)),
                      1);
    if (keyFitsHost) {
        header->addWidget(new ZuvaSymbolView("checkmark.shield.fill", T::success, 11));
        QLabel* saved = zuvaPlainLabel(t("Saved securely", "Güvenle kayıtlı"), 11, QFont::Medium, T::success);
        saved->setObjectName(QStringLiteral("apiKeySavedLabel"));
        header->addWidget(saved);
    }
    column->addLayout(header);
    if (hasSavedKey && !keyFitsHost) {
        QLabel* otherHost = wrapping(zuvaPlainLabel(
            toQString(zuvaText("The saved key belongs to " + savedHost + ". Enter a key for " + host + ".",
                               "Kayıtlı anahtar " + savedHost + " içindir. " + host + " için bir anahtar girin.", {},
                               uiLanguage())),
            11, QFont::Normal, T::warning));
        otherHost->setObjectName(QStringLiteral("apiKeyOtherHost"));
        column->addWidget(otherHost);
    }

    auto* input = new QHBoxLayout;
    input->setSpacing(8);
    // Starts from the text kept in uiState_, so a rebuild in the middle of typing, for instance
    // after a catalog change, loses nothing.
    auto* field = new QLineEdit(toQString(uiState_->apiKeyInput));
    field->setObjectName(QStringLiteral("apiKeyField"));
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(keyFitsHost ? t("Saved in the system keyring — enter a new key to replace…",
                                              "Sistem anahtarlığında kayıtlı — değiştirmek için yeni anahtar girin…")
                                          : toQString(std::string(ownKeyPrefix)) + QStringLiteral("…"));
    ZuvaGlassInputField::apply(*field, 9, 10, 7);
    input->addWidget(field, 1);
    auto* save = new ZuvaPrimaryButton(t("Save Key", "Kaydet"));
    save->setObjectName(QStringLiteral("apiKeySave"));
    save->setEnabled(!storing && !ZuvaUnicode::isBlank(uiState_->apiKeyInput));
    connect(field, &QLineEdit::textChanged, this, [this, save, storing](const QString& text) {
        // Updates the button in place, without a rebuild on each keystroke. Blank text keeps Save
        // off, in line with saveKey, which trims the key and ignores an empty one.
        uiState_->apiKeyInput = toUTF8(text);
        save->setEnabled(!storing && !ZuvaUnicode::isBlank(uiState_->apiKeyInput));
    });
    connect(save, &QAbstractButton::clicked, this, &ZuvaAIUnifiedSettingsCard::saveKey);
    input->addWidget(save);
    // The test for the callback is needed here because clearKey calls it without a test of its
    // own.
    if (hasSavedKey && keys_.clear) {
        auto* clear = new ZuvaGlassButton(t("Clear", "Temizle"));
        clear->setObjectName(QStringLiteral("apiKeyClear"));
        clear->setEnabled(!storing);
        connect(clear, &QAbstractButton::clicked, this, &ZuvaAIUnifiedSettingsCard::clearKey);
        input->addWidget(clear);
    }
    column->addLayout(input);
    if (uiState_->apiKeyFeedback) {
        QLabel* feedback = wrapping(zuvaPlainLabel(toQString(*uiState_->apiKeyFeedback), 11, QFont::Normal,
                                                   uiState_->apiKeyFeedbackFailed ? T::danger : T::success));
        feedback->setObjectName(QStringLiteral("apiKeyFeedback"));
        column->addWidget(feedback);
    }
    return holder(column);
}

void ZuvaAIUnifiedSettingsCard::saveKey() {
    // Surrounding blanks, which pasted text often brings, are not part of the stored key. The
    // field itself keeps the text as typed until the save succeeds.
    const std::string key = ZuvaUnicode::trimmed(uiState_->apiKeyInput);
    if (key.empty() || !keys_.save) return;
    // The host is taken from the endpoint configured at this moment and travels with the key. The
    // answer may come after the card is gone, so the callback holds a QPointer, which becomes null
    // when the card is deleted.
    keys_.save(key, hostOf(config_.get().endpointURL), [card = QPointer(this)](bool stored) {
        if (card) card->showKeyStored(true, stored);
    });
    // Save and Clear wait while it is on its way.
    if (isStoringKey()) renderSections(ownKey);
}

void ZuvaAIUnifiedSettingsCard::clearKey() {
    keys_.clear([card = QPointer(this)](bool removed) {
        if (card) card->showKeyStored(false, removed);
    });
    // For an answer still to come. One given within the call has already rebuilt the section
    // through showKeyStored.
    if (isStoringKey()) renderSections(ownKey);
}

// Without the callback a store never counts as under way, and Save and Clear are not held back.
bool ZuvaAIUnifiedSettingsCard::isStoringKey() const {
    return keys_.isStoring && keys_.isStoring();
}

// Both saving and removing end here, `saving` choosing the wording. All state is set before the
// section is rebuilt, since makeKeyEntry reads the field's text, the feedback and its colour from
// uiState_. A successful removal empties the field as well.
void ZuvaAIUnifiedSettingsCard::showKeyStored(bool saving, bool succeeded) {
    uiState_->apiKeyFeedbackFailed = !succeeded;
    // A failed save keeps the key in the field, so that nothing typed is lost.
    if (succeeded) uiState_->apiKeyInput.clear();
    if (saving)
        uiState_->apiKeyFeedback =
            succeeded ? zuvaText("API key saved.", "API anahtarı kaydedildi.", {}, uiLanguage())
                      : zuvaText("API key could not be saved.", "API anahtarı kaydedilemedi.", {}, uiLanguage());
    else
        uiState_->apiKeyFeedback =
            succeeded ? zuvaText("API key removed.", "API anahtarı silindi.", {}, uiLanguage())
                      : zuvaText("API key could not be removed.", "API anahtarı silinemedi.", {}, uiLanguage());
    renderSections(ownKey);
}

QWidget* ZuvaAIUnifiedSettingsCard::makeAdvancedSection() {
    const ZuvaAIConfig config = config_.get();
    auto* column = new QVBoxLayout;
    column->setSpacing(10);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    QLabel* status = wrapping(zuvaPlainLabel(
        toQString(ZuvaAIModelRowLook::catalogStatusLine(catalog_.document().catalogVersion, rows_.size(),
                                                        catalog_.discoveredLocalModels().size(), uiLanguage())),
        11, QFont::Normal, T::textSecondary));
    status->setObjectName(QStringLiteral("catalogStatusLine"));
    statusRow->addWidget(status, 1);
    auto* update = new ZuvaGlassButton(t("Update Model List", "Model Listesini Güncelle"));
    update->setObjectName(QStringLiteral("catalogUpdate"));
    // The state is read only while building, here and for the spinner, so a sync that starts or
    // ends shows once the section is built again. The catalog's changed signal leads there through
    // refresh.
    update->setEnabled(!catalog_.isSyncing());
    auto* spinner = new ZuvaButtonSpinner(*update, 12, T::textPrimary,
                                          ZuvaSymbols::icon("arrow.triangle.2.circlepath", T::textPrimary));
    spinner->setSpinning(catalog_.isSyncing());
    connect(update, &QAbstractButton::clicked, this, [this] { catalog_.refresh(true, true); });
    statusRow->addWidget(update, 0, Qt::AlignVCenter);
    column->addLayout(statusRow);
    column->addWidget(zuvaDivider());

    auto* overrides = new QVBoxLayout;
    overrides->setSpacing(8);
    overrides->addWidget(zuvaPlainLabel(t("Manual Endpoint & Model Override", "Manuel Uç Nokta & Model Ayarı"), 11,
                                        QFont::DemiBold, T::textSecondary));
    // Collected because the common width is known only when both captions exist.
    std::vector<QLabel*> captions;
    // `member` names the configuration string that the field edits, so one lambda serves both the
    // endpoint and the model.
    auto field = [&](const QString& caption, const char* name, const std::string& value, const std::string& placeholder,
                     std::string ZuvaAIConfig::*member) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        QLabel* label = zuvaPlainLabel(caption, 11.5, QFont::Medium, T::textSecondary);
        captions.push_back(label);
        row->addWidget(label);
        auto* edit = new QLineEdit(toQString(value));
        edit->setObjectName(QLatin1String(name));
        edit->setPlaceholderText(toQString(placeholder));
        ZuvaGlassInputField::apply(*edit, 8, 9, 6);
        edit->setFont(ZuvaKitLook::monospacedFont(12));
        // Every edit writes the whole configuration with only this field replaced, exactly as typed.
        connect(edit, &QLineEdit::textEdited, this, [this, member](const QString& text) {
            // Read afresh on each edit. A copy captured when the field was built would write the
            // other field's older text back over a newer one.
            ZuvaAIConfig next = config_.get();
            next.*member = toUTF8(text);
            config_.set(next);
            // Leaves this section standing, so the field keeps its focus, cursor and undo steps.
            // The others do follow each keystroke: a tile or list row is marked as soon as the
            // typed model id matches it.
            configurationChanged(advanced);
        });
        row->addWidget(edit, 1);
        overrides->addLayout(row);
    };
    // The provider's default is only the placeholder. Emptying the field stores empty text and
    // does not write the default into the configuration.
    field(t("Endpoint", "Uç Nokta"), "endpointField", config.endpointURL, defaultEndpoint(config.provider),
          &ZuvaAIConfig::endpointURL);
    field(t("Model ID", "Model Kimliği"), "modelIdField", config.model, std::string(defaultModel(config.provider)),
          &ZuvaAIConfig::model);
    // The captions share the wider one's width, at least 72, so that the fields line up.
    int captionWidth = 72;
    // Captions that ask for 60 and 95 both get 95; with 60 and 65 both get 72.
    for (QLabel* caption : captions) captionWidth = std::max(captionWidth, caption->sizeHint().width());
    for (QLabel* caption : captions) caption->setFixedWidth(captionWidth);
    column->addLayout(overrides);

    auto* card =
        new ZuvaAIDisclosureCard(t("Advanced settings (Catalog sync & manual endpoint)",
                                   "Gelişmiş ayarlar (Katalog güncelleme ve özel uç nokta)"),
                                 QStringLiteral("advancedDisclosure"), uiState_->showAdvancedSettings, holder(column));
    card->setObjectName(QStringLiteral("advancedSection"));
    return card;
}

}  // namespace zuva
