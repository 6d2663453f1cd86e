/*
 * Decodes a whole LZFSE stream into one string, block by block. A first walk over the block
 * headers adds up the declared sizes for a single allocation, then the main loop picks a handler
 * by each block's magic. A handler checks its input extent, makes room in the output, writes at
 * the shared output position and advances the input offset. LZFSE blocks build their tables first,
 * decode all literals into a side buffer and then weave them together with matches. Since all
 * blocks write into one buffer, a match may reach back into an earlier block.
 */
#include "kit/lzfse/ZuvaLZFSEDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "kit/lzfse/ZuvaFSETable.h"
#include "kit/lzfse/ZuvaLZFSEBlockHeader.h"

namespace zuva {

namespace {

using Code = ZuvaLZFSEErrorCode;
using Header = ZuvaLZFSEBlockHeader;

[[noreturn]] void fail(Code code, const char* message) {
    throw ZuvaLZFSEError(code, message);
}

// The magics are compared as little-endian words, so the first character is the lowest byte: 0x62
// is "b" and 0x24, at the top, is "$".
constexpr std::uint32_t endMagic = 0x24787662;     // "bvx$"
constexpr std::uint32_t storedMagic = 0x2D787662;  // "bvx-"
constexpr std::uint32_t lzvnMagic = 0x6E787662;    // "bvxn"
constexpr std::uint32_t v1Magic = 0x31787662;      // "bvx1"
constexpr std::uint32_t v2Magic = 0x32787662;      // "bvx2"

// Writable bytes kept past the current block's end (and past the literal buffer) so that copies can move
// whole 8- or 16-byte words; whatever lands there is overwritten or cut off later.
constexpr std::size_t slack = 16;

std::uint32_t load32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// Goes through memcpy because the address can have any alignment. Eight bytes must be readable at
// p.
std::uint64_t load64(const unsigned char* p) {
    std::uint64_t value;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
    return value;
}

// The first 16 symbols stand for their own value without extra bits; the last four add extra bits
// to a base.
constexpr std::array<ZuvaFSETable::ValueClass, 20> lengthClasses(std::array<std::uint8_t, 4> extraBits,
                                                                 std::array<std::uint32_t, 4> bases) {
    std::array<ZuvaFSETable::ValueClass, 20> classes{};
    for (std::uint32_t s = 0; s < 16; ++s) classes[s] = {0, s};
    for (std::size_t s = 0; s < 4; ++s) classes[16 + s] = {extraBits[s], bases[s]};
    return classes;
}

// Four classes share each extra-bit count, and each base starts where the previous range ended.
// Symbols 0 to 3 are the values 0 to 3, symbol 4 has one extra bit and covers 4 and 5, symbol 5
// covers 6 and 7, and symbol 8, with two bits, covers 12 to 15.
constexpr std::array<ZuvaFSETable::ValueClass, 64> distanceClasses() {
    std::array<ZuvaFSETable::ValueClass, 64> classes{};
    std::uint32_t base = 0;
    for (std::uint32_t s = 0; s < 64; ++s) {
        classes[s] = {static_cast<std::uint8_t>(s / 4), base};
        base += std::uint32_t{1} << (s / 4);
    }
    return classes;
}

// Bases and bit counts must fit together without gaps: 2 bits from 16 reach 19, so the next base
// is 20. The largest literal run is 60 + 255 = 315, and the largest match below is 312 + 2047 =
// 2359.
constexpr auto lClasses = lengthClasses({2, 3, 5, 8}, {16, 20, 28, 60});
constexpr auto mClasses = lengthClasses({3, 5, 8, 11}, {16, 24, 56, 312});
constexpr auto dClasses = distanceClasses();

// Reads an LZFSE payload backwards, from its last meaningful bit towards bit 0, never outside the payload.
// The accumulator holds the `available_` bits just below the cursor, above the bytes from `position_` down.
class BackwardBitStream {
public:
    // Expects bits between -7 and 0, as the header check ensures. An empty payload leaves all
    // counters at zero, so any read of one or more bits fails.
    BackwardBitStream(const unsigned char* data, std::size_t size, std::int32_t bits) : data_(data) {
        if (size == 0) {
            if (bits != 0) fail(Code::badHeader, "LZFSE block declares bits in an empty payload");
            return;
        }
        position_ = size - 1;
        available_ = static_cast<unsigned>(8 + bits);
        accumulator_ = data_[position_];
        // With bits = -3 only the low five bits count, so the last byte must be below 32. This
        // also establishes the rule that nothing is set above available_, which read() depends on.
        if (accumulator_ >> available_) fail(Code::badHeader, "LZFSE payload has non-zero padding bits");
    }

    void refill() {
        if (available_ >= 56) return;
        // Loads as many whole bytes as fit while staying below 64 bits: 5 available bits allow 7
        // more bytes, giving 61. The early return guarantees at least one byte, so the shifts
        // below never reach 64.
        std::size_t bytes = (63 - available_) / 8;
        if (position_ >= 8) {
            const std::uint64_t word = load64(data_ + position_ - 8);
            // The little-endian load puts the byte nearest the cursor at the top of the word, so
            // the wanted bytes are its highest ones.
            accumulator_ = (accumulator_ << (8 * bytes)) | (word >> (64 - 8 * bytes));
            available_ += static_cast<unsigned>(8 * bytes);
            position_ -= bytes;
        } else {
            // Fewer than eight bytes remain, so a word load would begin before the payload; single
            // bytes are taken instead, and running out is not yet an error.
            for (; bytes > 0 && position_ > 0; --bytes) {
                accumulator_ = (accumulator_ << 8) | data_[--position_];
                available_ += 8;
            }
        }
    }

    // Takes the highest unread bits first. A count of zero returns 0 without consuming anything,
    // which works because no bits are set above available_.
    std::uint64_t read(unsigned count) {
        if (available_ < count) {
            refill();
            if (available_ < count) fail(Code::bitStreamUnderflow, "LZFSE payload ends before its coded data");
        }
        available_ -= count;
        const std::uint64_t value = accumulator_ >> available_;
        // Clearing the bits just returned keeps them from reappearing in the next value.
        accumulator_ &= (std::uint64_t{1} << available_) - 1;
        return value;
    }

    // Bits not yet read.
    std::size_t cursor() const { return position_ * 8 + available_; }

private:
    const unsigned char* data_;
    std::size_t position_ = 0;
    std::uint64_t accumulator_ = 0;
    unsigned available_ = 0;
};

// Appends `length` bytes starting `distance` back. Overlapping sources must repeat the bytes being written,
// so word copies are used only when each word's source lies wholly before its destination.
inline void copyMatch(char* out, std::size_t position, std::size_t distance, std::size_t length) {
    char* destination = out + position;
    const char* source = destination - distance;
    if (distance >= 16) {
        // Rounds the length up to a multiple of 16: a 17-byte match writes 32 bytes. The excess of
        // at most 15 bytes lands in the slack or in space that later output overwrites.
        for (std::size_t i = 0; i < length; i += 16) std::memcpy(destination + i, source + i, 16);
    } else if (distance >= 8) {
        for (std::size_t i = 0; i < length; i += 8) std::memcpy(destination + i, source + i, 8);
    } else {
        // Byte order matters here: with distance 1 each byte is read after it was written, so one
        // byte is repeated over the whole length.
        for (std::size_t i = 0; i < length; ++i) destination[i] = source[i];
    }
}

// One read delivers both the bits for the next state, on top, and the extra bits of the value,
// below. With 5 total bits, 3 of them for the value, reading 10110 moves to nextBase + 2 and
// returns valueBase + 6. The state is updated in place for the next triplet.
inline std::uint32_t valueStep(const ZuvaFSETable& table, std::uint32_t& state, BackwardBitStream& bits) {
    if (state >= table.assignedStates()) fail(Code::corruptPayload, "LZFSE payload reaches an unassigned state");
    const ZuvaFSETable::Entry& entry = table.entries()[state];
    const std::uint64_t x = bits.read(entry.totalBits);
    state = entry.nextBase + static_cast<std::uint32_t>(x >> entry.valueBits);
    return entry.valueBase + static_cast<std::uint32_t>(x & ((std::uint64_t{1} << entry.valueBits) - 1));
}

// Serves for one run, since run() moves the output away. It keeps a plain pointer to the input,
// which must outlive it.
class StreamDecoder {
public:
    // Capping the limit at a quarter of the size range keeps position plus block size plus slack
    // from overflowing, even when the caller passes the largest possible value.
    StreamDecoder(std::string_view input, std::size_t limit)
        : input_(reinterpret_cast<const unsigned char*>(input.data())), inputSize_(input.size()),
          limit_(std::min(limit, std::numeric_limits<std::size_t>::max() / 4)) {}

    std::string run() {
        const std::size_t declared = declaredOutputSize();
        // Only a hint: a declared total above the limit skips the reservation and leaves it to the
        // decoding pass to throw.
        if (declared <= limit_) output_.reserve(declared + slack);
        for (;;) {
            // Handlers never move offset_ past the input size, so the subtraction cannot wrap.
            // Empty input ends here as truncated.
            if (inputSize_ - offset_ < 4) fail(Code::truncated, "LZFSE input ends without an end-of-stream marker");
            switch (load32(input_ + offset_)) {
                case endMagic:
                    offset_ += 4;
                    if (offset_ != inputSize_)
                        fail(Code::trailingData, "LZFSE input continues after its end-of-stream marker");
                    // The buffer is normally longer than the decoded data because of the slack, so
                    // it is cut to the real length.
                    output_.resize(position_);
                    return std::move(output_);
                case storedMagic: storedBlock(); break;
                case lzvnMagic: lzvnBlock(); break;
                case v1Magic: lzfseBlock(Header::parseV1(rest())); break;
                case v2Magic: lzfseBlock(Header::parseV2(rest())); break;
                default: fail(Code::badMagic, "LZFSE input holds an unknown block type");
            }
        }
    }

private:
    std::string_view rest() const { return {reinterpret_cast<const char*>(input_ + offset_), inputSize_ - offset_}; }

    // Sum of the blocks' declared sizes, read ahead so the output is allocated once. Stops quietly at
    // anything malformed (every block it steps over is at least 8 bytes long): the decoding pass reports it.
    std::size_t declaredOutputSize() const {
        std::size_t offset = 0, total = 0;
        // Leaving the loop once the total passes the limit means it can overshoot by one block's
        // 32-bit size at most.
        while (inputSize_ - offset >= 4 && total <= limit_) {
            const unsigned char* block = input_ + offset;
            const std::size_t remaining = inputSize_ - offset;
            std::size_t blockSize;
            switch (load32(block)) {
                case storedMagic:
                    if (remaining < 8) return total;
                    blockSize = 8 + std::size_t{load32(block + 4)};
                    break;
                case lzvnMagic:
                    if (remaining < 12) return total;
                    blockSize = 12 + std::size_t{load32(block + 8)};
                    break;
                case v1Magic:
                    if (remaining < Header::v1HeaderSize) return total;
                    blockSize = Header::v1HeaderSize + std::size_t{load32(block + 20)} + load32(block + 24);
                    break;
                case v2Magic:
                    if (remaining < Header::v2FixedSize || load32(block + 24) < Header::v2FixedSize) return total;
                    // Reads the same bit positions as parseV2: the literal payload size from bit
                    // 20 of the first word and the match payload size from bit 40 of the second.
                    blockSize = std::size_t{load32(block + 24)} + ((load64(block + 8) >> 20) & 0xFFFFF) +
                                ((load64(block + 16) >> 40) & 0xFFFFF);
                    break;
                default: return total;
            }
            // All four block kinds keep their decoded size at byte 4. It is counted before the
            // extent check, so a block that is cut short still adds its size.
            total += load32(block + 4);
            if (blockSize > remaining) return total;
            offset += blockSize;
        }
        return total;
    }

    // Makes room for a block of `rawSize` bytes (plus slack) after checking it against the limit.
    void reserveBlock(std::size_t rawSize) {
        // Written as a subtraction because position_ never exceeds limit_, whereas adding the two
        // sizes first would need its own overflow check.
        if (rawSize > limit_ - position_) fail(Code::outputTooLarge, "LZFSE output would exceed its size limit");
        const std::size_t needed = position_ + rawSize + slack;
        // Resizing can move the buffer, so handlers must fetch output_.data() after calling this,
        // not before.
        if (output_.size() < needed) output_.resize(needed);  // grows its capacity geometrically when needed
    }

    void storedBlock() {
        if (inputSize_ - offset_ < 8) fail(Code::truncated, "LZFSE input ends inside a block header");
        const std::uint32_t rawSize = load32(input_ + offset_ + 4);
        // The header check above must come first, or taking off the 8 header bytes could wrap.
        if (inputSize_ - offset_ - 8 < rawSize) fail(Code::truncated, "LZFSE input ends inside a stored block");
        reserveBlock(rawSize);
        std::memcpy(output_.data() + position_, input_ + offset_ + 8, rawSize);
        position_ += rawSize;
        offset_ += 8 + std::size_t{rawSize};
    }

    void lzvnBlock() {
        if (inputSize_ - offset_ < 12) fail(Code::truncated, "LZFSE input ends inside a block header");
        const std::uint32_t rawSize = load32(input_ + offset_ + 4);
        const std::uint32_t payloadSize = load32(input_ + offset_ + 8);
        if (inputSize_ - offset_ - 12 < payloadSize) fail(Code::truncated, "LZFSE input ends inside an LZVN block");
        reserveBlock(rawSize);
        // Advances position_ itself once the block is complete; only the input offset is left to
        // this method.
        decodeLZVN(input_ + offset_ + 12, payloadSize, rawSize);
        offset_ += 12 + std::size_t{payloadSize};
    }

    // Each round decodes one instruction into a literal count, a match length and a distance, then
    // runs the shared tail: literals first, match second. Room for rawSize bytes must already be
    // reserved.
    void decodeLZVN(const unsigned char* p, std::size_t size, std::size_t rawSize) {
        char* out = output_.data();
        std::size_t position = position_;
        const std::size_t end = position + rawSize;
        std::size_t ip = 0;
        std::size_t previous = 0;  // no distance yet in this block
        // Instruction bytes are checked before ip moves over them, so ip stays within size and the
        // subtraction cannot wrap.
        const auto need = [&](std::size_t bytes) {
            if (size - ip < bytes) fail(Code::truncated, "LZVN instructions run past the end of their block");
        };
        for (;;) {
            need(1);
            const unsigned op = p[ip];
            std::size_t literal = 0, match = 0, distance = 0;
            bool explicitDistance = false;
            if (op >= 0xE0) {
                if (op == 0xE0) {  // large literal
                    need(2);
                    // The short form covers 1 to 15 literals, so the long one starts at 16 and
                    // reaches 271. The two match-only forms split their range the same way.
                    literal = std::size_t{p[ip + 1]} + 16;
                    ip += 2;
                } else if (op < 0xF0) {  // small literal
                    literal = op & 15;
                    ip += 1;
                } else if (op == 0xF0) {  // large match, previous distance
                    need(2);
                    match = std::size_t{p[ip + 1]} + 16;
                    distance = previous;
                    ip += 2;
                } else {  // small match, previous distance
                    match = op & 15;
                    distance = previous;
                    ip += 1;
                }
            } else if (op >= 0xA0 && op < 0xC0) {  // medium distance
                need(3);
                // The 16-bit word holds the two low match bits below a 14-bit distance. Opcode AD
                // followed by 42 01 gives 1 literal, a match of (5 * 4 + 2) + 3 = 25 and a
                // distance of 0x142 / 4 = 80.
                const std::size_t w = p[ip + 1] | std::size_t{p[ip + 2]} << 8;
                literal = (op >> 3) & 3;
                match = (((op & 7) << 2) | (w & 3)) + 3;
                distance = w >> 2;
                explicitDistance = true;
                ip += 3;
            } else if ((op & 0xF0) == 0x70 || (op & 0xF0) == 0xD0) {
                fail(Code::undefinedOpcode, "LZVN block holds an undefined instruction");
            } else {
                // The opcode is split into two literal bits, three match bits and three distance
                // bits. Opcode 4A followed by 10 means 1 literal, a match of 1 + 3 = 4 and a
                // distance of 0x210 = 528.
                literal = op >> 6;
                match = ((op >> 3) & 7) + 3;
                const unsigned low = op & 7;
                if (low < 6) {  // small distance
                    need(2);
                    distance = std::size_t{low} << 8 | p[ip + 1];
                    explicitDistance = true;
                    ip += 2;
                } else if (low == 7) {  // large distance
                    need(3);
                    distance = p[ip + 1] | std::size_t{p[ip + 2]} << 8;
                    explicitDistance = true;
                    ip += 3;
                } else if (literal > 0) {  // previous distance
                    // Distance bits 110 mean "previous" only when there are literals; without them
                    // the same bits select the end, no-op and undefined opcodes below.
                    distance = previous;
                    ip += 1;
                } else if (op == 0x06) {  // end of block: 06 and seven more bytes, last in the payload
                    need(8);
                    if (size - ip != 8) fail(Code::sizeMismatch, "LZVN end instruction is not at the end of its block");
                    if (position != end) fail(Code::sizeMismatch, "LZVN block produces fewer bytes than it declares");
                    // The shared position moves only when the block has produced exactly its
                    // declared size.
                    position_ = position;
                    return;
                } else if (op == 0x0E || op == 0x16) {  // no-op
                    ip += 1;
                    continue;
                } else {
                    fail(Code::undefinedOpcode, "LZVN block holds an undefined instruction");
                }
            }
            if (literal > 0) {
                need(literal);
                if (end - position < literal)
                    fail(Code::sizeMismatch, "LZVN block produces more bytes than it declares");
                // Copies the exact length instead of whole words, because the source is the input,
                // which has no spare bytes behind it.
                std::memcpy(out + position, p + ip, literal);
                ip += literal;
                position += literal;
            }
            if (match > 0) {
                // The position counts from the start of the whole output, so earlier blocks are
                // within reach. A zero distance also covers an instruction that asks for the
                // previous distance before any was given.
                if (distance == 0 || distance > position)
                    fail(Code::badDistance, "LZVN match reaches before the start of the output");
                if (end - position < match) fail(Code::sizeMismatch, "LZVN block produces more bytes than it declares");
                copyMatch(out, position, distance, match);
                position += match;
            }
            // Instructions without a distance of their own leave the remembered one unchanged.
            if (explicitDistance) previous = distance;
        }
    }

    void lzfseBlock(const Header& header) {
        const std::size_t payloads = std::size_t{header.literalPayloadSize} + header.lmdPayloadSize;
        // The header parsers already made sure that headerSize fits in the remaining input, so
        // this subtraction cannot wrap.
        if (inputSize_ - offset_ - header.headerSize < payloads)
            fail(Code::truncated, "LZFSE input ends inside a block's payload");
        reserveBlock(header.rawSize);
        // Allocated at the first LZFSE block and reused by later ones; streams with only stored or
        // LZVN blocks never need them. The extra literal bytes let decodeTriplets read whole
        // 16-byte words at the end.
        if (!tables_) {
            tables_ = std::make_unique<Tables>();
            literals_.assign(Header::maxLiterals + slack, 0);
        }
        const std::span<const std::uint16_t> frequencies(header.frequencies);
        // The slices follow the order of the header's frequency array: literal runs, match
        // lengths, distances, then literal bytes.
        tables_->l.build(frequencies.subspan(0, Header::lSymbols), 64, lClasses);
        tables_->m.build(frequencies.subspan(Header::lSymbols, Header::mSymbols), 64, mClasses);
        tables_->d.build(frequencies.subspan(Header::lSymbols + Header::mSymbols, Header::dSymbols), 256, dClasses);
        tables_->literal.build(frequencies.subspan(Header::lSymbols + Header::mSymbols + Header::dSymbols), 1024);

        const unsigned char* literalPayload = input_ + offset_ + header.headerSize;
        // Literals have to be complete before the triplets run, since those copy from literals_.
        decodeLiterals(header, literalPayload);
        decodeTriplets(header, literalPayload + header.literalPayloadSize);
        offset_ += header.headerSize + payloads;
    }

    // Four states take turns on one bit stream, so state k yields the literals k, k + 4, k + 8 and
    // so on. The header check makes the count a multiple of four, which keeps i + k within it.
    void decodeLiterals(const Header& header, const unsigned char* payload) {
        BackwardBitStream bits(payload, header.literalPayloadSize, header.literalBits);
        const ZuvaFSETable& table = tables_->literal;
        const ZuvaFSETable::Entry* entries = table.entries();
        const std::uint32_t assigned = table.assignedStates();
        std::array<std::uint32_t, 4> states{header.literalStates[0], header.literalStates[1], header.literalStates[2],
                                            header.literalStates[3]};
        unsigned char* literals = literals_.data();
        for (std::uint32_t i = 0; i < header.literalCount; i += 4) {
            bits.refill();
            for (std::size_t k = 0; k < 4; ++k) {
                std::uint32_t& state = states[k];
                if (state >= assigned) fail(Code::corruptPayload, "LZFSE payload reaches an unassigned state");
                const ZuvaFSETable::Entry& entry = entries[state];
                // The current state gives the literal; only then do the bits read next lead to the
                // following state.
                literals[i + k] = static_cast<unsigned char>(entry.valueBase);
                state = entry.nextBase + static_cast<std::uint32_t>(bits.read(entry.totalBits));
            }
        }
        // A complete decode brings all four states to zero and uses every payload bit, so this
        // catches damage that produced valid states on the way. It also applies when there are no
        // literals.
        if ((states[0] | states[1] | states[2] | states[3]) != 0 || bits.cursor() != 0)
            fail(Code::corruptPayload, "LZFSE literal payload does not end where its coding began");
    }

    void decodeTriplets(const Header& header, const unsigned char* payload) {
        // The encoder starts every match payload with 64 zero bits that are never read.
        constexpr std::size_t unreadLeadingBits = 64;
        BackwardBitStream bits(payload, header.lmdPayloadSize, header.lmdBits);
        const ZuvaFSETable& lTable = tables_->l;
        const ZuvaFSETable& mTable = tables_->m;
        const ZuvaFSETable& dTable = tables_->d;
        std::uint32_t lState = header.lState, mState = header.mState, dState = header.dState;
        char* out = output_.data();
        std::size_t position = position_;
        const std::size_t end = position + header.rawSize;
        const unsigned char* literals = literals_.data();
        std::size_t literalsUsed = 0;
        std::size_t distance = 0;  // none yet in this block
        for (std::uint32_t i = 0; i < header.matchCount; ++i) {
            bits.refill();
            // Literal run, match length and distance lie in this order in the bit stream; swapping
            // the reads would give each table the wrong bits.
            const std::size_t literal = valueStep(lTable, lState, bits);
            const std::size_t match = valueStep(mTable, mState, bits);
            const std::size_t d = valueStep(dTable, dState, bits);
            // A decoded zero means "same distance as before". For the distances 80, 0, 0 all three
            // matches use 80.
            if (d != 0) {
                distance = d;
            } else if (distance == 0) {
                fail(Code::badDistance, "LZFSE match repeats a distance before any was given");
            }
            if (literal > header.literalCount - literalsUsed)
                fail(Code::literalOverrun, "LZFSE block uses more literals than it holds");
            if (literal > end - position) fail(Code::sizeMismatch, "LZFSE block produces more bytes than it declares");
            // Whole 16-byte copies may run up to 15 bytes over on both sides, which the slack
            // behind each buffer absorbs.
            for (std::size_t k = 0; k < literal; k += 16)
                std::memcpy(out + position + k, literals + literalsUsed + k, 16);
            position += literal;
            literalsUsed += literal;
            if (match > 0) {
                // Checked after the run's literals are counted, so a match may start inside the
                // bytes just copied.
                if (distance > position) fail(Code::badDistance, "LZFSE match reaches before the start of the output");
                if (match > end - position)
                    fail(Code::sizeMismatch, "LZFSE block produces more bytes than it declares");
                copyMatch(out, position, distance, match);
                position += match;
            }
        }
        if (position != end) fail(Code::sizeMismatch, "LZFSE block produces fewer bytes than it declares");
        // The count is rounded up to a multiple of four, so one to three padding literals may
        // remain; more means that triplets and literals do not belong together.
        if (header.literalCount - literalsUsed > 3) fail(Code::corruptPayload, "LZFSE block leaves literals unused");
        if ((lState | mState | dState) != 0 || bits.cursor() != unreadLeadingBits)
            fail(Code::corruptPayload, "LZFSE match payload does not end where its coding began");
        position_ = position;
    }

    struct Tables {
        ZuvaFSETable literal, l, m, d;
    };

    const unsigned char* input_;
    std::size_t inputSize_;
    // Start of the current block; it moves on only after the block is decoded.
    std::size_t offset_ = 0;
    std::size_t limit_;
    std::string output_;
    // Number of finished output bytes. The size of output_ can be larger and says nothing about
    // progress.
    std::size_t position_ = 0;
    std::unique_ptr<Tables> tables_;
    std::vector<unsigned char> literals_;
};

}  // namespace

// Each call uses a fresh decoder, so calls share no state. The limit applies to decoded bytes; the
// internal slack is not counted.
std::string ZuvaLZFSEDecoder::decode(std::string_view compressed, std::size_t maxOutputBytes) {
    return StreamDecoder(compressed, maxOutputBytes).run();
}

}  // namespace zuva
