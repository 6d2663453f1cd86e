#pragma once
// The studio controller's desktop facilities on Qt: file dialogs, the clipboard's MIME data, the file
// manager over the session bus, and the user's URL handlers through the opener.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "app/controller/SheetStudioPlatform.h"

class QFileDialog;

namespace zuva {

class SheetQtStudioPlatform final : public SheetStudioPlatform {
public:
    // The file types the open dialog offers.
    static constexpr const char* openFilter =
        "*.csv *.tsv *.tab *.json *.xlsx *.jsonl *.ndjson *.parquet *.sqlite *.db *.dsv";

    // `window` parents the dialogs (may be null).
    explicit SheetQtStudioPlatform(QWidget* window = nullptr);

    std::optional<std::filesystem::path>
    chooseFileToOpen(const std::optional<std::filesystem::path>& startFolder) override;
    std::optional<std::filesystem::path> chooseSaveLocation(const std::filesystem::path& proposed) override;
    std::vector<std::string> clipboardFormats() override;
    std::optional<std::string> clipboardText() override;
    void revealFile(const std::filesystem::path& file) override;
    bool openURL(const std::string& url) override;

    // The dialogs as they are shown, for tests.
    static std::unique_ptr<QFileDialog>
    makeOpenDialog(QWidget* parent, const std::optional<std::filesystem::path>& startFolder = std::nullopt);
    static std::unique_ptr<QFileDialog> makeSaveDialog(QWidget* parent, const std::filesystem::path& proposed);
    // The dialog shows a name that is not UTF-8 with replacement characters and returns what it shows: a choice
    // that shows as the proposed path (or its folder) gets the proposal's own bytes back.
    static std::filesystem::path keepingProposedBytes(const std::filesystem::path& proposed,
                                                      const std::filesystem::path& chosen);

private:
    QPointer<QWidget> window_;
};

}  // namespace zuva
