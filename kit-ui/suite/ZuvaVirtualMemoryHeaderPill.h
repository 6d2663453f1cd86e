#pragma once
// A small capsule button for a window header saying that virtual memory is in use and what it consists of
// ("VM: Pool 2.10 GB + Swap 512.0 MB"). Its colour follows memory pressure and whether the memory app's pools
// or disks are active (swap alone is not); a click calls `onTap`, or opens the memory app when there is none.
// It keeps no state: a host passes each new summary in.
#include <QColor>
#include <functional>
#include <string>

#include "kit-ui/suite/ZuvaCapsuleButton.h"
#include "kit-ui/suite/ZuvaSuitePresenceProvider.h"
#include "kit/suite/status/ZuvaVirtualMemorySummary.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

struct ZuvaVirtualMemoryHeaderPillModel {
    QColor color;
    bool poolActive = false;
    std::string symbol;
    std::string title;
    std::string helpText;

    static ZuvaVirtualMemoryHeaderPillModel make(const ZuvaVirtualMemorySummary& summary, ZuvaLanguage language);
};

class ZuvaVirtualMemoryHeaderPill : public ZuvaCapsuleButton {
    Q_OBJECT

public:
    ZuvaVirtualMemoryHeaderPill(ZuvaVirtualMemorySummary summary, ZuvaLanguage language,
                                std::function<void()> onTap = {},
                                ZuvaSuitePresenceProvider presence = ZuvaSuitePresenceProvider::system(),
                                QWidget* parent = nullptr);

    void setSummary(ZuvaVirtualMemorySummary summary);
    const ZuvaVirtualMemoryHeaderPillModel& model() const { return model_; }

private:
    void refresh();

    ZuvaVirtualMemorySummary summary_;
    ZuvaLanguage language_;
    std::function<void()> onTap_;
    ZuvaSuitePresenceProvider presence_;
    ZuvaVirtualMemoryHeaderPillModel model_;
};

}  // namespace zuva
