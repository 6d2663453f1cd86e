#include "app/controller/SheetQuickStats.h"

#include "kit-ui/qt/ZuvaLocaleNumbers.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

std::string quickStatsText(std::string_view columnName, const SheetQuickColumnSummary& summary, ZuvaLanguage language) {
    const std::string name(columnName);
    const auto count = [](auto value) { return toUTF8(zuvaGroupedCount(static_cast<std::int64_t>(value))); };
    if (!summary.sum || !summary.avg || !summary.min || !summary.max)
        return name + " · " + zuvaText("Non-empty", "Dolu", {}, language) + ": " + count(summary.nonEmpty) + " / " +
               count(summary.count);
    const auto number = [](double value) { return toUTF8(zuvaGroupedFixed(value, 2)); };
    return name + " · " + zuvaText("Count", "Adet", {}, language) + ": " + count(summary.nonEmpty) + " · " +
           zuvaText("Sum", "Toplam", {}, language) + ": " + number(*summary.sum) + " · " +
           zuvaText("Avg", "Ort", {}, language) + ": " + number(*summary.avg) + " · " +
           zuvaText("Min", "Min", {}, language) + ": " + number(*summary.min) + " · " +
           zuvaText("Max", "Maks", {}, language) + ": " + number(*summary.max);
}

SheetQuickStats::Step SheetQuickStats::want(Key key, bool small) {
    if (wanted_ == key) return running_ ? Step::none : Step::show;
    wanted_ = key;
    if (running_) return Step::none;
    return small ? Step::computeHere : Step::startWork;
}

void SheetQuickStats::started() {
    running_ = true;
    arrivedSinceStart_ = false;
}

bool SheetQuickStats::arrived(Key key, SheetQuickColumnSummary summary) {
    arrivedSinceStart_ = true;
    computed_ = key;
    if (wanted_ != key) return false;
    summary_ = std::move(summary);
    return true;
}

bool SheetQuickStats::ended(bool replaced) {
    running_ = false;
    if (!arrivedSinceStart_ && !replaced) {
        wanted_.reset();  // the work failed (which is shown): the next wish tries again
        return false;
    }
    return wanted_ && wanted_ != computed_;
}

bool SheetQuickStats::setText(std::string text) {
    if (text_ == text) return false;
    text_ = std::move(text);
    return true;
}

}  // namespace zuva
