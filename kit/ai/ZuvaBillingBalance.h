#pragma once
// The live balance the credits gateway reports with a billed reply; either value may be missing.
#include <memory>
#include <optional>

namespace zuva {

class ZuvaCancellationToken;
class ZuvaCreditsAccountStore;

struct ZuvaBillingBalance {
    std::optional<double> availableUSD;
    std::optional<double> creditsAvailable;

    bool hasValue() const { return availableUSD || creditsAvailable; }
    bool operator==(const ZuvaBillingBalance&) const = default;
};

// Applies the balance to the account store on the main thread and returns once it is applied: posted through
// the main queue and waited for, or run inline when the caller already is the main thread (posting and waiting
// there would never return). A cancellation ends the wait early; the posted update still runs.
void applyLiveBillingBalance(ZuvaCreditsAccountStore& store, const ZuvaBillingBalance& balance,
                             const std::shared_ptr<ZuvaCancellationToken>& cancellation = nullptr);

}  // namespace zuva
