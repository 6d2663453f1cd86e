#pragma once

namespace zuva {

// The account's health level for the interface, in increasing severity after `disconnected`.
enum class ZuvaCreditsHealthStatus {
    disconnected,
    healthy,
    warning,
    critical,
};

}  // namespace zuva
