#pragma once
// The in-app feedback composer of a suite app: over the product ground, a header with the app's emblem, then
// either the composer (kind tiles, e-mail, name, title, details, up to five screenshots, the error row, "Open in
// Browser" and "Send Feedback") or, once the note was accepted, the receipt card. Right to left for Arabic,
// Persian and Hebrew. The view never closes itself: the ×, Escape and "Done" call `onClose` and exist only with
// it. Each opening is a new view with a new, empty state.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit-ui/feedback/ZuvaFeedbackSheetState.h"
#include "kit-ui/toolkit/ZuvaProductPalette.h"
#include "kit/release/ZuvaAppVersion.h"
#include "kit/text/ZuvaLanguage.h"

class QLabel;
class QLineEdit;
class QHBoxLayout;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

namespace zuva {

namespace ZuvaFeedbackSheetParts {
class AccentButton;
class KindTile;
}  // namespace ZuvaFeedbackSheetParts

class ZuvaFeedbackSheet : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize minimumSheetSize{560, 540};

    ZuvaFeedbackSheet(std::string appName, ZuvaAppVersion version, ZuvaProductPalette palette, ZuvaLanguage language,
                      std::optional<std::string> baseURL = std::nullopt, std::function<void()> onClose = {},
                      QWidget* parent = nullptr);
    ~ZuvaFeedbackSheet() override;

    // Shared with a running submission.
    const std::shared_ptr<ZuvaFeedbackSheetState>& state() const { return state_; }

private:
    QWidget* makeHeader();
    QWidget* makeComposerForm();
    QWidget* makeKindCard();
    QWidget* makeFieldsCard();
    QWidget* makeScreenshotsCard();
    QWidget* makeErrorRow();
    QWidget* makeActionRow();
    // Brings every control in line with the state.
    void refresh();
    void refreshScreenshots();
    void refreshReceipt();
    QString text(std::string_view en, std::string_view tr) const;

    std::string appName_;
    ZuvaAppVersion version_;
    ZuvaProductPalette palette_;
    ZuvaLanguage language_;
    std::function<void()> onClose_;
    std::shared_ptr<ZuvaFeedbackSheetState> state_;
    ZuvaSubscription subscription_;
    bool refreshing_ = false;

    QWidget* composer_ = nullptr;
    QWidget* receiptCard_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    std::vector<ZuvaFeedbackSheetParts::KindTile*> kindTiles_;
    QLineEdit* email_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* title_ = nullptr;
    QPlainTextEdit* details_ = nullptr;
    QLabel* hint_ = nullptr;
    QScrollArea* strip_ = nullptr;
    QHBoxLayout* stripRow_ = nullptr;
    std::vector<std::string> shownScreenshots_;
    QWidget* errorRow_ = nullptr;
    QLabel* errorText_ = nullptr;
    ZuvaFeedbackSheetParts::AccentButton* submit_ = nullptr;
};

}  // namespace zuva
