#include "core/read/DelimitedRecordCuts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/read/DelimitedParser.h"
#include "core/read/ReadParts.h"
#include "kit/platform/ZuvaParallel.h"

namespace zuva {
namespace {

// DelimitedParser's states between two bytes, as far as quoting goes: at a field's first byte, inside an
// unquoted field (where a quote is text), inside quotes, and just after a quote inside quotes (the closing one,
// or the first of a doubled one). These are the parser's quoting rules held a second time: they change with it.
enum State : std::uint8_t { fieldStart, unquoted, quoted, afterQuote };
enum ByteKind : std::uint8_t { quote, separator, ordinary };  // separator: the delimiter, CR or LF
constexpr std::size_t stateCount = 4;
constexpr std::size_t threadBytes = std::size_t{1} << 20;

constexpr State step(State state, ByteKind kind) {
    switch (kind) {
        case quote:
            return state == fieldStart   ? quoted
                   : state == quoted     ? afterQuote
                   : state == afterQuote ? quoted
                                         : unquoted;
        case separator: return state == quoted ? quoted : fieldStart;
        case ordinary: return state == quoted ? quoted : unquoted;
    }
    return state;
}

// Four runs at once, run s started in state s, packed two bits each: lane(lanes, s) is where run s is.
using Lanes = std::uint8_t;
constexpr Lanes startLanes = 0b11'10'01'00;

constexpr State lane(Lanes lanes, State state) {
    return static_cast<State>((lanes >> (2 * state)) & 3);
}

constexpr auto laneSteps = [] {
    std::array<std::array<Lanes, 256>, 3> table{};
    for (std::size_t kind = 0; kind < 3; ++kind)
        for (std::size_t lanes = 0; lanes < 256; ++lanes) {
            Lanes next = 0;
            for (std::size_t s = 0; s < stateCount; ++s)
                next |= static_cast<Lanes>(
                    step(lane(static_cast<Lanes>(lanes), static_cast<State>(s)), static_cast<ByteKind>(kind))
                    << (2 * s));
            table[kind][lanes] = next;
        }
    return table;
}();

ByteKind kindOf(char byte) {
    return byte == '"' ? quote : separator;  // only special bytes are asked about
}

// Calls visit(offset) for each delimiter, quote, CR and LF in [begin, end), in order, until it returns false.
template <typename Visit>
void forEachSpecial(std::string_view text, char delimiter, std::size_t begin, std::size_t end, Visit&& visit) {
    for (std::size_t block = begin & ~std::size_t{63}; block < end; block += 64) {
        std::uint64_t bits = DelimitedParser::specialMask(text, block, delimiter);
        if (block < begin) bits &= ~std::uint64_t{0} << (begin - block);
        if (end - block < 64) bits &= (std::uint64_t{1} << (end - block)) - 1;
        for (; bits; bits &= bits - 1)
            if (!visit(block + static_cast<std::size_t>(std::countr_zero(bits)))) return;
    }
}

// Where each of the four runs is after bytes [begin, end), and how many line breaks end in that span (a CR
// followed by LF is none: the LF ends the break). Only quotes need a step each: a run of other bytes leaves quoted
// as it is and takes every other state to fieldStart or unquoted alike, as its last byte is a separator or not.
Lanes runSegment(std::string_view text, char delimiter, std::size_t begin, std::size_t end, std::uint64_t& lineBreaks) {
    Lanes lanes = startLanes;
    const char* const data = text.data();
    const auto otherBytesUpTo = [&](std::size_t last) {
        const char byte = data[last];
        lanes = laneSteps[byte == delimiter || byte == '\r' || byte == '\n' ? separator : ordinary][lanes];
    };
    std::size_t expected = begin;  // the offset after the last quote
    // Asked for with the quote as the delimiter, the special bytes are quotes and line breaks only.
    forEachSpecial(text, '"', begin, end, [&](std::size_t at) {
        if (data[at] != '"') {
            lineBreaks += data[at] == '\n' || at + 1 == text.size() || data[at + 1] != '\n';
            return true;
        }
        if (at > expected) otherBytesUpTo(at - 1);
        lanes = laneSteps[quote][lanes];
        expected = at + 1;
        return true;
    });
    if (end > expected) otherBytesUpTo(end - 1);
    return lanes;
}

// The offset after the first line break in [begin, end) that ends a record when the parser is in `state` at
// `begin` (a CR LF pair counts whole); none when the span holds none.
std::optional<std::size_t> firstRecordEnd(std::string_view text, char delimiter, std::size_t begin, std::size_t end,
                                          State state) {
    std::optional<std::size_t> found;
    std::size_t expected = begin;
    forEachSpecial(text, delimiter, begin, end, [&](std::size_t at) {
        if (at > expected) state = step(state, ordinary);
        const char byte = text[at];
        if ((byte == '\n' || byte == '\r') && state != quoted) {
            found = at + 1 + (byte == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 1 : 0);
            return false;
        }
        state = step(state, kindOf(byte));
        expected = at + 1;
        return true;
    });
    return found;
}

}  // namespace

std::vector<std::size_t> DelimitedRecordCuts::find(std::string_view text, char delimiter, std::size_t from,
                                                   std::size_t partBytes, std::uint64_t* lineBreaks) {
    const std::size_t size = text.size();
    partBytes = std::max<std::size_t>(partBytes, 1);
    if (lineBreaks) *lineBreaks = 0;
    if (from >= size) return {size, size};
    const std::size_t segments = (size - from - 1) / partBytes + 1;
    if (segments == 1) {
        if (lineBreaks) runSegment(text, delimiter, from, size, *lineBreaks);
        return {from, size};
    }
    const auto segmentStart = [&](std::size_t segment) {
        return segment == segments ? size : from + segment * partBytes;
    };

    // Threads only for megabytes: small segments (tests' ones) are scanned in line.
    const std::size_t segmentsPerThread = std::max<std::size_t>(1, threadBytes / partBytes);

    // Every segment but the last run from every state; chained from the first, they give each start's state. The
    // last one is run too when its line breaks are counted.
    std::vector<Lanes> lanes(lineBreaks ? segments : segments - 1);
    std::vector<std::uint64_t> breaks(lanes.size());
    ZuvaParallel::forRanges(lanes.size(), segmentsPerThread, [&](std::size_t, std::size_t first, std::size_t last) {
        for (std::size_t segment = first; segment < last; ++segment)
            lanes[segment] =
                runSegment(text, delimiter, segmentStart(segment), segmentStart(segment + 1), breaks[segment]);
    });
    if (lineBreaks)
        for (const std::uint64_t count : breaks) *lineBreaks += count;
    std::vector<State> states(segments, fieldStart);
    for (std::size_t segment = 1; segment < segments; ++segment)
        states[segment] = lane(lanes[segment - 1], states[segment - 1]);

    // The first record end in each segment; a segment without one (inside one long record) takes the next one's.
    std::vector<std::size_t> ends(segments, ReadParts::noCut);
    ZuvaParallel::forRanges(segments - 1, segmentsPerThread, [&](std::size_t, std::size_t first, std::size_t last) {
        for (std::size_t segment = first + 1; segment <= last; ++segment)
            ends[segment] =
                firstRecordEnd(text, delimiter, segmentStart(segment), segmentStart(segment + 1), states[segment])
                    .value_or(ReadParts::noCut);
    });
    return ReadParts::cutsFrom(std::move(ends), from, size);
}

}  // namespace zuva
