/*
 * Tests the two layers below the stream decoder: the state tables built from symbol frequencies,
 * and the parsers for the packed and plain block headers that carry those frequencies. Tables are
 * checked by their defining property as well as by worked entries. Headers are checked against
 * known values from one German fixture, then by editing single fields of that header and expecting
 * a given error code. The final cases join both layers, parsing a header and building a table from
 * its first 20 frequencies.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "kit/lzfse/ZuvaFSETable.h"
#include "kit/lzfse/ZuvaLZFSEBlockHeader.h"
#include "kit/lzfse/ZuvaLZFSEError.h"
#include "tests/support/TestSupport.h"

namespace zuva {
namespace {

std::string fixture(const std::string& name) {
    return test::readFile(test::fixturePath("lzfse/" + name));
}

// A symbol met in any state must lead back to one definite state. So the ranges [nextBase,
// nextBase + 2^totalBits) of a symbol's entries have to tile 0 to states - 1 without gap or
// overlap. Without value classes, totalBits holds state bits alone, which is what lets the test
// use it as the range width.
TEST(FSETable, EverySymbolsNextStatesCoverAllStatesOnce) {
    struct Case {
        std::uint32_t states;
        std::vector<std::uint16_t> frequencies;
    };
    // The edge cases are one symbol owning all 64 states, which needs 0 bits each time; frequency
    // 1 in 256, which needs all 8 bits; symbols with frequency 0; and a table left partly
    // unassigned, 100 + 7 + 33 = 140 of 256.
    const std::vector<Case> cases{
        {64, {47, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 0, 1, 0}},
        {64, {1, 0, 0, 0, 1, 2, 2, 2, 1, 1, 2, 2, 3, 2, 1, 4, 34, 6, 0, 0}},
        {64, {64}},
        {256, {1, 255}},
        {256, {100, 0, 7, 33}},  // sums to less than the state count
        {1024, std::vector<std::uint16_t>(256, 4)},
        {1024, {1000, 13, 5, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        ZuvaFSETable table;
        table.build(c.frequencies, c.states);
        const std::uint32_t total = std::accumulate(c.frequencies.begin(), c.frequencies.end(), 0u);
        ASSERT_EQ(table.assignedStates(), total);
        // Runs on across symbols and is not reset, because symbols own consecutive runs of states
        // in symbol order: with frequencies 1 and 255, state 0 is symbol 0 and states 1 to 255 are
        // symbol 1.
        std::uint32_t state = 0;
        for (std::size_t symbol = 0; symbol < c.frequencies.size(); ++symbol) {
            std::vector<int> covered(c.states, 0);
            for (std::uint32_t j = 0; j < c.frequencies[symbol]; ++j, ++state) {
                const ZuvaFSETable::Entry& entry = table.entries()[state];
                EXPECT_EQ(entry.valueBase, symbol);
                // The range is walked value by value. A next state beyond the table makes at()
                // throw, which fails the test instead of writing outside the vector.
                for (std::uint32_t next = 0; next < (1u << entry.totalBits); ++next)
                    ++covered.at(entry.nextBase + next);
            }
            // A symbol with frequency 0 has no entries and so covers nothing.
            if (c.frequencies[symbol] > 0) {
                EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), static_cast<std::ptrdiff_t>(c.states))
                    << "symbol " << symbol << " of a " << c.states << "-state table";
            }
        }
    }
}

TEST(FSETable, SmallFrequencyStatesMatchTheWorkedExample) {
    // 64 states, frequency 3: the first state reads 5 bits into 32..63, the others 4 bits into 0..15, 16..31.
    ZuvaFSETable table;
    const std::vector<std::uint16_t> frequencies{3};
    table.build(frequencies, 64);
    const auto* e = table.entries();
    // The three ranges hold 32 + 16 + 16 = 64 states, so together they cover the table once.
    EXPECT_EQ(
        std::vector<int>({e[0].totalBits, e[0].nextBase, e[1].totalBits, e[1].nextBase, e[2].totalBits, e[2].nextBase}),
        std::vector<int>({5, 32, 4, 0, 4, 16}));
}

TEST(FSETable, ValueClassesAddExtraBitsAndOverfullTablesAreRejected) {
    ZuvaFSETable table;
    const std::vector<std::uint16_t> frequencies{32, 32};
    // Each class gives a symbol its number of extra value bits and its base value, so symbol 1
    // stands for 16 plus a 3-bit number, 16 to 23.
    const std::vector<ZuvaFSETable::ValueClass> classes{{0, 0}, {3, 16}};
    table.build(frequencies, 64, classes);
    // State 40 falls in symbol 1's run, 32 to 63. With 32 of 64 states a step needs 1 state bit,
    // and the class adds 3, so one read of 4 bits serves both.
    EXPECT_EQ(table.entries()[40].totalBits, 1 + 3);
    EXPECT_EQ(table.entries()[40].valueBits, 3);
    EXPECT_EQ(table.entries()[40].valueBase, 16u);
    // The sum is 65, one more than the 64 states there are to hand out.
    const std::vector<std::uint16_t> overfull{40, 25};
    try {
        table.build(overfull, 64);
        ADD_FAILURE() << "an overfull table was accepted";
    } catch (const ZuvaLZFSEError& error) {
        EXPECT_EQ(error.code(), ZuvaLZFSEErrorCode::badTable);
    }
}

TEST(LZFSEBlockHeader, PackedHeaderOfTheGermanPack) {
    // The whole stream is passed, not just the header, so the parser must stop at the header's own
    // size.
    const ZuvaLZFSEBlockHeader header = ZuvaLZFSEBlockHeader::parseV2(fixture("de.json.lzfse"));
    EXPECT_EQ(header.rawSize, 19045u);
    EXPECT_EQ(header.literalCount, 488u);
    EXPECT_EQ(header.literalPayloadSize, 326u);
    EXPECT_EQ(header.matchCount, 1105u);
    EXPECT_EQ(header.literalBits, -2);
    EXPECT_EQ(header.literalStates, (std::array<std::uint16_t, 4>{953, 61, 322, 723}));
    EXPECT_EQ(header.lmdPayloadSize, 2103u);
    EXPECT_EQ(header.lmdBits, -7);
    EXPECT_EQ(header.headerSize, 182u);
    EXPECT_EQ((std::array<int, 3>{header.lState, header.mState, header.dState}), (std::array<int, 3>{63, 1, 5}));
    const std::vector<std::uint16_t> expectedL{47, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 0, 1, 0};
    const std::vector<std::uint16_t> expectedM{1, 0, 0, 0, 1, 2, 2, 2, 1, 1, 2, 2, 3, 2, 1, 4, 34, 6, 0, 0};
    // All frequencies lie in one array: 20 for L, 20 for M, 64 for D and 256 for literals, 360 in
    // total. The offsets 20, 40 and 104 used below follow from that order.
    EXPECT_EQ(std::vector<std::uint16_t>(header.frequencies.begin(), header.frequencies.begin() + 20), expectedL);
    EXPECT_EQ(std::vector<std::uint16_t>(header.frequencies.begin() + 20, header.frequencies.begin() + 40), expectedM);
    const auto sum = [&](std::size_t from, std::size_t count) {
        return std::accumulate(header.frequencies.begin() + from, header.frequencies.begin() + from + count, 0u);
    };
    // Each group fills its table exactly, 256 states for D and 1024 for literals; the L and M
    // lists above each sum to 64.
    EXPECT_EQ(sum(40, 64), 256u);
    EXPECT_EQ(sum(104, 256), 1024u);

    // The plain-field layout of the same block carries the same values.
    const ZuvaLZFSEBlockHeader plain = ZuvaLZFSEBlockHeader::parseV1(fixture("de-v1.json.lzfse"));
    // Only headerSize may differ between the layouts, since it describes the encoding and not the
    // block.
    EXPECT_EQ(plain.headerSize, 772u);
    EXPECT_EQ(plain.frequencies, header.frequencies);
    EXPECT_EQ(plain.literalStates, header.literalStates);
    EXPECT_EQ(std::make_tuple(plain.rawSize, plain.literalCount, plain.matchCount, plain.literalPayloadSize,
                              plain.lmdPayloadSize, plain.literalBits, plain.lmdBits, plain.lState, plain.mState,
                              plain.dState),
              std::make_tuple(header.rawSize, header.literalCount, header.matchCount, header.literalPayloadSize,
                              header.lmdPayloadSize, header.literalBits, header.lmdBits, header.lState, header.mState,
                              header.dState));
}

TEST(LZFSEBlockHeader, OutOfRangeFieldsAreRejected) {
    using enum ZuvaLZFSEErrorCode;
    // The header alone, without payload, is enough for the parser, and its exact length lets the
    // cases below run past its end.
    const std::string original = fixture("de.json.lzfse").substr(0, 182);
    // Replaces one bit field in the little-endian 64-bit word at wordOffset and leaves its
    // neighbours alone. For example (8, 40, 20, 10001) rewrites bits 40 to 59 of the word at byte
    // 8. The value must fit the width, as it is not masked, and the width must stay below 64 for
    // the shift to be defined.
    const auto withWordBits = [&](std::size_t wordOffset, int bit, int width, std::uint64_t value) {
        std::string bytes = original;
        std::uint64_t word = 0;
        for (int i = 0; i < 8; ++i) word |= std::uint64_t{static_cast<unsigned char>(bytes[wordOffset + i])} << (8 * i);
        const std::uint64_t mask = ((std::uint64_t{1} << width) - 1) << bit;
        word = (word & ~mask) | (value << bit);
        for (int i = 0; i < 8; ++i) bytes[wordOffset + i] = static_cast<char>(word >> (8 * i));
        return bytes;
    };
    // Each value breaks one rule: 490 leaves 2 when divided by 4, while 40004 divides evenly and
    // is refused for its size. Size 663 gives badHeader although the input is shorter still, so
    // the range is checked before the length; 200 is in range and therefore gives truncated. The
    // 183 case appends a byte so that it is not cut short.
    const std::vector<std::tuple<std::string, std::string, ZuvaLZFSEErrorCode>> cases{
        {"literal count not a multiple of 4", withWordBits(8, 0, 20, 490), badHeader},
        {"too many literals", withWordBits(8, 0, 20, 40004), badHeader},
        {"too many matches", withWordBits(8, 40, 20, 10001), badHeader},
        {"L state 64", withWordBits(24, 32, 10, 64), badHeader},
        {"D state 256", withWordBits(24, 52, 10, 256), badHeader},
        {"header size below 32", withWordBits(24, 0, 32, 31), badHeader},
        {"header size above 662", withWordBits(24, 0, 32, 663), badHeader},
        {"header one byte longer than its table", withWordBits(24, 0, 32, 183) + "x", badHeader},
        {"header shorter than its table", withWordBits(24, 0, 32, 150), badHeader},
        {"header past the input", withWordBits(24, 0, 32, 200), truncated},
        {"no table but symbols", withWordBits(24, 0, 32, 32), badTable},
        {"fixed part cut", original.substr(0, 31), truncated},
    };
    for (const auto& [what, bytes, code] : cases) {
        SCOPED_TRACE(what);
        try {
            ZuvaLZFSEBlockHeader::parseV2(bytes);
            ADD_FAILURE() << "accepted";
        } catch (const ZuvaLZFSEError& error) {
            EXPECT_EQ(error.code(), code);
        }
    }
    // The unedited header still parses, so the refusals above come from the edits.
    EXPECT_EQ(ZuvaLZFSEBlockHeader::parseV2(original).headerSize, 182u);

    // Plain fields are full-width, so the literal states and bit counts need their own range checks.
    const std::string plain = fixture("de-v1.json.lzfse").substr(0, 772);
    // Overwrites bytes in place and keeps the length at 772, so an edit cannot turn into a
    // truncation by accident.
    const auto withPlain = [&](std::size_t offset, std::string bytes) {
        return plain.substr(0, offset) + bytes + plain.substr(offset + bytes.size());
    };
    // The strings are built with explicit lengths because they contain zero bytes. In the
    // frequency case 47 becomes 255, so the L sum goes from 64 to 272.
    const std::vector<std::pair<std::string, ZuvaLZFSEErrorCode>> plainCases{
        {withPlain(32, std::string("\x00\x04", 2)), badHeader},          // literal state 1024
        {withPlain(28, std::string("\x01\x00\x00\x00", 4)), badHeader},  // literal bits +1
        {withPlain(8, std::string("\x00\x00\x00\x00", 4)), badHeader},   // payload size disagrees
        {withPlain(50, std::string("\xff\x00", 2)), badTable},           // L frequencies sum past 64
        {plain.substr(0, 771), truncated},
    };
    for (const auto& [bytes, code] : plainCases) {
        try {
            const ZuvaLZFSEBlockHeader header = ZuvaLZFSEBlockHeader::parseV1(bytes);
            // Building the L table belongs to the same try block, so a bad frequency sum may be
            // refused by either the parser or the table.
            ZuvaFSETable table;
            table.build(std::span(header.frequencies).first(20), 64);
            ADD_FAILURE() << "accepted";
        } catch (const ZuvaLZFSEError& error) {
            EXPECT_EQ(error.code(), code);
        }
    }
}

}  // namespace
}  // namespace zuva
