#pragma once
// A banner following one memory offload of the memory app step by step: a header (spinner or seal mark, step
// badge, phase title, byte counts while running, percentage, Cancel while running or a close button after), a
// progress bar, an optional detail line and, full size, four step pills. It draws exactly the progress record
// it is given and keeps no state; setInputs() gives the same result as a fresh banner. It never hides itself.
#include <QColor>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "kit/suite/status/ZuvaMnemoOffloadLiveProgress.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

struct ZuvaOffloadStepPill {
    enum class State { pending, current, done, doneAndCurrent };
    State state = State::pending;
    std::string title;
    QColor color;
    qreal backgroundOpacity = 0.06;
    std::string symbol;
    bool semibold = false;
};

struct ZuvaOffloadProgressBannerModel {
    QColor accent;
    bool isRunning = false;  // spinner, else the seal mark
    std::string stepBadge;
    std::string phaseTitle;
    std::optional<std::string> bytes;
    double fraction = 0;  // clamped to 0…1, NaN as 0
    std::int64_t percent = 0;
    bool showsCancel = false;
    bool showsDismiss = false;
    std::string cancelTitle;
    std::string detail;  // none when empty
    bool showsPills = false;
    std::array<ZuvaOffloadStepPill, 4> pills;

    static ZuvaOffloadProgressBannerModel make(const ZuvaMnemoOffloadLiveProgress& progress, ZuvaLanguage language,
                                               bool compact, bool hasCancel, bool hasDismiss);
};

class ZuvaOffloadProgressBanner : public QWidget {
    Q_OBJECT

public:
    using Action = std::function<void()>;

    ZuvaOffloadProgressBanner(ZuvaMnemoOffloadLiveProgress progress, ZuvaLanguage language, bool compact,
                              Action onCancel = {}, Action onDismiss = {}, QWidget* parent = nullptr);

    void setInputs(ZuvaMnemoOffloadLiveProgress progress, ZuvaLanguage language, bool compact, Action onCancel,
                   Action onDismiss);
    const ZuvaOffloadProgressBannerModel& model() const { return model_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    ZuvaMnemoOffloadLiveProgress progress_;
    ZuvaLanguage language_;
    bool compact_;
    Action onCancel_;
    Action onDismiss_;
    ZuvaOffloadProgressBannerModel model_;
    QWidget* content_ = nullptr;
};

}  // namespace zuva
