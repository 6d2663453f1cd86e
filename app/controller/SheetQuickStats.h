#pragma once
// The grid footer's one line about the selected column, over the visible rows.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/store/SheetDataStore.h"
#include "kit/platform/ZuvaCancellationToken.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

// "<name> · Count: <non-empty> · Sum: s · Avg: a · Min: m · Max: x" (two decimals) when the column has numbers;
// "<name> · Non-empty: <non-empty> / <count>" otherwise. Counts and figures are grouped and pointed as the default
// locale writes them (the views follow the chosen language with it), in Latin digits.
std::string quickStatsText(std::string_view columnName, const SheetQuickColumnSummary& summary, ZuvaLanguage language);

// The footer's summary of the selected column: the one wanted (its column and the store's version), the newest
// one kept, and the text shown. It is computed only when the column or the store changed, one at a time: a
// summary wanted while another is computed waits for it, and the newest wish starts once it ends. A failed run
// forgets what was wanted, so the next wish tries again; a run whose footer went stops. GUI thread only.
class SheetQuickStats {
public:
    using Key = std::pair<int, std::uint64_t>;  // the column and the store's version
    // What the controller does for a wish.
    enum class Step {
        none,         // it waits for the summary being computed
        show,         // the summary is there: its text is shown again (the language may have changed)
        computeHere,  // a small sheet, where the trip to a worker costs more than the summary
        startWork,    // computed off the GUI thread: started() then arrived() or ended()
    };

    const std::string& text() const { return text_; }
    const std::optional<Key>& wanted() const { return wanted_; }
    const SheetQuickColumnSummary& summary() const { return summary_; }

    Step want(Key key, bool small);
    // No column, or no footer: nothing is wanted, and a run going on stops, which would take the processor from
    // the work asked for instead.
    void forget();
    void started();
    // The token of the run started last, cancelled when its summary is no longer wanted.
    const std::shared_ptr<ZuvaCancellationToken>& stop() const { return stop_; }
    // The summary of `key` arrived; true when it is still the one wanted (then kept).
    bool arrived(Key key, SheetQuickColumnSummary summary);
    // The work ended; `replaced`: its document went before its summary arrived. True when the newest wish is not
    // yet computed and a run must start for it (a run stopped is no failure).
    bool ended(bool replaced);
    // True when the text changed.
    bool setText(std::string text);

private:
    std::string text_;
    std::optional<Key> wanted_;
    // The kept summary's: one that came while another was wanted is not kept, and a wish for it computes it again.
    std::optional<Key> computed_;
    SheetQuickColumnSummary summary_;
    std::shared_ptr<ZuvaCancellationToken> stop_;
    bool running_ = false;
    bool arrivedSinceStart_ = false;
};

}  // namespace zuva
