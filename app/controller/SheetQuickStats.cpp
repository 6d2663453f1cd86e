/*
 * Words the footer line for a column's summary and decides when a summary must be computed. want()
 * answers a wish with the next step; a run then passes through started(), arrived() if its summary
 * comes, and ended(), which says whether another run is due. The wanted and computed keys carry
 * the state between these calls.
 */
#include "app/controller/SheetQuickStats.h"

#include "kit-ui/qt/ZuvaLocaleNumbers.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

std::string quickStatsText(std::string_view columnName, const SheetQuickColumnSummary& summary, ZuvaLanguage language) {
    const std::string name(columnName);
    const auto count = [](auto value) { return toUTF8(zuvaGroupedCount(static_cast<std::int64_t>(value))); };
    // Each figure with its label is one template, so a language writes its own colon ("Somme\u00A0: 5").
    const std::string filled = count(summary.nonEmpty);
    // One missing figure is enough for the short form, so the dereferences below always find a
    // value.
    if (!summary.sum || !summary.avg || !summary.min || !summary.max) {
        const std::string all = count(summary.count);
        return name + " · " +
               zuvaText("Non-empty: " + filled + " / " + all, "Dolu: " + filled + " / " + all, {}, language);
    }
    const auto number = [](double value) { return toUTF8(zuvaGroupedFixed(value, 2)); };
    const std::string sum = number(*summary.sum), avg = number(*summary.avg), min = number(*summary.min),
                      max = number(*summary.max);
    return name + " · " + zuvaText("Count: " + filled, "Adet: " + filled, {}, language) + " · " +
           zuvaText("Sum: " + sum, "Toplam: " + sum, {}, language) + " · " +
           zuvaText("Avg: " + avg, "Ort: " + avg, {}, language) + " · " +
           zuvaText("Min: " + min, "Min: " + min, {}, language) + " · " +
           zuvaText("Max: " + max, "Maks: " + max, {}, language);
}

SheetQuickStats::Step SheetQuickStats::want(Key key, bool small) {
    if (wanted_ == key) return running_ ? Step::none : Step::show;
    wanted_ = key;
    if (running_) return Step::none;
    return small ? Step::computeHere : Step::startWork;
}

void SheetQuickStats::forget() {
    wanted_.reset();
    // running_ stays true until ended(), so a wish made meanwhile waits for the stopped run.
    if (running_) stop_->cancel();
}

void SheetQuickStats::started() {
    stop_ = ZuvaCancellationToken::make();
    running_ = true;
    arrivedSinceStart_ = false;
}

bool SheetQuickStats::arrived(Key key, SheetQuickColumnSummary summary) {
    arrivedSinceStart_ = true;
    if (wanted_ != key) return false;
    computed_ = key;
    summary_ = std::move(summary);
    return true;
}

bool SheetQuickStats::ended(bool replaced) {
    running_ = false;
    if (!arrivedSinceStart_ && !replaced && !(stop_ && stop_->isCancelled())) {
        // If the key stayed, want() would answer show for a summary that never came.
        wanted_.reset();  // the work failed (which is shown): the next wish tries again
        return false;
    }
    // With {2, 7} running and {3, 7} wanted since, arrived({2, 7}) keeps nothing and this is true,
    // unless {3, 7} is the summary already kept.
    return wanted_ && wanted_ != computed_;
}

bool SheetQuickStats::setText(std::string text) {
    if (text_ == text) return false;
    text_ = std::move(text);
    return true;
}

}  // namespace zuva
