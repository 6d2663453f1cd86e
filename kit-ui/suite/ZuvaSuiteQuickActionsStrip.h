#pragma once
// A row of command chips any suite app can embed, for the memory, process-control and telemetry siblings (in
// that order). A sibling's group shows when it is not the host and has its command-line program or is
// installed, asked afresh whenever the strip is built or redrawn; with no group the strip is hidden and takes
// no room. Headless commands go to the executor off the GUI thread; window and overlay commands are sent at
// once. Every outcome goes to `onFeedback` as a text in the strip's language; the strip never shows one itself,
// and a command still running when the strip goes still reports to the callback it captured.
//
// The strip keeps no state of its own: setInputs() gives the same result as a fresh strip.
#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit-ui/suite/ZuvaVirtualMemoryGaugeCard.h"
#include "kit/suite/status/ZuvaReapLiveStatus.h"
#include "kit/suite/status/ZuvaVirtualMemorySummary.h"

class QHBoxLayout;
class QScrollArea;

namespace zuva {

struct ZuvaQuickActionChip {
    ZuvaSuiteCommandKind kind;
    ZuvaSuiteApp target;
    std::string title;
    std::string helpText;
    std::string symbol;
    QColor tint;
    bool emphasized = false;
    bool viaExecutor = false;  // headless: the executor; else sent straight to the target
    std::string successText;
};

struct ZuvaSuiteQuickActionsStripModel {
    bool compact = false;
    std::string caption;  // the studio bar's; shown only when not compact
    std::vector<ZuvaQuickActionChip> chips;

    bool isVisible() const { return !chips.empty(); }
    static ZuvaSuiteQuickActionsStripModel make(ZuvaSuiteApp currentApp,
                                                const std::optional<ZuvaVirtualMemorySummary>& vmSummary,
                                                const std::optional<ZuvaReapLiveStatus>& reapStatus,
                                                ZuvaLanguage language, bool compact,
                                                const ZuvaSuitePresenceProvider& presence);
    // The text of a finished headless command: the result's summary, else the chip's success text or
    // "<App> CLI is unavailable".
    static std::string executorFeedback(const ZuvaSuiteCommandResult& result, const ZuvaQuickActionChip& chip,
                                        ZuvaLanguage language);
    // The text of a direct command: the chip's success text when it was handed over, else the group's
    // "not installed" text.
    static std::string directFeedback(bool delivered, const ZuvaQuickActionChip& chip, ZuvaLanguage language);
};

class ZuvaSuiteQuickActionsStrip : public QWidget {
    Q_OBJECT

public:
    using Feedback = std::function<void(const std::string&)>;

    ZuvaSuiteQuickActionsStrip(ZuvaSuiteApp currentApp, std::optional<ZuvaVirtualMemorySummary> vmSummary,
                               std::optional<ZuvaReapLiveStatus> reapStatus, ZuvaLanguage language, bool compact,
                               Feedback onFeedback = {}, ZuvaSuiteWidgetServices services = {},
                               QWidget* parent = nullptr);

    void setInputs(ZuvaSuiteApp currentApp, std::optional<ZuvaVirtualMemorySummary> vmSummary,
                   std::optional<ZuvaReapLiveStatus> reapStatus, ZuvaLanguage language, bool compact,
                   Feedback onFeedback);
    const ZuvaSuiteQuickActionsStripModel& model() const { return model_; }
    // Asks the siblings' presence again and rebuilds when the groups changed.
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void trigger(const ZuvaQuickActionChip& chip);

    ZuvaSuiteApp currentApp_;
    std::optional<ZuvaVirtualMemorySummary> vmSummary_;
    std::optional<ZuvaReapLiveStatus> reapStatus_;
    ZuvaLanguage language_;
    bool compact_;
    Feedback onFeedback_;
    ZuvaSuiteWidgetServices services_;
    ZuvaSuiteQuickActionsStripModel model_;
    QScrollArea* scroll_ = nullptr;
    QWidget* row_ = nullptr;
    bool refreshQueued_ = false;
    bool hiddenForNothing_ = false;
};

}  // namespace zuva
