#pragma once
// What the feedback service answered.
#include <cstdint>
#include <string>

namespace zuva {

struct ZuvaFeedbackReceipt {
    std::string referenceCode;
    std::int64_t attachmentsCount = 0;
    std::string message;

    bool operator==(const ZuvaFeedbackReceipt&) const = default;
};

}  // namespace zuva
