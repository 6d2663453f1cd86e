#pragma once
// The sheet behind the version badge: three glass cards in one scrolling column — the running version with a
// feedback button, the app's release history as shipped with the program, and the newest entries of its
// runtime log with a level filter and refresh, copy, folder and clear actions. With a close action it also
// draws its header (emblem, title, close button, Escape) over the product ground.
//
// Everything is read when the view is made (each opening of the sheet makes a new one); afterwards only the
// filter, Refresh and Clear read the log again. All on the GUI thread.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit-ui/toolkit/ZuvaProductPalette.h"
#include "kit/logging/ZuvaAppLogger.h"
#include "kit/release/ZuvaAppVersion.h"
#include "kit/release/ZuvaReleaseLogRecord.h"
#include "kit/text/ZuvaLanguage.h"

class QAbstractButton;
class QVBoxLayout;

namespace zuva {

class ZuvaVersionAndLogsView : public QWidget {
    Q_OBJECT

public:
    static constexpr int entryLimit = 120;
    static constexpr int copyLimit = 250;

    ZuvaVersionAndLogsView(std::string appName, ZuvaAppVersion version, std::shared_ptr<ZuvaAppLogger> logger,
                           ZuvaProductPalette palette, ZuvaLanguage language,
                           std::vector<ZuvaReleaseLogRecord> fallbackReleases, std::function<void()> onClose,
                           QWidget* parent = nullptr);

    ZuvaLogLevel selectedMinLevel() const { return selectedMinLevel_; }
    bool copiedToast() const { return copiedToast_; }

    // What the controls do.
    void selectLevel(ZuvaLogLevel level);
    void refresh();
    void copyLog();
    void revealFolder();
    void clearLog();

private:
    void reloadAll();
    void reloadEntries();
    QWidget* makeHeader();
    QWidget* makeVersionCard();
    QWidget* makeReleaseCard();
    QWidget* makeLogsCard();
    QString text(std::string_view en, std::string_view tr) const;

    std::string appName_;
    ZuvaAppVersion version_;
    std::shared_ptr<ZuvaAppLogger> logger_;
    ZuvaProductPalette palette_;
    ZuvaLanguage language_;
    std::vector<ZuvaReleaseLogRecord> fallbackReleases_;
    std::function<void()> onClose_;

    ZuvaLogLevel selectedMinLevel_ = ZuvaLogLevel::debug;
    std::vector<ZuvaReleaseLogRecord> releases_;
    bool copiedToast_ = false;

    QVBoxLayout* releaseRows_ = nullptr;
    QVBoxLayout* logRows_ = nullptr;
    QAbstractButton* copyButton_ = nullptr;
};

}  // namespace zuva
