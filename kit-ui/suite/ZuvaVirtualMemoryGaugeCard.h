#pragma once
// A glass card showing the machine's memory as the suite sees it: a header (title, state badges and up to
// three actions that command the memory app), a physical and a virtual gauge, and four statistic tiles (swap,
// disk pools, virtual disk, RAM disk / frozen apps). It reads nothing by itself: a host passes each new summary
// in. Which badges, buttons, tints and texts show is decided afresh from the summary and the memory app's
// presence every time the card is (re)built.
//
// Smart Offload and Thaw run their command off the GUI thread and hand the outcome text to `onFeedback` on the
// GUI thread, even when the card has gone meanwhile; Disk Lab posts its command at once and reports nothing.
#include <QColor>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit-ui/suite/ZuvaSuiteCommandExecutor.h"
#include "kit-ui/suite/ZuvaSuitePresenceProvider.h"
#include "kit-ui/toolkit/ZuvaGlassCard.h"
#include "kit/suite/ZuvaSuiteApp.h"
#include "kit/suite/status/ZuvaVirtualMemorySummary.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

struct ZuvaGaugeCardGauge {
    std::string title;
    std::string valueText;
    double fraction = 0;
    QColor tint;
};

struct ZuvaGaugeCardTile {
    std::string label;
    std::string value;
    std::string detail;  // none when empty
    QColor tint;
};

struct ZuvaVirtualMemoryGaugeCardModel {
    bool vmActive = false;
    QColor statusColor;
    std::string title;
    std::string stateBadge;
    std::optional<std::string> liveBadge;
    std::optional<std::string> capacityBadge;
    ZuvaGaugeCardGauge physicalGauge;
    ZuvaGaugeCardGauge virtualGauge;
    ZuvaGaugeCardTile swapTile;
    ZuvaGaugeCardTile poolsTile;
    ZuvaGaugeCardTile diskTile;
    ZuvaGaugeCardTile ramDiskTile;
    bool showsActions = false;  // the memory app has its program or is installed
    bool showsThaw = false;
    bool showsDiskLab = false;
    std::string smartOffloadTitle;
    std::string thawTitle;
    std::string diskLabTitle;

    static ZuvaVirtualMemoryGaugeCardModel make(const ZuvaVirtualMemorySummary& summary, ZuvaLanguage language,
                                                QColor accentColor, const ZuvaSuitePresenceProvider& presence);
};

// The services the suite widgets use; the system's by default.
struct ZuvaSuiteWidgetServices {
    ZuvaSuitePresenceProvider presence = ZuvaSuitePresenceProvider::system();
    std::shared_ptr<const ZuvaSuiteCommandExecutor> executor = ZuvaSuiteCommandExecutor::bus();
};

class ZuvaVirtualMemoryGaugeCard : public ZuvaGlassCard {
    Q_OBJECT

public:
    using Feedback = std::function<void(const std::string&)>;

    ZuvaVirtualMemoryGaugeCard(ZuvaVirtualMemorySummary summary, ZuvaLanguage language, QColor accentColor,
                               ZuvaSuiteApp sourceApp, Feedback onFeedback = {}, ZuvaSuiteWidgetServices services = {},
                               QWidget* parent = nullptr);

    // Rebuilds the card from a new summary.
    void setSummary(ZuvaVirtualMemorySummary summary);
    const ZuvaVirtualMemoryGaugeCardModel& model() const { return model_; }

    // The text a finished Smart Offload or Thaw passes on: a failure's summary as it is (even empty); a
    // success's summary, or the completion text when that is empty.
    static std::string feedbackText(const ZuvaSuiteCommandResult& result, const std::string& completionEN,
                                    const std::string& completionTR, ZuvaLanguage language);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    // Asks the memory app's presence again and rebuilds when the actions changed.
    void refreshActions();
    QWidget* buildHeader(QWidget* parent);
    QWidget* buildGauges(QWidget* parent);
    QWidget* buildTiles(QWidget* parent);
    void runCommand(ZuvaSuiteCommandKind kind, std::string completionEN, std::string completionTR);
    void openDiskLab();

    ZuvaVirtualMemorySummary summary_;
    ZuvaLanguage language_;
    QColor accentColor_;
    ZuvaSuiteApp sourceApp_;
    Feedback onFeedback_;
    ZuvaSuiteWidgetServices services_;
    ZuvaVirtualMemoryGaugeCardModel model_;
    QWidget* content_ = nullptr;
    bool refreshQueued_ = false;
};

}  // namespace zuva
