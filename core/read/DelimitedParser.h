#pragma once
// The byte-level parser of delimited text, shared by every caller through a sink:
//   sink.field(std::string_view)   one finished field (the view lives until the next call)
//   sink.endRecord(std::size_t)    the record is complete; the argument is the offset where the next one starts.
//                                  It may return bool: false stops the parse there.
// Rules: a double quote opens a quoted field only as the field's first byte, and anywhere else is an ordinary
// character; inside quotes a doubled quote is one quote and every other byte (delimiters, CR, LF) is content;
// after the closing quote the field goes on unquoted. LF, CR and CR LF end a record. A record that is one
// empty field (an empty line) is dropped, unless the field was quoted (""): that is a row of one empty cell.
// Multi-byte UTF-8 characters never contain the special bytes, so walking bytes is safe.
// DelimitedRecordCuts holds the quoting rules once more, as a state machine that finds record ends without
// parsing: a change to them here must be made there too (the record-cut tests hold the two to agree).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zuva {

class DelimitedParser {
public:
    DelimitedParser(std::string_view text, char delimiter) : text_(text), delimiter_(delimiter) { field_.reserve(64); }

    // Returns the offset where the parse stopped: the text's size, or where the record after a stop starts.
    template <typename Sink>
    std::size_t parse(Sink& sink) {
        const char* const data = text_.data();
        const std::size_t size = text_.size();
        std::size_t pos = 0;
        while (pos < size) {
            // Outside quotes, at the start of the field or after a quoted part.
            if (data[pos] == '"' && fieldIsEmpty()) {
                pos = readQuoted(pos + 1);
                continue;
            }
            std::size_t i = nextSpecial(pos);
            while (i < size && data[i] == '"') i = nextSpecial(i + 1);  // a quote inside a field is text
            addPiece(pos, i);
            if (i >= size) {
                pos = size;
                break;
            }
            const char byte = data[i];
            pos = i + 1;
            endField(sink);
            if (byte != delimiter_) {
                if (byte == '\r' && pos < size && data[pos] == '\n') ++pos;
                if (!endRecord(sink, pos)) return pos;
            }
        }
        if (!fieldIsEmpty() || fieldsInRecord_ > 0 || firstQuoted_) {
            endField(sink);
            endRecord(sink, size);
        }
        return size;
    }

    // Bit i set when byte block+i of `text` is a delimiter, quote, CR or LF; bytes past the end count as not
    // special.
    static std::uint64_t specialMask(std::string_view text, std::size_t block, char delimiter) {
        const std::size_t size = text.size();
        const char* source = text.data() + block;
        alignas(16) char tail[64];
        if (block + 64 > size) {
            std::memset(tail, 0, sizeof tail);
            std::memcpy(tail, source, size - block);
            source = tail;
        }
#if defined(__SSE2__)
        const __m128i delimiterBytes = _mm_set1_epi8(delimiter);
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        std::uint64_t mask = 0;
        for (int part = 0; part < 4; ++part) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + part * 16));
            const __m128i hits =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, delimiterBytes), _mm_cmpeq_epi8(bytes, quote)),
                             _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
            mask |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(hits))) << (part * 16);
        }
        return mask;
#else
        std::uint64_t mask = 0;
        for (int i = 0; i < 64; ++i) {
            const char c = source[i];
            if (c == delimiter || c == '"' || c == '\r' || c == '\n') mask |= std::uint64_t{1} << i;
        }
        return mask;
#endif
    }

private:
    // Reads quoted content from `pos` (just after the opening quote); returns the offset after the closing quote.
    std::size_t readQuoted(std::size_t pos) {
        const char* const data = text_.data();
        const std::size_t size = text_.size();
        while (true) {
            const void* found = pos < size ? std::memchr(data + pos, '"', size - pos) : nullptr;
            if (!found) {  // never closed: the rest of the text belongs to the field
                addPiece(pos, size);
                return size;
            }
            const std::size_t quote = static_cast<std::size_t>(static_cast<const char*>(found) - data);
            if (quote + 1 < size && data[quote + 1] == '"') {
                addPiece(pos, quote + 1);  // content plus one quote
                pos = quote + 2;
                continue;
            }
            addPiece(pos, quote);
            firstQuoted_ = firstQuoted_ || fieldsInRecord_ == 0;
            return quote + 1;
        }
    }

    bool fieldIsEmpty() const {
        return pieceBegin_ == pieceEnd_ && field_.empty();
    }

    // Adds text [begin, end) to the current field; contiguous pieces stay a view into the text.
    void addPiece(std::size_t begin, std::size_t end) {
        if (begin == end) return;
        if (pieceBegin_ == pieceEnd_ && field_.empty()) {
            pieceBegin_ = begin;
            pieceEnd_ = end;
        } else if (field_.empty() && pieceEnd_ == begin) {
            pieceEnd_ = end;
        } else {
            field_.append(text_.data() + pieceBegin_, pieceEnd_ - pieceBegin_);
            field_.append(text_.data() + begin, end - begin);
            pieceBegin_ = pieceEnd_ = 0;
        }
    }

    template <typename Sink>
    void endField(Sink& sink) {
        std::string_view value;
        if (field_.empty()) {
            value = std::string_view(text_.data() + pieceBegin_, pieceEnd_ - pieceBegin_);
        } else {
            field_.append(text_.data() + pieceBegin_, pieceEnd_ - pieceBegin_);
            value = field_;
        }
        // A first empty field is held back: if the record ends here it was an empty line.
        if (fieldsInRecord_ == 0 && value.empty()) {
            pendingEmptyFirst_ = true;
        } else {
            if (pendingEmptyFirst_) {
                sink.field(std::string_view{});
                pendingEmptyFirst_ = false;
            }
            sink.field(value);
        }
        ++fieldsInRecord_;
        field_.clear();
        pieceBegin_ = pieceEnd_ = 0;
    }

    // Whether the parse goes on.
    template <typename Sink>
    bool endRecord(Sink& sink, std::size_t next) {
        const bool oneEmptyField = fieldsInRecord_ == 1 && pendingEmptyFirst_, quoted = firstQuoted_;
        fieldsInRecord_ = 0;
        pendingEmptyFirst_ = firstQuoted_ = false;
        if (oneEmptyField) {
            if (!quoted) return true;  // an empty line
            sink.field(std::string_view{});
        }
        if constexpr (std::is_same_v<decltype(sink.endRecord(next)), bool>)
            return sink.endRecord(next);
        else
            sink.endRecord(next);
        return true;
    }

    // Offset of the next delimiter, quote, CR or LF at or after `pos`; the text's size when there is none.
    std::size_t nextSpecial(std::size_t pos) {
        const std::size_t size = text_.size();
        while (pos < size) {
            const std::size_t block = pos & ~std::size_t{63};
            if (block != maskBlock_ || !maskValid_) {
                maskBlock_ = block;
                maskValid_ = true;
                mask_ = specialMask(text_, block, delimiter_);
            }
            const std::uint64_t bits = mask_ & (~std::uint64_t{0} << (pos - block));
            if (bits) return block + static_cast<std::size_t>(std::countr_zero(bits));
            pos = block + 64;
        }
        return size;
    }

    std::string_view text_;
    char delimiter_;
    std::string field_;  // the field when it is not one contiguous piece of the text
    std::size_t pieceBegin_ = 0, pieceEnd_ = 0;
    std::size_t fieldsInRecord_ = 0;
    bool firstQuoted_ = false;  // the record's first field held a quoted part, closed
    bool pendingEmptyFirst_ = false;
    std::size_t maskBlock_ = 0;
    bool maskValid_ = false;
    std::uint64_t mask_ = 0;
};

}  // namespace zuva
