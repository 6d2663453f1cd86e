/*
 * Runs whole compressed streams through ZuvaLZFSEDecoder::decode and checks either the exact
 * output or the exact error code. Streams come from fixture files or are put together here from
 * small block builders, each block starting with a four-byte magic and the stream closing with an
 * end block. Cases that must fail go through errorOf, which turns the thrown error into a code to
 * compare. The last test damages good fixtures systematically and asks only for a bounded result
 * or the decoder's own error type.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/lzfse/ZuvaLZFSEDecoder.h"
#include "tests/support/TestSupport.h"

namespace zuva {
namespace {

// Roomy enough for the good fixtures, so the limit plays no part unless a case declares a huge
// size or passes a smaller limit.
constexpr std::size_t packLimit = 4 * 1024 * 1024;

std::string fixture(const std::string& name) {
    return test::readFile(test::fixturePath("lzfse/" + name));
}

// Least significant byte first, so le32(5) gives 05 00 00 00, whatever the byte order of the
// machine running the test.
std::string le32(std::uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    return bytes;
}

// Takes ints so that opcodes above 0x7F and characters can be mixed in one list. Zero bytes are
// kept, which a plain C string literal would cut at.
std::string hex(std::initializer_list<int> bytes) {
    std::string result;
    for (int byte : bytes) result.push_back(static_cast<char>(byte));
    return result;
}

const std::string endBlock = "bvx$";
// The size field is taken from the data, so this block is consistent by construction. Cases that
// need a false size write the magic and le32 by hand.
std::string storedBlock(const std::string& data) {
    return "bvx-" + le32(static_cast<std::uint32_t>(data.size())) + data;
}
// The payload size is counted from the instructions, end instruction included, but rawSize is the
// caller's claim about the decoded length. For the "ababa" stream that is 5 raw bytes against a
// payload of 5 + 8 = 13.
std::string lzvnBlock(std::uint32_t rawSize, const std::string& instructions) {
    return "bvxn" + le32(rawSize) + le32(static_cast<std::uint32_t>(instructions.size())) + instructions;
}
// The end instruction takes eight bytes, the opcode and seven zeros. A payload must finish exactly
// with it: leaving it out gives truncated, and a byte after it gives sizeMismatch.
const std::string lzvnEnd = hex({0x06, 0, 0, 0, 0, 0, 0, 0});

// Catches ZuvaLZFSEError alone; another exception type leaves this helper and fails the calling
// test. A stream that decodes is recorded as a failure here, and the code returned afterwards just
// satisfies the return type.
ZuvaLZFSEErrorCode errorOf(const std::string& stream, std::size_t limit = packLimit) {
    try {
        const std::string output = ZuvaLZFSEDecoder::decode(stream, limit);
        ADD_FAILURE() << "decoded " << output.size() << " bytes instead of failing";
    } catch (const ZuvaLZFSEError& error) {
        EXPECT_FALSE(error.localizedDescription().empty());
        return error.code();
    }
    return ZuvaLZFSEErrorCode::trailingData;  // unreachable after the failure above
}

TEST(LZFSEDecoder, GoodFixturesDecodeToTheirPlainFiles) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"empty.json.lzfse", "empty.json"},       {"small-fr.json.lzfse", "small-fr.json"},
        {"lzvn-ops.json.lzfse", "lzvn-ops.json"}, {"de.json.lzfse", "de.json"},
        {"tr-ja.json.lzfse", "tr-ja.json"},       {"de-v1.json.lzfse", "de.json"},
        {"de-mixed.json.lzfse", "de.json"},
    };
    for (const auto& [compressed, plain] : cases) {
        SCOPED_TRACE(compressed);
        const std::string expected = fixture(plain);
        // Three of the compressed fixtures share de.json as their plain file, so different block
        // layouts must give identical bytes.
        EXPECT_EQ(ZuvaLZFSEDecoder::decode(fixture(compressed), packLimit), expected);
        // The limit is inclusive: exactly the decoded size is enough.
        EXPECT_EQ(ZuvaLZFSEDecoder::decode(fixture(compressed), expected.size()).size(), expected.size());
    }
}

TEST(LZFSEDecoder, BadFixturesAreRejected) {
    using enum ZuvaLZFSEErrorCode;
    const std::vector<std::pair<std::string, ZuvaLZFSEErrorCode>> cases{
        {"bad/de-truncated.json.lzfse", truncated}, {"bad/de-no-end.json.lzfse", truncated},
        {"bad/de-corrupt.json.lzfse", badDistance}, {"bad/bad-magic.lzfse", badMagic},
        {"bad/bad-distance.lzfse", badDistance},    {"bad/small-fr-overrun.json.lzfse", sizeMismatch},
    };
    for (const auto& [name, code] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorOf(fixture(name)), code);
    }
}

TEST(LZFSEDecoder, HandMadeStreams) {
    // "ab", then 3 bytes from distance 2 overlapping the bytes being written.
    const std::string ababa = hex({0xE2, 'a', 'b', 0x00, 0x02}) + lzvnEnd;
    // The match has to be copied byte by byte: output positions 2, 3 and 4 read positions 0, 1 and
    // 2, and position 2 exists only once the first byte has been copied.
    EXPECT_EQ(ZuvaLZFSEDecoder::decode(lzvnBlock(5, ababa) + endBlock, packLimit), "ababa");
    // No-ops do nothing; a stored block of zero bytes is valid.
    const std::string withNoOps = hex({0x0E, 0xE2, 'a', 'b', 0x16, 0x00, 0x02}) + lzvnEnd;
    EXPECT_EQ(ZuvaLZFSEDecoder::decode(storedBlock("") + lzvnBlock(5, withNoOps) + endBlock, packLimit), "ababa");
    // A later block may copy from an earlier one.
    const std::string crossBlock = hex({0xF3}) + lzvnEnd;  // small match with no distance of its own
    // Three bytes are there to copy, but a stored block sets no distance, so a match that reuses
    // the previous one has nothing to reuse.
    EXPECT_EQ(errorOf(storedBlock("xyz") + lzvnBlock(3, crossBlock) + endBlock), ZuvaLZFSEErrorCode::badDistance);
    // Here the instruction carries distance 3 itself, and three bytes back from the start of the
    // second block is the "x" of the first.
    EXPECT_EQ(
        ZuvaLZFSEDecoder::decode(storedBlock("xyz") + lzvnBlock(3, hex({0x00, 0x03}) + lzvnEnd) + endBlock, packLimit),
        "xyzxyz");
}

TEST(LZFSEDecoder, MalformedStreamsGiveTheirError) {
    using enum ZuvaLZFSEErrorCode;
    const std::string ab = hex({0xE2, 'a', 'b'});
    // Declared sizes mostly match what the instructions would produce, so the named fault is the
    // one met: 0xF0 0x00 asks for 16 bytes, hence 2 + 16 = 18. The sizes near the 32-bit maximum
    // catch bounds checks that wrap, as 8 + 0xFFFFFFFF would become 7 in 32 bits.
    const std::vector<std::tuple<std::string, std::string, ZuvaLZFSEErrorCode>> cases{
        {"empty input", "", truncated},
        {"cut magic", "bvx", truncated},
        {"bytes after the end", storedBlock("ab") + endBlock + "x", trailingData},
        {"stored data past the end", "bvx-" + le32(0xFFFFFFFF) + "ab" + endBlock, truncated},
        {"LZVN payload past the end", "bvxn" + le32(2) + le32(0xFFFFFFF0) + ab + lzvnEnd + endBlock, truncated},
        {"declared size over the limit", lzvnBlock(0xFFFFFFFF, ab + lzvnEnd) + endBlock, outputTooLarge},
        {"undefined opcode", lzvnBlock(2, ab + hex({0x1E}) + lzvnEnd) + endBlock, undefinedOpcode},
        {"undefined opcode 7x", lzvnBlock(2, ab + hex({0x70}) + lzvnEnd) + endBlock, undefinedOpcode},
        {"undefined opcode Dx", lzvnBlock(2, ab + hex({0xD5}) + lzvnEnd) + endBlock, undefinedOpcode},
        {"previous distance before any", lzvnBlock(5, ab + hex({0x46, 'c'}) + lzvnEnd) + endBlock, badDistance},
        {"large match before any distance", lzvnBlock(18, ab + hex({0xF0, 0x00}) + lzvnEnd) + endBlock, badDistance},
        {"distance zero", lzvnBlock(5, ab + hex({0x00, 0x00}) + lzvnEnd) + endBlock, badDistance},
        {"fewer bytes than declared", lzvnBlock(3, ab + lzvnEnd) + endBlock, sizeMismatch},
        {"end instruction not last", lzvnBlock(2, ab + lzvnEnd + "x") + endBlock, sizeMismatch},
        {"no end instruction", lzvnBlock(2, ab) + endBlock, truncated},
        {"literal past the payload", lzvnBlock(4, hex({0xE4, 'a'})) + endBlock, truncated},
        {"packed header of size zero", "bvx2" + std::string(28, '\0') + endBlock, badHeader},
    };
    for (const auto& [what, stream, code] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(errorOf(stream), code);
    }
    // One byte less than the decoded size must fail, the other side of the inclusive limit checked
    // with the good fixtures.
    EXPECT_EQ(errorOf(fixture("de.json.lzfse"), fixture("de.json").size() - 1), outputTooLarge);
    // The limit covers the output of all blocks together: each block holds 2 bytes and fits in 3,
    // but the total of 4 does not.
    EXPECT_EQ(errorOf(storedBlock("ab") + storedBlock("cd") + endBlock, 3), outputTooLarge);
}

TEST(LZFSEDecoder, EveryTruncationOrChangedHeaderByteIsRejectedOrDecodesWithinBounds) {
    // Every proper prefix lacks the end marker; single-byte header damage must fail cleanly or decode.
    for (const std::string name : {"de.json.lzfse", "de-v1.json.lzfse", "small-fr.json.lzfse", "de-mixed.json.lzfse"}) {
        SCOPED_TRACE(name);
        const std::string stream = fixture(name);
        // Starts at the empty prefix and stops one byte short of the full stream, which would
        // decode.
        for (std::size_t length = 0; length < stream.size(); ++length)
            EXPECT_THROW(ZuvaLZFSEDecoder::decode(std::string_view(stream).substr(0, length), packLimit),
                         ZuvaLZFSEError);
        // The first 200 bytes take in the whole 182-byte header of de.json.lzfse and the start of
        // its payload.
        for (std::size_t offset = 0; offset < std::min<std::size_t>(stream.size(), 200); ++offset) {
            std::string damaged = stream;
            // XOR with a non-zero constant changes the byte whatever its value was, so no round
            // tests the undamaged stream.
            damaged[offset] = static_cast<char>(damaged[offset] ^ 0x5A);
            try {
                // Damage may still decode to wrong text, which is accepted; what must hold is the
                // 65536-byte limit. Any exception other than ZuvaLZFSEError passes the catch below
                // and fails the test.
                EXPECT_LE(ZuvaLZFSEDecoder::decode(damaged, 64 * 1024).size(), 64u * 1024);
            } catch (const ZuvaLZFSEError&) {}
        }
    }
}

}  // namespace
}  // namespace zuva
