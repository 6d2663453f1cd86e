// Gallery states of the studio's two sheets over a real controller: the export sheet for a delimited format
// (with its encoding row) and for JSON (without), with each chip's menu open, and the settings sheet as it
// opens, at its minimum size and with an own key saved.
// The key lives in the pictures' assistant, never in a keyring; the account and the catalog are scripted.
#include <QMenu>
#include <QVBoxLayout>

#include "GalleryState.h"
#include "StudioSample.h"
#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/export/SheetExportSheetView.h"
#include "app/ui/look/SheetMenuChipButton.h"
#include "app/ui/settings/SheetSettingsView.h"
#include "kit-ui/settings/ZuvaAIUnifiedSettingsCard.h"
#include "kit-ui/settings/ZuvaScriptedAIModelCatalog.h"
#include "kit-ui/settings/ZuvaScriptedCreditsAccount.h"
#include "kit/ai/catalog/ZuvaAIModelRegistry.h"

namespace zuva::gallery {
namespace {

constexpr std::string_view sampleSales = "region,product,units,revenue\n"
                                         "North,Widget,12,1500.50\n"
                                         "South,Gadget,3,420.00\n"
                                         "North,Gadget,7,980.25\n";

// Asks nothing of a model; holds the keys of the pictures in memory.
class KeyedAssistant final : public SheetAIAssistant {
public:
    std::optional<std::string> savedHost;

    std::string generateSQL(const std::string&, const std::vector<SheetColumnSchema>&, const SheetRows&,
                            const ZuvaTableSettings&, ZuvaLanguage,
                            const std::shared_ptr<ZuvaCancellationToken>&) override {
        return {};
    }
    std::string summarizeInsights(const std::vector<SheetColumnSchema>&, const std::vector<SheetColumnProfile>&,
                                  std::int64_t, const ZuvaTableSettings&, ZuvaLanguage,
                                  const std::shared_ptr<ZuvaCancellationToken>&) override {
        return {};
    }
    std::optional<std::string> saveAPIKey(std::string_view, ZuvaAIProvider, std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> deleteAPIKey(ZuvaAIProvider) override {
        savedHost.reset();
        return std::nullopt;
    }
    std::optional<std::string> apiKeyHost(ZuvaAIProvider provider) override {
        return provider == ZuvaAIProvider::openAI ? savedHost : std::nullopt;
    }
};

// A controller owned by `owner`, in the picture's language, holding the sample sheet.
SheetStudioViewModel* sampleController(QObject* owner, const GalleryContext& context,
                                       std::shared_ptr<SheetAIAssistant> assistant) {
    auto* model = new SheetStudioViewModel(std::move(assistant), nullptr, owner);
    model->setLanguage(context.language);
    settle(model->perform(studioCommand::openDocument(sampleDocument(sampleSales, "sales.csv"))));
    return model;
}

// Below a sheet whose chip menu is drawn open: room for the longest menu's last rows.
constexpr int openMenuRoom = 190;

// `openChip`: the object name of the chip whose menu is drawn open, if any; the sheet then keeps its size at the
// top of a taller picture, so the whole menu shows.
GalleryState exportSheet(const char* name, SheetExportFormat format, const char* openChip = nullptr) {
    const QSize size = SheetExportSheetView::size + QSize(0, openChip ? openMenuRoom : 0);
    return {name, size, GalleryBackground::ground(), [format, openChip](const GalleryContext& context) {
                auto* model = sampleController(nullptr, context, std::make_shared<KeyedAssistant>());
                model->perform(studioCommand::chooseExportFormat(format));
                model->perform(studioCommand::chooseExportEncoding(SheetEncodingKind::windows1254));
                auto* view = new SheetExportSheetView(*model);
                model->setParent(view);
                auto* chip = openChip ? view->findChild<SheetMenuChipButton*>(openChip) : nullptr;
                if (!chip) return GalleryScene{view};
                auto* holder = new QWidget;
                auto* column = new QVBoxLayout(holder);
                column->setContentsMargins(0, 0, 0, 0);
                view->setFixedSize(SheetExportSheetView::size);
                column->addWidget(view, 0, Qt::AlignTop);
                column->addStretch(1);
                return GalleryScene{holder, chip->menu(), chip};
            }};
}

// The sheet as the unsaved-edits question's Export… opens it: every row of the sheet, said in one line.
GalleryState wholeSheetExport(const char* name) {
    return {name, SheetExportSheetView::size + QSize(0, 40), GalleryBackground::ground(),
            [](const GalleryContext& context) {
                auto* model = sampleController(nullptr, context, std::make_shared<KeyedAssistant>());
                model->perform(studioCommand::chooseExportFormat(SheetExportFormat::csvComma));
                settle(model->perform(studioCommand::search("North")));
                model->perform(studioCommand::editCell(0, 1, "Widget Pro"));
                model->onUnsavedEditsQuestion = [](std::function<void(SheetUnsavedEditsAnswer)> reply) {
                    reply(SheetUnsavedEditsAnswer::exportFirst);
                };
                model->perform({SheetStudioCommandKind::closeSheet});
                auto* view = new SheetExportSheetView(*model);
                model->setParent(view);
                return GalleryScene{view};
            }};
}

// `size`: the sheet as it opens, at its minimum size, or drawn out far enough to show the card's own-key section
// and the language.
GalleryState settingsSheet(const char* name, QSize size, bool keySaved) {
    return {name, size, GalleryBackground::ground(), [keySaved](const GalleryContext& context) {
                auto assistant = std::make_shared<KeyedAssistant>();
                auto* model = sampleController(nullptr, context, assistant);
                if (keySaved) {
                    assistant->savedHost = "api.openai.com";
                    ZuvaTableSettings settings = model->settings();
                    settings.setAIConfig(
                        {ZuvaAIProvider::openAI, "https://api.openai.com/v1/chat/completions", "gpt-4o-mini"});
                    model->updateSettings(settings);
                }
                auto* account = new ZuvaScriptedCreditsAccount();
                auto* catalog = new ZuvaScriptedAIModelCatalog(ZuvaAIModelRegistry::loadBundledFallback());
                auto* view = new SheetSettingsView(
                    *model, [] {}, *account, *catalog);
                // Owned by the sheet, and gone after the card that shows them.
                for (QObject* owned : std::initializer_list<QObject*>{model, account, catalog}) owned->setParent(view);
                ZuvaAIUnifiedSettingsCard& card = *view->aiCard();
                card.setRefreshesOnShow(false);
                card.uiState().showOwnKeySection = keySaved;
                card.refresh();
                return GalleryScene{view};
            }};
}

const GalleryRegistrar registrar([] {
    return std::vector<GalleryState>{
        exportSheet("studio.export-sheet.csv", SheetExportFormat::csvComma),
        exportSheet("studio.export-sheet.json", SheetExportFormat::json),
        exportSheet("studio.export-sheet.format-menu", SheetExportFormat::csvComma, "exportView.format"),
        exportSheet("studio.export-sheet.encoding-menu", SheetExportFormat::csvComma, "exportView.encoding"),
        wholeSheetExport("studio.export-sheet.whole-sheet"),
        settingsSheet("studio.settings-sheet.default", SheetSettingsView::idealSize, false),
        settingsSheet("studio.settings-sheet.minimum", SheetSettingsView::minimumSize, false),
        settingsSheet("studio.settings-sheet.key-saved", {SheetSettingsView::idealSize.width(), 1200}, true),
    };
});

}  // namespace
}  // namespace zuva::gallery
