#pragma once
// The version badge of a suite app's header as a button, optionally followed by the compact feedback button.
// A click opens the version-and-logs sheet: a window-modal dialog built anew on every opening and deleted when
// closed; a click while it is open does nothing.
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "kit-ui/toolkit/ZuvaProductPalette.h"
#include "kit/logging/ZuvaAppLogger.h"
#include "kit/release/ZuvaAppVersion.h"
#include "kit/text/ZuvaLanguage.h"

class QAbstractButton;

namespace zuva {

class ZuvaVersionBadgeButton : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize sheetMinimumSize{720, 560};

    // No logger: the shared logger of `appName`.
    ZuvaVersionBadgeButton(std::string appName, ZuvaAppVersion version, std::shared_ptr<ZuvaAppLogger> logger,
                           ZuvaProductPalette palette, ZuvaLanguage language, bool showBuild, bool showFeedbackButton,
                           QWidget* parent = nullptr);

    const std::shared_ptr<ZuvaAppLogger>& logger() const { return logger_; }
    // The open sheet, or null.
    QDialog* sheet() const { return sheet_; }
    void presentSheet();

private:
    std::string appName_;
    ZuvaAppVersion version_;
    std::shared_ptr<ZuvaAppLogger> logger_;
    ZuvaProductPalette palette_;
    ZuvaLanguage language_;
    QPointer<QDialog> sheet_;
};

}  // namespace zuva
