#pragma once
// Short texts for sizes, transfer rates and durations (decimal units, "." whatever the locale), the saving
// in percent, and the guard that keeps a delimited-text field from being read as a spreadsheet formula.
#include <cstdint>
#include <string>
#include <string_view>

namespace zuva {

struct ZuvaByteFormatter {
    ZuvaByteFormatter() = delete;

    static std::string format(std::int64_t bytes);         // "999 B", "1.5 MB", "2.50 GB"
    static std::string formatRate(double bytesPerSecond);  // "1000 B/s", "1.5 KB/s", "3.00 GB/s"
    static std::string formatDuration(double seconds);     // "01:05", "1:02:03"
    static double savingsPercent(std::int64_t original, std::int64_t optimized);
    // The field quoted for a delimited file, with an apostrophe in front when its first character
    // (grapheme cluster) is one of = + - @ tab or carriage return.
    static std::string csvSafeField(std::string_view field);
};

}  // namespace zuva
