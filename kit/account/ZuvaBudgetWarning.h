#pragma once
// A warning the gateway attaches to the account profile.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace zuva {

struct ZuvaBudgetWarning {
    std::string kind;
    std::string severity;
    std::optional<std::string> app;
    std::string message;

    std::string id() const { return kind + "|" + severity + "|" + app.value_or("") + "|" + message; }
    bool isCritical() const;

    // "kind", "severity" and "message" are required. Throws ZuvaDecodingError.
    static ZuvaBudgetWarning decode(const nlohmann::json& value);
    nlohmann::json encoded() const;

    bool operator==(const ZuvaBudgetWarning&) const = default;
};

}  // namespace zuva
