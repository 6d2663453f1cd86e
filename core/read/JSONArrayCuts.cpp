#include "core/read/JSONArrayCuts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/read/ReadParts.h"
#include "kit/platform/ZuvaParallel.h"

namespace zuva {
namespace {

// JSON's lexical states as far as strings go: outside one, inside one, just after a backslash inside one.
enum State : std::uint8_t { outside, inside, escaped };
enum ByteKind : std::uint8_t { ordinary, quote, backslash, opening, closing, comma };
constexpr std::size_t threadBytes = std::size_t{1} << 20;

constexpr auto byteKinds = [] {
    std::array<ByteKind, 256> kinds{};
    kinds['"'] = quote;
    kinds['\\'] = backslash;
    kinds['['] = kinds['{'] = opening;
    kinds[']'] = kinds['}'] = closing;
    kinds[','] = comma;
    return kinds;
}();

ByteKind kindOf(char byte) {
    return byteKinds[static_cast<unsigned char>(byte)];
}

constexpr State step(State state, ByteKind kind) {
    if (state == escaped) return inside;
    if (state == inside) return kind == quote ? outside : kind == backslash ? escaped : inside;
    return kind == quote ? inside : outside;
}

// A run through bytes from a known state: where it ends, and how deep brackets outside strings took it.
struct Run {
    State state;
    std::ptrdiff_t depth = 0;

    void take(ByteKind kind) {
        if (state == outside) depth += kind == opening ? 1 : kind == closing ? -1 : 0;
        state = step(state, kind);
    }
};

// A segment run as if it started outside a string and inside one.
struct Segment {
    Run fromOutside{outside}, fromInside{inside};
};

#if defined(__SSE2__)
// A bit for each of the 64 bytes at `at` equal to `byte`, or to `byte` with the bit 0x20 set when `folded`.
std::uint64_t bytesEqual(const char* at, char byte, bool folded) {
    std::uint64_t bits = 0;
    const __m128i wanted = _mm_set1_epi8(byte), fold = _mm_set1_epi8(folded ? 0x20 : 0);
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i)), fold);
        bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted))))
                << (16 * i);
    }
    return bits;
}
#endif

// Each bit the exclusive or of itself and every lower one: between an opening and a closing quote's bits, set.
std::uint64_t prefixXor(std::uint64_t bits) {
    for (int shift = 1; shift < 64; shift *= 2) bits ^= bits << shift;
    return bits;
}

// Both runs through [begin, end) at once: where the run from outside is inside a string the other is outside
// one. A backslash escapes the next byte wherever it stands, which differs from JSON only in text that is not
// JSON (whose parts then fail). 64 bytes at a time: the quotes that are not escaped give, by prefixXor, the
// bytes inside strings, and the brackets are counted by population.
Segment runSegment(std::string_view text, std::size_t begin, std::size_t end) {
    bool inString = false;  // the run from outside
    bool escape = false;    // the byte before was a backslash that escapes
    std::ptrdiff_t outsideDepth = 0, insideDepth = 0;
    std::size_t at = begin;
#if defined(__SSE2__)
    for (; end - at >= 64; at += 64) {
        const char* block = text.data() + at;
        const std::uint64_t quotes = bytesEqual(block, '"', false), backslashes = bytesEqual(block, '\\', false);
        const std::uint64_t opens = bytesEqual(block, '{', true), closes = bytesEqual(block, '}', true);
        std::uint64_t escaped = 0;
        if (backslashes || escape)
            for (int i = 0; i < 64; ++i) {
                if (escape) {
                    escaped |= std::uint64_t{1} << i;
                    escape = false;
                } else {
                    escape = (backslashes >> i) & 1;
                }
            }
        const std::uint64_t inside = prefixXor(quotes & ~escaped) ^ (inString ? ~std::uint64_t{0} : 0);
        inString = inside >> 63;
        outsideDepth += std::popcount(opens & ~inside) - std::popcount(closes & ~inside);
        insideDepth += std::popcount(opens & inside) - std::popcount(closes & inside);
    }
#endif
    for (; at < end; ++at) {
        const char byte = text[at];
        if (escape) {
            escape = false;
        } else if (byte == '\\') {
            escape = true;
        } else if (byte == '"') {
            inString = !inString;
        } else if (const ByteKind kind = kindOf(byte); kind == opening || kind == closing) {
            (inString ? insideDepth : outsideDepth) += kind == opening ? 1 : -1;
        }
    }
    Segment segment;
    segment.fromOutside = {inString ? inside : outside, outsideDepth};
    segment.fromInside = {inString ? outside : inside, insideDepth};
    return segment;
}

// The offset after the first comma between the top-level array's elements in [begin, end), from `run` at
// `begin`; none when the span holds none.
std::optional<std::size_t> firstElementEnd(std::string_view text, std::size_t begin, std::size_t end, Run run) {
    for (std::size_t at = begin; at < end; ++at) {
        const ByteKind kind = kindOf(text[at]);
        if (kind == comma && run.state == outside && run.depth == 1) return at + 1;
        run.take(kind);
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::size_t> JSONArrayCuts::find(std::string_view text, std::size_t partBytes, std::size_t from) {
    const std::size_t size = text.size();
    partBytes = std::max<std::size_t>(partBytes, 1);
    if (size - from <= partBytes) return {from, size};
    // A segment starts where the byte before is no backslash, so that it never starts just after one (a run
    // from inside a string would not know the byte escaped).
    std::vector<std::size_t> starts{from};
    for (std::size_t nominal = from + partBytes; nominal < size; nominal = starts.back() + partBytes) {
        std::size_t start = nominal;
        while (start < size && text[start - 1] == '\\') ++start;
        if (start >= size) break;
        starts.push_back(start);
    }
    starts.push_back(size);
    const std::size_t segments = starts.size() - 1;
    if (segments == 1) return {from, size};
    const std::size_t segmentsPerThread = std::max<std::size_t>(1, threadBytes / partBytes);

    std::vector<Segment> runs(segments - 1);
    ZuvaParallel::forRanges(runs.size(), segmentsPerThread, [&](std::size_t, std::size_t first, std::size_t last) {
        for (std::size_t segment = first; segment < last; ++segment)
            runs[segment] = runSegment(text, starts[segment], starts[segment + 1]);
    });
    // Each segment's true state and depth at its start, chained from the first (inside the array after a cut).
    std::vector<Run> at(segments, Run{outside, from == 0 ? 0 : 1});
    for (std::size_t segment = 1; segment < segments; ++segment) {
        const Run& before = at[segment - 1];
        const Run& taken = before.state == outside ? runs[segment - 1].fromOutside : runs[segment - 1].fromInside;
        at[segment] = Run{taken.state, before.depth + taken.depth};
    }

    std::vector<std::size_t> ends(segments, ReadParts::noCut);
    ZuvaParallel::forRanges(segments - 1, segmentsPerThread, [&](std::size_t, std::size_t first, std::size_t last) {
        for (std::size_t segment = first + 1; segment <= last; ++segment)
            ends[segment] =
                firstElementEnd(text, starts[segment], starts[segment + 1], at[segment]).value_or(ReadParts::noCut);
    });
    return ReadParts::cutsFrom(std::move(ends), from, size);
}

}  // namespace zuva
