#pragma once
// Writing and reading numbers independently of the process locale ("." always).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zuva {

struct ZuvaNumbers {
    // Shortest text that reads back to the same double: 2.5, 0.1, 1e-05, 100, -0; "nan"/"inf"/"-inf" for non-finite.
    static std::string shortest(double value);
    // printf-style "%.<decimals>f" in the C locale (round half to even on the binary value, as printf does).
    static std::string fixed(double value, int decimals);
    static std::string integer(std::int64_t value);
    // Whole-text parse in the C locale; no surrounding spaces allowed. Accepts what strtod accepts
    // (including "inf" and "nan"); callers that need finite numbers check.
    static std::optional<double> parseDouble(std::string_view text);
    static std::optional<std::int64_t> parseInt64(std::string_view text);  // optional sign, decimal digits
};

}  // namespace zuva
