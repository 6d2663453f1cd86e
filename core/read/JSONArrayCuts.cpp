#include "core/read/JSONArrayCuts.h"

#include <algorithm>
#include <array>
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

// Calls visit(offset) for each byte in [begin, end) that may change a run (a quote, a backslash, a bracket),
// in order, and for some ordinary ones ('|'), which the visit tells apart.
template <typename Visit>
void forEachSpecial(std::string_view text, std::size_t begin, std::size_t end, Visit&& visit) {
    std::size_t at = begin;
#if defined(__SSE2__)
    // '[', '\\', ']' and '{', '|', '}' differ only in the bit 0x20.
    const __m128i quotes = _mm_set1_epi8('"'), bit = _mm_set1_epi8(0x20), opening = _mm_set1_epi8('{'),
                  middle = _mm_set1_epi8('|'), closing = _mm_set1_epi8('}');
    for (; end - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i folded = _mm_or_si128(bytes, bit);
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quotes), _mm_cmpeq_epi8(folded, opening)),
                         _mm_or_si128(_mm_cmpeq_epi8(folded, middle), _mm_cmpeq_epi8(folded, closing)))));
        for (; mask; mask &= mask - 1) visit(at + static_cast<std::size_t>(__builtin_ctz(mask)));
    }
#endif
    for (; at < end; ++at)
        if (kindOf(text[at]) != ordinary && kindOf(text[at]) != comma) visit(at);
}

Segment runSegment(std::string_view text, std::size_t begin, std::size_t end) {
    Segment segment;
    // Only an escape is undone by an ordinary byte, once or many times alike.
    const auto ordinaryByte = [&] {
        if (segment.fromOutside.state == escaped) segment.fromOutside.state = inside;
        if (segment.fromInside.state == escaped) segment.fromInside.state = inside;
    };
    std::size_t expected = begin;  // the offset after the last byte visited
    forEachSpecial(text, begin, end, [&](std::size_t at) {
        if (at > expected) ordinaryByte();
        expected = at + 1;
        const ByteKind kind = kindOf(text[at]);
        if (kind == ordinary) return ordinaryByte();
        segment.fromOutside.take(kind);
        segment.fromInside.take(kind);
    });
    if (end > expected) ordinaryByte();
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

std::vector<std::size_t> JSONArrayCuts::find(std::string_view text, std::size_t partBytes) {
    const std::size_t size = text.size();
    partBytes = std::max<std::size_t>(partBytes, 1);
    if (size <= partBytes) return {0, size};
    // A segment starts where the byte before is no backslash, so that it never starts just after one (a run
    // from inside a string would not know the byte escaped).
    std::vector<std::size_t> starts{0};
    for (std::size_t nominal = partBytes; nominal < size; nominal = starts.back() + partBytes) {
        std::size_t start = nominal;
        while (start < size && text[start - 1] == '\\') ++start;
        if (start >= size) break;
        starts.push_back(start);
    }
    starts.push_back(size);
    const std::size_t segments = starts.size() - 1;
    if (segments == 1) return {0, size};
    const std::size_t segmentsPerThread = std::max<std::size_t>(1, threadBytes / partBytes);

    std::vector<Segment> runs(segments - 1);
    ZuvaParallel::forRanges(runs.size(), segmentsPerThread, [&](std::size_t, std::size_t first, std::size_t last) {
        for (std::size_t segment = first; segment < last; ++segment)
            runs[segment] = runSegment(text, starts[segment], starts[segment + 1]);
    });
    // Each segment's true state and depth at its start, chained from the first.
    std::vector<Run> at(segments, Run{outside});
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
    return ReadParts::cutsFrom(std::move(ends), 0, size);
}

}  // namespace zuva
