#include "kit-ui/settings/ZuvaAIUnifiedSettingsCard.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/settings/ZuvaAIModelRowLook.h"
#include "kit-ui/settings/ZuvaAIModelSelection.h"
#include "kit-ui/settings/ZuvaUnifiedCatalogBuilder.h"
#include "kit-ui/toolkit/ZuvaFlowLayout.h"
#include "kit-ui/toolkit/ZuvaGlassCard.h"
#include "kit-ui/toolkit/ZuvaGlassInputField.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit/ai/catalog/ZuvaAIModelCatalogStore.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

// A view over the card's filtered rows: one entry per listed row, no widget per model.
class ZuvaAIModelListModel : public QAbstractListModel {
public:
    explicit ZuvaAIModelListModel(ZuvaAIUnifiedSettingsCard& card) : QAbstractListModel(&card), card_(card) {}

    void setListed(std::vector<std::size_t> listed) {
        beginResetModel();
        listed_ = std::move(listed);
        endResetModel();
    }
    const ZuvaUnifiedModelRowItem& rowAt(int index) const { return card_.rows()[listed_[index]]; }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(listed_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const auto& row = rowAt(index.row());
        const ZuvaLanguage language = card_.uiLanguage();
        if (role == Qt::DisplayRole) {
            std::string text = (card_.isRowSelected(row) ? "✓ " : "") + row.displayName + "  ·  " + row.vendor;
            if (row.isManagedAutoRouter) text += "  [" + zuvaText("Recommended", "Önerilen", {}, language) + "]";
            if (row.isInstalledLocally)
                text += "  [" + zuvaText("Ready on this computer", "Bu bilgisayarda hazır", {}, language) + "]";
            if (!row.summaryText.empty()) text += "\n" + row.summaryText;
            std::string chips = ZuvaAIModelRowLook::priceTier(row, language).text;
            if (auto memory = ZuvaAIModelRowLook::memoryChip(row)) chips += "  ·  " + memory->text;
            if (auto capability = ZuvaAIModelRowLook::capabilityChip(row, language))
                chips += "  ·  " + capability->text;
            return toQString(text + "\n" + chips);
        }
        if (role == Qt::BackgroundRole) {
            return card_.isRowSelected(row) ? ZuvaGlassTokens::surface3 : ZuvaGlassTokens::surface1;
        }
        if (role == Qt::ForegroundRole) return ZuvaGlassTokens::textPrimary;
        return {};
    }

private:
    ZuvaAIUnifiedSettingsCard& card_;
    std::vector<std::size_t> listed_;
};

namespace {
// Button texts read "&" as a shortcut mark; titles such as "Fast & Economical" show it as written.
QString plain(QString text) {
    return text.replace('&', QStringLiteral("&&"));
}

constexpr int listMinHeight = 160;
constexpr int listMaxHeight = 260;

QLabel* label(const QString& text, const QColor& color, qreal size, bool bold = false) {
    auto* result = new QLabel(text);
    result->setWordWrap(true);
    QFont font = result->font();
    font.setPointSizeF(size);
    font.setBold(bold);
    result->setFont(font);
    QPalette palette = result->palette();
    palette.setColor(QPalette::WindowText, color);
    result->setPalette(palette);
    return result;
}

std::string hostOf(const std::string& endpoint) {
    return toUTF8(QUrl(toQString(endpoint)).host().toLower());
}
}  // namespace

ZuvaAIUnifiedSettingsCard::ZuvaAIUnifiedSettingsCard(Binding config, KeyCallbacks keys, QColor accentColor,
                                                     std::optional<ZuvaLanguage> language,
                                                     ZuvaAIModelCatalogStore& catalogStore, std::string gatewayURL,
                                                     QWidget* parent)
    : QWidget(parent), config_(std::move(config)), keys_(std::move(keys)), accent_(accentColor),
      languageOverride_(language), catalogStore_(catalogStore), gatewayURL_(std::move(gatewayURL)) {
    setObjectName("aiCard");
    sections_ = new QVBoxLayout(this);
    sections_->setContentsMargins(0, 0, 0, 0);
    sections_->setSpacing(12);
    // The store publishes on the GUI thread before each change; the rebuild runs after it, once per burst.
    storeSubscription_ = catalogStore_.subscribe([this, alive = alive_](auto) {
        if (*alive && !refreshQueued_) {
            refreshQueued_ = true;
            QTimer::singleShot(0, this, [this] {
                refreshQueued_ = false;
                refresh();
            });
        }
    });
    onShown_ = [&store = catalogStore_] { store.refresh(false, true); };
    refresh();
}

ZuvaAIUnifiedSettingsCard::~ZuvaAIUnifiedSettingsCard() {
    *alive_ = false;
}

ZuvaLanguage ZuvaAIUnifiedSettingsCard::uiLanguage() const {
    return languageOverride_.value_or(ZuvaLanguages::current());
}

QString ZuvaAIUnifiedSettingsCard::t(std::string_view en, std::string_view tr) const {
    return toQString(zuvaText(en, tr, {}, uiLanguage()));
}

bool ZuvaAIUnifiedSettingsCard::isRowSelected(const ZuvaUnifiedModelRowItem& row) const {
    return ZuvaAIModelSelection::isRowSelected(row, config_.get());
}

void ZuvaAIUnifiedSettingsCard::applyModelSelection(const ZuvaUnifiedModelRowItem& row) {
    config_.set(ZuvaAIModelSelection::configForRow(row, config_.get(), catalogStore_.document(), gatewayURL_));
    refresh();
}

void ZuvaAIUnifiedSettingsCard::selectProvider(ZuvaAIProvider provider) {
    config_.set(ZuvaAIModelRowLook::providerDefaults(provider));
    uiState_.apiKeyFeedback.reset();
    uiState_.selectedCategory =
        ZuvaAIModelRowLook::categoryForProvider(provider, !catalogStore_.discoveredLocalModels().empty());
    refresh();
}

void ZuvaAIUnifiedSettingsCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (startedRefresh_ || !onShown_) return;
    startedRefresh_ = true;
    onShown_();
}

void ZuvaAIUnifiedSettingsCard::setOnShown(std::function<void()> onShown) {
    onShown_ = std::move(onShown);
}

void ZuvaAIUnifiedSettingsCard::clearSections() {
    while (QLayoutItem* item = sections_->takeAt(0)) {
        // Detached at once so that lookups see only the new sections; deleted once the current event is done
        // (the sender of a click may be among them).
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    listModel_ = nullptr;
    list_ = nullptr;
    emptyText_ = nullptr;
    searchClear_ = nullptr;
}

void ZuvaAIUnifiedSettingsCard::refresh() {
    rows_ = ZuvaUnifiedCatalogBuilder::buildRows(catalogStore_.document(), catalogStore_.discoveredLocalModels(),
                                                 uiLanguage());
    setUpdatesEnabled(false);
    clearSections();
    sections_->addWidget(quickPicksSection());
    sections_->addWidget(modelsSection());
    sections_->addWidget(ownKeySection());
    sections_->addWidget(advancedSection());
    setLayoutDirection(isRTL(uiLanguage()) ? Qt::RightToLeft : Qt::LeftToRight);
    setUpdatesEnabled(true);
}

QWidget* ZuvaAIUnifiedSettingsCard::disclosure(const QString& title, const QString& objectName, bool& expanded,
                                               QWidget* content) {
    auto* card = new ZuvaGlassCard(12, 14);
    auto* header = new QPushButton((expanded ? QStringLiteral("▾  ") : QStringLiteral("▸  ")) + plain(title));
    header->setObjectName(objectName);
    header->setFlat(true);
    header->setStyleSheet("text-align: left; color: rgba(255,255,255,0.9); font-weight: 600; border: none;");
    connect(header, &QPushButton::clicked, this, [this, &expanded] {
        expanded = !expanded;
        QTimer::singleShot(0, this, &ZuvaAIUnifiedSettingsCard::refresh);
    });
    card->contentLayout()->setSpacing(expanded ? 12 : 0);
    card->contentLayout()->addWidget(header);
    if (expanded) {
        card->contentLayout()->addWidget(content);
    } else {
        content->deleteLater();
    }
    return card;
}

QWidget* ZuvaAIUnifiedSettingsCard::quickPicksSection() {
    const auto config = config_.get();
    auto* card = new ZuvaGlassCard(16, 14);
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(
        label(t("2. Quick Model Selection", "2. Hızlı Model Seçimi"), ZuvaGlassTokens::textPrimary, 13.5, true));
    titles->addWidget(label(t("Not sure which to pick? Auto selects the best model for each task.",
                              "Emin değilseniz Otomatik seçeneği sizin için en uygun modeli seçer."),
                            ZuvaGlassTokens::textSecondary, 11.5));
    header->addLayout(titles, 1);
    auto* pill = label(t("Active", "Aktif") + ": " + toQString(ZuvaAIModelSelection::activeLabel(rows_, config)),
                       accent_, 11, true);
    pill->setWordWrap(false);
    pill->setObjectName("aiActivePill");
    header->addWidget(pill, 0, Qt::AlignTop);
    card->contentLayout()->addLayout(header);

    const auto picks = ZuvaAIModelSelection::quickPicks(rows_);
    auto* grid = new ZuvaFlowLayout(8, 8);
    auto tile = [&](const char* name, const QString& title, const QString& badge, const QString& description,
                    const std::optional<ZuvaUnifiedModelRowItem>& row) {
        if (!row) return;
        const bool selected = isRowSelected(*row);
        auto* button = new QPushButton(plain(title) + "   " + (selected ? "✓ " + t("Selected", "Seçili") : badge) +
                                       "\n" + description + "\n" + toQString(row->displayName));
        button->setObjectName(QStringLiteral("quickPick.") + name);
        button->setCheckable(true);
        button->setChecked(selected);
        button->setMinimumSize(220, 84);
        button->setStyleSheet(QStringLiteral("text-align: left; padding: 11px; border-radius: 11px; color: white;"
                                             "background: %1; border: 1px solid %2;")
                                  .arg(selected ? "rgba(169,139,255,0.16)" : "rgba(255,255,255,0.06)",
                                       selected ? accent_.name() : "rgba(255,255,255,0.14)"));
        connect(button, &QPushButton::clicked, this, [this, picked = *row] {
            QTimer::singleShot(0, this, [this, picked] { applyModelSelection(picked); });
        });
        grid->addWidget(button);
    };
    tile("auto", t("Auto", "Otomatik"), t("Recommended", "Önerilen"),
         t("Picks fast models for simple tasks and strong models for complex ones.",
           "Basit işlerde hızlı, zor işlerde güçlü modeli sizin yerinize kendi seçer."),
         picks.autoPick);
    tile("fast", t("Fast & Economical", "Hızlı & Ekonomik"), t("Everyday", "Günlük"),
         t("Great for summaries, quick answers, and everyday tasks.",
           "Özetleme, hızlı yanıtlar ve günlük kullanım için ideal."),
         picks.fast);
    tile("capable", t("Most Capable", "En Güçlü"), t("Detailed", "Detaylı"),
         t("Best for deep analysis, coding, and complex multi-step work.",
           "Detaylı analiz, kodlama ve karmaşık görevler için."),
         picks.capable);
    const bool installed = picks.local && picks.local->isInstalledLocally;
    tile("local", t("Free (Local)", "Ücretsiz (Yerel)"),
         installed ? t("Ready on this computer", "Bu bilgisayarda hazır") : t("Offline", "Çevrimdışı"),
         installed ? t("Runs right on your computer with zero credits.",
                       "Kredi harcamadan doğrudan bilgisayarınızda çalışır.")
                   : t("Runs free on your computer when Ollama is open.",
                       "Ollama kuruluysa kredi harcamadan bilgisayarınızda ücretsiz çalışır."),
         picks.local);
    auto* tiles = new QWidget;
    tiles->setLayout(grid);
    card->contentLayout()->addWidget(tiles);
    return card;
}

QWidget* ZuvaAIUnifiedSettingsCard::modelsSection() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* searchRow = new QHBoxLayout;
    auto* search = new QLineEdit(toQString(uiState_.searchQuery));
    search->setObjectName("modelSearchField");
    search->setPlaceholderText(
        t("Search models (ChatGPT, Claude, Gemini, free…)", "Model ara (ChatGPT, Claude, Gemini, ücretsiz…)"));
    ZuvaGlassInputField::apply(*search, 9);
    searchRow->addWidget(search, 1);
    searchClear_ = new QPushButton(QStringLiteral("✕"));
    searchClear_->setObjectName("modelSearchClear");
    searchClear_->setFlat(true);
    searchClear_->setVisible(!uiState_.searchQuery.empty());  // the untrimmed text
    searchRow->addWidget(searchClear_);
    column->addLayout(searchRow);
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) {
        uiState_.searchQuery = toUTF8(text);
        searchClear_->setVisible(!text.isEmpty());
        refilter();
    });
    connect(searchClear_, &QPushButton::clicked, search, [search] { search->clear(); });

    auto* chips = new QWidget;
    auto* flow = new ZuvaFlowLayout(6, 6, chips);
    for (auto category : allCases<ZuvaAIModelFilterCategory>()) {
        auto* chip = new QPushButton(toQString(title(category, uiLanguage())));
        chip->setObjectName(QStringLiteral("modelChip.") + toQString(std::string(rawValue(category))));
        chip->setCheckable(true);
        chip->setChecked(category == uiState_.selectedCategory);
        chip->setStyleSheet(QStringLiteral("QPushButton { border-radius: 10px; padding: 4px 10px; color: white;"
                                           "background: rgba(255,255,255,0.10); }"
                                           "QPushButton:checked { background: %1; color: rgba(0,0,0,0.9); }")
                                .arg(accent_.name()));
        connect(chip, &QPushButton::clicked, this, [this, category] {
            uiState_.selectedCategory = category;
            QTimer::singleShot(0, this, &ZuvaAIUnifiedSettingsCard::refresh);
        });
        flow->addWidget(chip);
    }
    column->addWidget(chips);

    listModel_ = new ZuvaAIModelListModel(*this);
    list_ = new QListView;
    list_->setObjectName("modelList");
    listModel_->setParent(list_);  // goes with its section
    list_->setModel(listModel_);
    list_->setUniformItemSizes(true);
    list_->setSpacing(3);
    list_->setWordWrap(true);
    list_->setMinimumHeight(listMinHeight);
    list_->setMaximumHeight(listMaxHeight);
    list_->setStyleSheet("QListView { background: transparent; border: none; color: white; }");
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        QTimer::singleShot(0, this, [this, row = listModel_->rowAt(index.row())] { applyModelSelection(row); });
    });
    column->addWidget(list_);
    emptyText_ = label(t("No models match this filter.", "Bu filtreyle eşleşen model bulunamadı."),
                       ZuvaGlassTokens::textMuted, 11.5);
    emptyText_->setObjectName("modelEmptyText");
    column->addWidget(emptyText_);
    refilter();

    return disclosure(toQString(ZuvaAIModelRowLook::modelListTitle(rows_.size(), uiLanguage())), "modelsDisclosure",
                      uiState_.showAllModels, content);
}

void ZuvaAIUnifiedSettingsCard::refilter() {
    if (!listModel_) return;
    const std::string query = foldedModelQuery(uiState_.searchQuery);
    std::vector<std::size_t> listed;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (matchesFolded(rows_[i], uiState_.selectedCategory, query)) listed.push_back(i);
    }
    listModel_->setListed(std::move(listed));
    list_->setVisible(listModel_->rowCount() > 0);
    emptyText_->setVisible(listModel_->rowCount() == 0);
}

QWidget* ZuvaAIUnifiedSettingsCard::ownKeySection() {
    const auto config = config_.get();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(11);
    column->addWidget(
        label(t("Choose whether to use Velquorix Credits, your own API key, or local Ollama.",
                "Velquorix kredisi yerine kendi API anahtarınızı veya yerel Ollama motorunu seçebilirsiniz."),
              ZuvaGlassTokens::textSecondary, 11.5));
    auto* tiles = new QHBoxLayout;
    struct Tile {
        ZuvaAIProvider provider;
        QString title;
        QString subtitle;
    };
    const Tile tileData[]{
        {ZuvaAIProvider::velquorixCredits, t("Velquorix Credits", "Velquorix Kredisi"), toQString(hostOf(gatewayURL_))},
        {ZuvaAIProvider::openAI, t("Own API Key", "Kendi Anahtarım"), t("OpenAI / Compatible", "OpenAI / Uyumlu")},
        {ZuvaAIProvider::ollamaLocal, t("Local Ollama", "Yerel Ollama"), t("Free · Offline", "Ücretsiz · Çevrimdışı")},
    };
    for (const auto& tile : tileData) {
        const bool selected = config.provider == tile.provider;
        auto* button =
            new QPushButton((selected ? QStringLiteral("✓ ") : QString()) + tile.title + "\n" + tile.subtitle);
        button->setObjectName(QStringLiteral("providerTile.") + toQString(std::string(rawValue(tile.provider))));
        button->setCheckable(true);
        button->setChecked(selected);
        button->setStyleSheet(QStringLiteral("text-align: left; padding: 10px; border-radius: 10px; color: white;"
                                             "background: rgba(255,255,255,0.06); border: 1px solid %1;")
                                  .arg(selected ? accent_.name() : "rgba(255,255,255,0.14)"));
        connect(button, &QPushButton::clicked, this, [this, provider = tile.provider] {
            QTimer::singleShot(0, this, [this, provider] { selectProvider(provider); });
        });
        tiles->addWidget(button, 1);
    }
    column->addLayout(tiles);

    if (config.provider == ZuvaAIProvider::openAI) {
        const std::string savedHost = keys_.savedKeyHost ? keys_.savedKeyHost() : std::string();
        const std::string host = hostOf(config.endpointURL);
        const bool hasSavedKey = !savedHost.empty();
        const bool keyFitsHost = hasSavedKey && savedHost == host;
        auto* header = new QHBoxLayout;
        header->addWidget(label(t("API Key (system keyring)", "API Anahtarı (sistem anahtarlığı)"),
                                ZuvaGlassTokens::textSecondary, 11.5, true),
                          1);
        if (keyFitsHost) header->addWidget(label(t("Saved securely", "Güvenle kayıtlı"), ZuvaGlassTokens::success, 11));
        column->addLayout(header);
        if (hasSavedKey && !keyFitsHost) {
            // The saved key is only ever sent to the host it was entered for.
            column->addWidget(label(
                toQString(zuvaText("The saved key belongs to " + savedHost + ". Enter a key for " + host + ".",
                                   "Kayıtlı anahtar " + savedHost + " içindir. " + host + " için bir anahtar girin.",
                                   {}, uiLanguage())),
                ZuvaGlassTokens::warning, 11));
        }
        auto* inputRow = new QHBoxLayout;
        auto* field = new QLineEdit(toQString(uiState_.apiKeyInput));
        field->setObjectName("apiKeyField");
        field->setEchoMode(QLineEdit::Password);
        field->setPlaceholderText(keyFitsHost
                                      ? t("Saved in the system keyring — enter a new key to replace…",
                                          "Sistem anahtarlığında kayıtlı — değiştirmek için yeni anahtar girin…")
                                      : QStringLiteral("sk-…"));
        ZuvaGlassInputField::apply(*field, 9);
        inputRow->addWidget(field, 1);
        auto* save = new QPushButton(t("Save Key", "Anahtarı Kaydet"));
        save->setObjectName("apiKeySave");
        save->setEnabled(!ZuvaUnicode::isBlank(uiState_.apiKeyInput));
        connect(field, &QLineEdit::textChanged, this, [this, save](const QString& text) {
            uiState_.apiKeyInput = toUTF8(text);
            save->setEnabled(!ZuvaUnicode::isBlank(uiState_.apiKeyInput));
        });
        connect(save, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { saveKey(); }); });
        inputRow->addWidget(save);
        if (hasSavedKey && keys_.clear) {
            auto* clear = new QPushButton(t("Clear", "Temizle"));
            clear->setObjectName("apiKeyClear");
            connect(clear, &QPushButton::clicked, this, [this] {
                QTimer::singleShot(0, this, [this] {
                    keys_.clear();
                    uiState_.apiKeyInput.clear();
                    uiState_.apiKeyFeedback = zuvaText("API key removed.", "API anahtarı silindi.", {}, uiLanguage());
                    uiState_.apiKeyFeedbackFailed = false;
                    refresh();
                });
            });
            inputRow->addWidget(clear);
        }
        column->addLayout(inputRow);
        if (uiState_.apiKeyFeedback) {
            auto* feedback =
                label(toQString(*uiState_.apiKeyFeedback),
                      uiState_.apiKeyFeedbackFailed ? ZuvaGlassTokens::danger : ZuvaGlassTokens::success, 11);
            feedback->setObjectName("apiKeyFeedback");
            column->addWidget(feedback);
        }
    } else if (config.provider == ZuvaAIProvider::velquorixCredits) {
        column->addWidget(label(t("Sign in to Velquorix above — no separate API key needed.",
                                  "Yukarıdan Velquorix hesabınıza giriş yapın — ayrıca API anahtarı gerekmez."),
                                ZuvaGlassTokens::textSecondary, 11.5));
    }
    return disclosure(
        t("Use my own API key / provider (Optional)", "Kendi API anahtarımı kullanmak istiyorum (İsteğe bağlı)"),
        "ownKeyDisclosure", uiState_.showOwnKeySection, content);
}

void ZuvaAIUnifiedSettingsCard::saveKey() {
    const std::string key = ZuvaUnicode::trimmed(uiState_.apiKeyInput);
    if (key.empty() || !keys_.save) return;
    const bool saved = keys_.save(key, hostOf(config_.get().endpointURL));
    uiState_.apiKeyFeedbackFailed = !saved;
    if (saved) {
        uiState_.apiKeyInput.clear();
        uiState_.apiKeyFeedback = zuvaText("API key saved.", "API anahtarı kaydedildi.", {}, uiLanguage());
    } else {
        // The field keeps the key so that nothing typed is lost.
        uiState_.apiKeyFeedback =
            zuvaText("API key could not be saved.", "API anahtarı kaydedilemedi.", {}, uiLanguage());
    }
    refresh();
}

QWidget* ZuvaAIUnifiedSettingsCard::advancedSection() {
    const auto config = config_.get();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* statusRow = new QHBoxLayout;
    auto* status = label(
        toQString(ZuvaAIModelRowLook::catalogStatusLine(catalogStore_.document().catalogVersion, rows_.size(),
                                                        catalogStore_.discoveredLocalModels().size(), uiLanguage())),
        ZuvaGlassTokens::textSecondary, 11);
    status->setObjectName("catalogStatusLine");
    statusRow->addWidget(status, 1);
    auto* update = new QPushButton((catalogStore_.isSyncing() ? QStringLiteral("⟳ ") : QStringLiteral("↻ ")) +
                                   t("Update Model List", "Model Listesini Güncelle"));
    update->setObjectName("catalogUpdate");
    update->setEnabled(!catalogStore_.isSyncing());
    connect(update, &QPushButton::clicked, this, [this] { catalogStore_.refresh(true, true); });
    statusRow->addWidget(update);
    column->addLayout(statusRow);
    column->addWidget(label(t("Manual Endpoint & Model Override", "Manuel Uç Nokta & Model Ayarı"),
                            ZuvaGlassTokens::textSecondary, 11, true));
    auto field = [&](const QString& title, const char* name, const std::string& value, const std::string& placeholder,
                     std::string ZuvaAIConfig::*member) {
        auto* row = new QHBoxLayout;
        auto* caption = label(title, ZuvaGlassTokens::textSecondary, 11.5);
        caption->setFixedWidth(72);
        row->addWidget(caption);
        auto* edit = new QLineEdit(toQString(value));
        edit->setObjectName(name);
        edit->setPlaceholderText(toQString(placeholder));
        ZuvaGlassInputField::apply(*edit, 8, 9, 6);
        QFont mono = edit->font();
        mono.setFamily("monospace");
        mono.setPointSizeF(12);
        edit->setFont(mono);
        // Every edit writes the whole configuration with only this field replaced, exactly as typed.
        connect(edit, &QLineEdit::textEdited, this, [this, member](const QString& text) {
            auto next = config_.get();
            next.*member = toUTF8(text);
            config_.set(next);
        });
        row->addWidget(edit, 1);
        column->addLayout(row);
    };
    field(t("Endpoint", "Uç Nokta"), "endpointField", config.endpointURL, defaultEndpoint(config.provider),
          &ZuvaAIConfig::endpointURL);
    field(t("Model ID", "Model Kimliği"), "modelIdField", config.model, std::string(defaultModel(config.provider)),
          &ZuvaAIConfig::model);
    return disclosure(t("Advanced settings (Catalog sync & manual endpoint)",
                        "Gelişmiş ayarlar (Katalog güncelleme ve özel uç nokta)"),
                      "advancedDisclosure", uiState_.showAdvancedSettings, content);
}

}  // namespace zuva
