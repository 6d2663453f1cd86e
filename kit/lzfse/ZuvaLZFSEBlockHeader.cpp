/*
 * Turns the fixed or bit-packed header of one LZFSE block into a ZuvaLZFSEBlockHeader that the
 * decoder can size its buffers and tables from. Both parsers first check that enough bytes are
 * present, then copy the fields out, and pass them through the same range checks before returning.
 * The packed form also carries its own header size, which must be checked before the
 * variable-length frequency table behind the fixed part is cut out and unpacked. Each rejection is
 * thrown as a ZuvaLZFSEError, so a returned header has passed these checks.
 */
#include "kit/lzfse/ZuvaLZFSEBlockHeader.h"

#include <cstring>

#include "kit/lzfse/ZuvaLZFSEError.h"

namespace zuva {

namespace {

[[noreturn]] void fail(ZuvaLZFSEErrorCode code, const char* message) {
    throw ZuvaLZFSEError(code, message);
}

// Does no bounds check: the callers compare the block size with the header size first. Building
// the value byte by byte makes it independent of the host's byte order and of alignment.
template <typename T>
T readLittleEndian(std::string_view bytes, std::size_t offset) {
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return value;
}

// Bit 0 is the lowest bit of the word, so field(w0, 20, 20) yields bits 20 to 39. The width must
// stay below 64, or the shift that builds the mask is undefined.
std::uint64_t field(std::uint64_t word, int bit, int width) {
    return (word >> bit) & ((std::uint64_t{1} << width) - 1);
}

void checkFields(const ZuvaLZFSEBlockHeader& header) {
    using H = ZuvaLZFSEBlockHeader;
    // The literal buffer is allocated for maxLiterals, and literals are decoded four at a time, so
    // either violation would let the decoder write past the declared count.
    if (header.literalCount > H::maxLiterals || header.literalCount % 4 != 0)
        fail(ZuvaLZFSEErrorCode::badHeader, "LZFSE block declares an invalid literal count");
    if (header.matchCount > H::maxMatches) fail(ZuvaLZFSEErrorCode::badHeader, "LZFSE block declares too many matches");
    // The decoder takes 8 plus this value as the number of used bits in the last payload byte, so
    // -7 to 0 gives 1 to 8 bits.
    if (header.literalBits < -7 || header.literalBits > 0 || header.lmdBits < -7 || header.lmdBits > 0)
        fail(ZuvaLZFSEErrorCode::badHeader, "LZFSE block declares invalid payload bit counts");
    for (std::uint16_t state : header.literalStates)
        if (state >= 1024) fail(ZuvaLZFSEErrorCode::badHeader, "LZFSE block has an invalid literal state");
    // The limits equal the table sizes the decoder builds: 64 states for each of the two length
    // tables, 256 for distances and 1024 for literals.
    if (header.lState >= 64 || header.mState >= 64 || header.dState >= 256)
        fail(ZuvaLZFSEErrorCode::badHeader, "LZFSE block has an invalid length or distance state");
}

// The bvx2 frequencies: a forward bit string of prefix codes 2, 3, 5, 8 or 14 bits long.
void readPackedFrequencies(std::string_view area, ZuvaLZFSEBlockHeader& header) {
    std::size_t nextByte = 0;
    std::uint64_t bits = 0;
    int available = 0;
    std::size_t consumed = 0;
    for (std::uint16_t& frequency : header.frequencies) {
        // Stopping above 56 bits keeps the shift and the new byte inside 64 bits, while leaving
        // more than the 14 bits the longest code needs.
        while (available <= 56 && nextByte < area.size()) {
            bits |= std::uint64_t{static_cast<unsigned char>(area[nextByte++])} << available;
            available += 8;
        }
        // Once the area is used up, the missing high bits read as zero and can look like a valid
        // short code; the length check below catches that.
        const std::uint32_t w = static_cast<std::uint32_t>(bits & 0x3fff);
        int length;
        std::uint32_t value;
        if ((w & 1) == 0) {
            length = 2, value = (w >> 1) & 1;
        } else if ((w & 3) == 1) {
            length = 3, value = 2 + ((w >> 2) & 1);
        } else if ((w & 7) == 3) {
            length = 5, value = 4 + ((w >> 3) & 3);
        } else if ((w & 15) == 7) {
            // With w = 0x57 the low four bits are 0111, so the code is 8 bits long and the next
            // four bits, 0101, give 8 + 5 = 13.
            length = 8, value = 8 + ((w >> 4) & 15);
        } else {
            length = 14, value = 24 + ((w >> 4) & 1023);
        }
        if (length > available)
            fail(ZuvaLZFSEErrorCode::badHeader, "LZFSE block header ends inside its frequency table");
        frequency = static_cast<std::uint16_t>(value);
        bits >>= length;
        available -= length;
        consumed += static_cast<std::size_t>(length);
    }
    // The area must be exactly the used bits rounded up to bytes. With 360 frequencies of 2 bits
    // each that is 720 bits, or 90 bytes; with 14 bits each it is 630, the maximum the header
    // allows.
    if ((consumed + 7) / 8 != area.size())
        fail(ZuvaLZFSEErrorCode::badHeader, "LZFSE block header is longer than its frequency table");
}

}  // namespace

ZuvaLZFSEBlockHeader ZuvaLZFSEBlockHeader::parseV1(std::string_view block) {
    if (block.size() < v1HeaderSize) fail(ZuvaLZFSEErrorCode::truncated, "LZFSE input ends inside a block header");
    ZuvaLZFSEBlockHeader header;
    header.headerSize = v1HeaderSize;
    header.rawSize = readLittleEndian<std::uint32_t>(block, 4);
    const std::uint32_t payloadSize = readLittleEndian<std::uint32_t>(block, 8);
    header.literalCount = readLittleEndian<std::uint32_t>(block, 12);
    header.matchCount = readLittleEndian<std::uint32_t>(block, 16);
    header.literalPayloadSize = readLittleEndian<std::uint32_t>(block, 20);
    header.lmdPayloadSize = readLittleEndian<std::uint32_t>(block, 24);
    // The stored word is a two's complement number: 0xFFFFFFF9 becomes -7.
    header.literalBits = static_cast<std::int32_t>(readLittleEndian<std::uint32_t>(block, 28));
    for (std::size_t i = 0; i < 4; ++i) header.literalStates[i] = readLittleEndian<std::uint16_t>(block, 32 + 2 * i);
    header.lmdBits = static_cast<std::int32_t>(readLittleEndian<std::uint32_t>(block, 40));
    header.lState = readLittleEndian<std::uint16_t>(block, 44);
    header.mState = readLittleEndian<std::uint16_t>(block, 46);
    header.dState = readLittleEndian<std::uint16_t>(block, 48);
    for (std::size_t i = 0; i < frequencyCount; ++i)
        header.frequencies[i] = readLittleEndian<std::uint16_t>(block, 50 + 2 * i);
    // The sum is taken in 64 bits, because a 32-bit sum could wrap round and match a small
    // declared total.
    if (std::uint64_t{header.literalPayloadSize} + header.lmdPayloadSize != payloadSize)
        fail(ZuvaLZFSEErrorCode::badHeader, "LZFSE block payload sizes disagree");
    checkFields(header);
    return header;
}

ZuvaLZFSEBlockHeader ZuvaLZFSEBlockHeader::parseV2(std::string_view block) {
    if (block.size() < v2FixedSize) fail(ZuvaLZFSEErrorCode::truncated, "LZFSE input ends inside a block header");
    ZuvaLZFSEBlockHeader header;
    header.rawSize = readLittleEndian<std::uint32_t>(block, 4);
    const std::uint64_t w0 = readLittleEndian<std::uint64_t>(block, 8);
    const std::uint64_t w1 = readLittleEndian<std::uint64_t>(block, 16);
    const std::uint64_t w2 = readLittleEndian<std::uint64_t>(block, 24);
    header.literalCount = static_cast<std::uint32_t>(field(w0, 0, 20));
    header.literalPayloadSize = static_cast<std::uint32_t>(field(w0, 20, 20));
    header.matchCount = static_cast<std::uint32_t>(field(w0, 40, 20));
    // Stored with 7 added, so 7 means that all eight bits of the last byte are used and 5 becomes
    // -2.
    header.literalBits = static_cast<std::int32_t>(field(w0, 60, 3)) - 7;
    for (std::size_t i = 0; i < 4; ++i)
        header.literalStates[i] = static_cast<std::uint16_t>(field(w1, static_cast<int>(10 * i), 10));
    header.lmdPayloadSize = static_cast<std::uint32_t>(field(w1, 40, 20));
    header.lmdBits = static_cast<std::int32_t>(field(w1, 60, 3)) - 7;
    header.headerSize = static_cast<std::uint32_t>(field(w2, 0, 32));
    header.lState = static_cast<std::uint16_t>(field(w2, 32, 10));
    header.mState = static_cast<std::uint16_t>(field(w2, 42, 10));
    header.dState = static_cast<std::uint16_t>(field(w2, 52, 10));

    // This has to come before the table is cut out: a size below 32 would make the subtraction for
    // its length wrap.
    if (header.headerSize < v2FixedSize || header.headerSize > v2MaxHeaderSize)
        fail(ZuvaLZFSEErrorCode::badHeader, "LZFSE block declares an invalid header size");
    if (header.headerSize > block.size()) fail(ZuvaLZFSEErrorCode::truncated, "LZFSE input ends inside a block header");
    checkFields(header);
    if (header.headerSize == v2FixedSize) {
        // No table at all: every frequency is zero, so the block can hold no coded symbol.
        if (header.literalCount != 0 || header.matchCount != 0)
            fail(ZuvaLZFSEErrorCode::badTable, "LZFSE block has symbols but no frequency table");
    } else {
        readPackedFrequencies(block.substr(v2FixedSize, header.headerSize - v2FixedSize), header);
    }
    return header;
}

}  // namespace zuva
