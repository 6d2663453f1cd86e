/*
 * Pins which misread UTF-8 is turned back: damaged punctuation alone stays as it is, but is
 * restored in a string that also holds damaged Turkish letters.
 */
#include <gtest/gtest.h>

#include "core/model/DialectMojibakeRepair.h"

namespace zuva {
namespace {

TEST(MojibakeRepairTests, MojibakeRepair) {
    EXPECT_EQ(DialectDetector::repairTurkishMojibake("Ä°stanbul"), "İstanbul");
    EXPECT_EQ(DialectDetector::repairTurkishMojibake("Istanbul"), "Istanbul");
    EXPECT_EQ(DialectDetector::repairTurkishMojibake("itâ€™s"), "itâ€™s");
    EXPECT_EQ(DialectDetector::repairTurkishMojibake("Ã§iÃ§ek â€œaâ€\u009D â€“ Ã–ÄŸÃ¼ÅŸ"), "çiçek “a” – Öğüş");
}

}  // namespace
}  // namespace zuva
