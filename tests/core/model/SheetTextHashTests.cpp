#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/model/SheetTextHash.h"

namespace zuva {
namespace {

// Ids, codes and numbers are short texts that differ in their size and a byte or two ("2" and "12"); tables
// that tell groups apart by the whole hash need them never to share one.
TEST(SheetTextHashTests, ShortTextsOfOtherSizesNeverShareAHash) {
    std::unordered_map<std::uint64_t, std::string> seen;
    const auto add = [&](const std::string& text) {
        const auto [at, added] = seen.emplace(sheetTextHash(text), text);
        EXPECT_TRUE(added || at->second == text) << '"' << text << "\" and \"" << at->second << '"';
    };
    for (int n = 0; n < 200000; ++n) {
        add(std::to_string(n));
        add("0" + std::to_string(n));
        add("A-" + std::to_string(n));
    }
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            add(std::string(1, static_cast<char>(a)) + static_cast<char>(b));
            add(std::string(1, static_cast<char>(b)));
        }
    add("");
}

}  // namespace
}  // namespace zuva
