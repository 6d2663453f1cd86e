// A cell's typed value is the one the general readings give: the reading of plain digits and plain decimals that
// the SQL engine does for most cells in place of them gives the very same value, to the bit.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "core/model/DialectNumberReading.h"
#include "core/sqlite/SQLiteTypedCell.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

using Kind = SQLiteTypedCell::Kind;

// Each cell is typed twice, as an integer column and as a decimal one, and both results are
// compared with the general parsers, so no expected value is written by hand and a change to those
// parsers moves the expectation too.
TEST(SQLiteTypedCell, NumbersReadAsTheGeneralReadingsReadThem) {
    // The long cells sit at limits: 9223372036854775807 is the largest int64 and the next number
    // no longer fits; 9007199254740993 is 2^53 + 1, which a double cannot hold. 90071992547409.93
    // has those same digits, so reading them as a whole double and then dividing by 100 could
    // round twice. The last cell needs its explicit length, or the string would end before the
    // NUL.
    const std::string cells[] = {"0",
                                 "-0",
                                 "7",
                                 "-7",
                                 "007",
                                 "-",
                                 "--5",
                                 "+5",
                                 "5-",
                                 " 42 ",
                                 "\t-42",
                                 "123456789012345678",
                                 "-123456789012345678",
                                 "1234567890123456789",
                                 "9223372036854775807",
                                 "-9223372036854775808",
                                 "9223372036854775808",
                                 "1e3",
                                 "1.0",
                                 "1234.56",
                                 "-1234.56",
                                 "-0.0",
                                 "0.1",
                                 "1.",
                                 ".5",
                                 "-.5",
                                 "12.345678901234567",
                                 "9007199254740993",
                                 "90071992547409.93",
                                 "1,5",
                                 "1 000",
                                 "x",
                                 "5x",
                                 std::string("5\0", 2)};
    for (const std::string& cell : cells) {
        const SQLiteTypedCell integer = SQLiteTypedCell::of(SheetColumnType::integer, cell, SQLiteBindingRules::query);
        const auto whole = ZuvaNumbers::parseInt64(ZuvaUnicode::trimmedView(cell, ZuvaTrimSet::whitespace));
        EXPECT_EQ(integer.kind, whole ? Kind::integer : Kind::text) << cell;
        // A cell that stays text must still leave this field at 0.
        EXPECT_EQ(integer.integer, whole.value_or(0)) << cell;

        const SQLiteTypedCell decimal = SQLiteTypedCell::of(SheetColumnType::decimal, cell, SQLiteBindingRules::query);
        // Unlike the integer reading above, this one is handed the cell untrimmed.
        const auto number = DialectDetector::parseNumericValue(cell);
        EXPECT_EQ(decimal.kind, number ? Kind::real : Kind::text) << cell;
        // Bits are compared because 0.0 == -0.0 holds for doubles, so a lost sign in "-0.0" would
        // otherwise pass.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(decimal.real), std::bit_cast<std::uint64_t>(number.value_or(0.0)))
            << cell;
    }
}

}  // namespace
}  // namespace zuva
