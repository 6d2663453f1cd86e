// The JSON and JSON Lines reader as it was built first, on nlohmann's event parser: kept here, out of the
// product, as the reference the reader built for speed is compared with (JSONDifferentialTests.cpp).
#include "tests/core/read/ReferenceJSONReader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/read/JSONRecordTable.h"
#include "kit/platform/ZuvaJSONWriter.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva::test {

namespace {

using json = nlohmann::json;

using Text = SparseSheetCells::Text;

// The longest 64-bit values, -9223372036854775808 and 18446744073709551615, take 20 characters and
// fit the buffer. to_chars writes no terminating zero, so the text ends at the returned pointer.
template <typename Integer>
void appendInteger(Text& out, Integer value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

// Walks the parser's events and keeps the records. Containers below a record's members are written back as
// compact JSON text.
class RecordCollector : public nlohmann::json_sax<json> {
public:
    // In document mode a syntax error throws; in line mode it only makes the parse return false,
    // so one bad line costs no more than itself.
    enum class Mode { document, line };

    // With arraysAsCandidates, an array member of a top-level object is tried as the table itself;
    // without it, such an array is written as text into the one record.
    RecordCollector(JSONRecordTable& table, Mode mode, bool arraysAsCandidates)
        : table_(table), mode_(mode), arraysAsCandidates_(arraysAsCandidates) {}

    // Document mode, after the parse: the records, or the top-level object as the one record.
    bool needsSecondPass() const { return topObject_ && !candidateChosen_ && sawArrayMember_ && arraysAsCandidates_; }
    void finishDocument() {
        // For a top-level array or a chosen candidate the records were committed during the parse,
        // and clearing the table here would lose them.
        if (!topObject_ || candidateChosen_) return;
        table_.clear();
        table_.beginRecord();
        for (auto& [name, value] : fallback_) {
            table_.key(name);
            table_.beginValue();
            table_.text() += value;
            table_.endValue();
        }
        table_.commitRecord();
    }
    // Line mode: forgets the previous line.
    void startLine() {
        // A line that failed to parse can leave containers open. Without this, the next line's
        // object would be taken for something nested in them.
        frames_.clear();
        recordBegun_ = recordEnded_ = false;
    }
    // Begun stays true for a record cut off by a syntax error, which tells parseLines that there
    // is a row to drop.
    bool recordBegun() const { return recordBegun_; }
    bool recordEnded() const { return recordEnded_; }

    // As a direct member null is an empty cell, but inside nested text it is spelled out:
    // {"a":null} gives an empty cell, {"a":[null]} gives [null].
    bool null() override {
        return scalar([](Text& out, bool nested) {
            if (nested) out += "null";
        });
    }
    bool boolean(bool value) override {
        return scalar([value](Text& out, bool) { out += value ? "true" : "false"; });
    }
    bool number_integer(number_integer_t value) override {
        return scalar([value](Text& out, bool) { appendInteger(out, value); });
    }
    // The parser reports integers without a minus sign here and negative ones through
    // number_integer, so values up to 18446744073709551615 stay exact.
    bool number_unsigned(number_unsigned_t value) override {
        return scalar([value](Text& out, bool) { appendInteger(out, value); });
    }
    bool number_float(number_float_t value, const string_t& written) override {
        // An integer past 64 bits keeps its digits.
        const bool integer = written.find_first_of(".eE") == string_t::npos;
        // 18446744073709551616 arrives here as a float because it is one too large for 64 bits.
        // Having no point or exponent, it is copied as written; 2.5 or 1e2 is formatted from its
        // value.
        return scalar([&](Text& out, bool) { out += integer ? written : ZuvaNumbers::shortest(value); });
    }
    // A direct member becomes the bare cell text, while a string inside nested text is quoted
    // again so that the text stays valid JSON.
    bool string(string_t& value) override {
        return scalar([&value](Text& out, bool nested) {
            if (nested)
                out += ZuvaJSONWriter::quoted(value);
            else
                out += value;
        });
    }
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override { return startContainer('{'); }
    bool start_array(std::size_t) override { return startContainer('['); }
    bool end_object() override { return endContainer('}'); }
    bool end_array() override { return endContainer(']'); }

    bool key(string_t& name) override {
        Frame& frame = frames_.back();
        switch (frame.kind) {
            // A record's key goes straight to the table, which must have it before beginValue
            // opens the cell.
            case Kind::record: table_.key(name); break;
            case Kind::text:
                if (!frame.first) out().push_back(',');
                frame.first = false;
                out() += ZuvaJSONWriter::quoted(name);
                out().push_back(':');
                // Tells separateInText that the next value follows a colon. For {"a":1,"b":2} the
                // one comma is written with the key "b", none before 1 or 2.
                frame.afterKey = true;
                break;
            // Held until endMember pairs it with its finished text; a member that turns out to be
            // a candidate array never uses it.
            case Kind::topObject: fallbackKey_ = std::move(name); break;
            default: break;
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        if (mode_ == Mode::line) return false;
        // The parameter is the base class, so throwing it directly would lose the type. The casts
        // let callers catch parse_error and out_of_range, the latter for numbers such as 1e999.
        if (const auto* parseError = dynamic_cast<const json::parse_error*>(&error)) throw *parseError;
        if (const auto* outOfRange = dynamic_cast<const json::out_of_range*>(&error)) throw *outOfRange;
        throw json::parse_error::create(101, 0, error.what(), nullptr);
    }

private:
    // A container's role is fixed when it opens and decides what happens to its children. Whatever
    // opens inside text is text, and whatever opens inside skipped is skipped.
    enum class Kind { topArray, topObject, candidateArray, record, text, skipped };
    struct Frame {
        Kind kind;
        bool first = true;      // text: nothing written inside yet
        bool afterKey = false;  // text object: a key was written, its value comes next
    };

    // Valid only from a successful beginMember to the matching endMember; nested containers in
    // between go on writing to the same text.
    Text& out() { return *textOut_; }

    // Where a value's text goes when its parent is a record or the top-level object.
    bool beginMember(Kind parent) {
        if (parent == Kind::record) {
            table_.beginValue();
            textOut_ = &table_.text();
            return true;
        }
        // Once a candidate is chosen the other members are not part of the result, so their text
        // is not collected.
        if (parent == Kind::topObject && !candidateChosen_) {
            // endMember moved the previous text out, which leaves the string in an unspecified
            // state; clearing makes it usable again.
            fallbackText_.clear();
            textOut_ = &fallbackText_;
            return true;
        }
        return false;
    }
    void endMember(Kind parent) {
        if (parent == Kind::record)
            table_.endValue();
        else if (parent == Kind::topObject)
            fallback_.emplace_back(std::move(fallbackKey_), std::move(fallbackText_));
    }

    void separateInText() {
        Frame& frame = frames_.back();
        // A value after a key needs no comma, since key() wrote the one before the name. In an
        // array each element but the first writes its own.
        if (frame.afterKey)
            frame.afterKey = false;
        else if (!frame.first)
            out().push_back(',');
        frame.first = false;
    }

    // A non-object element stops the collection of the array that holds it.
    void rejectElement(Kind parent) {
        if (parent == Kind::topArray) {
            // One such element rejects the whole array: [{"a":1},2] ends with no records. The
            // parse still runs on, so a syntax error further along is found.
            collecting_ = false;
            table_.clear();
        } else if (parent == Kind::candidateArray && candidateOK_) {
            // Objects later in this array are skipped from here on, so the cleared table stays
            // empty until another candidate opens.
            candidateOK_ = false;
            table_.clear();
        }
    }

    template <typename Write>
    bool scalar(Write write) {
        if (frames_.empty()) {
            // Returning false stops the parser before any record has begun, so parseLines has
            // nothing to drop.
            if (mode_ == Mode::line) return false;
            throw json::parse_error::create(
                101, 1, "syntax error while parsing value - the top level must be an array or an object", nullptr);
        }
        const Kind parent = frames_.back().kind;
        if (parent == Kind::text) {
            separateInText();
            write(out(), true);
        } else if (beginMember(parent)) {
            write(out(), false);
            endMember(parent);
        } else {
            rejectElement(parent);
        }
        return true;
    }

    bool startContainer(char open) {
        const bool isObject = open == '{';
        if (frames_.empty()) {
            if (mode_ == Mode::line) {
                if (!isObject) return false;
                table_.beginRecord();
                recordBegun_ = true;
                frames_.push_back({Kind::record});
            } else {
                topObject_ = isObject;
                frames_.push_back({isObject ? Kind::topObject : Kind::topArray});
            }
            return true;
        }
        const Kind parent = frames_.back().kind;
        switch (parent) {
            case Kind::text:
                separateInText();
                out().push_back(open);
                frames_.push_back({Kind::text});
                return true;
            case Kind::record:
                // Opens the cell that endContainer closes with the outermost bracket:
                // {"a":{"b":[1,2]}} gives column a the text {"b":[1,2]}.
                beginMember(parent);
                out().push_back(open);
                frames_.push_back({Kind::text});
                return true;
            case Kind::topArray:
            case Kind::candidateArray:
                if (isObject && (parent == Kind::topArray ? collecting_ : candidateOK_)) {
                    table_.beginRecord();
                    frames_.push_back({Kind::record});
                } else {
                    // An object gets here only after the array was rejected, so only a nested
                    // array has to reject it. The skipped frame keeps opening and closing events
                    // paired.
                    if (!isObject) rejectElement(parent);
                    frames_.push_back({Kind::skipped});
                }
                return true;
            case Kind::topObject:
                // On the first pass an array member is never added to fallback_. If no candidate
                // is chosen, the record would lack that column, and this flag asks for the second
                // pass.
                if (!isObject) sawArrayMember_ = true;
                if (!isObject && arraysAsCandidates_) {
                    // The first array without a rejected element wins; later arrays are passed
                    // over even if they hold objects.
                    if (candidateChosen_) {
                        frames_.push_back({Kind::skipped});
                    } else {
                        table_.clear();
                        candidateOK_ = true;
                        frames_.push_back({Kind::candidateArray});
                    }
                    return true;
                }
                if (beginMember(parent)) {
                    out().push_back(open);
                    frames_.push_back({Kind::text});
                } else {
                    frames_.push_back({Kind::skipped});
                }
                return true;
            case Kind::skipped: frames_.push_back({Kind::skipped}); return true;
        }
        return true;
    }

    bool endContainer(char close) {
        const Kind kind = frames_.back().kind;
        frames_.pop_back();
        const Kind parent = frames_.empty() ? Kind::skipped : frames_.back().kind;
        switch (kind) {
            case Kind::text:
                out().push_back(close);
                // Inside another text container the member goes on; it is complete only when the
                // parent is the record or the top-level object.
                if (parent != Kind::text) endMember(parent);
                break;
            case Kind::record:
                if (mode_ == Mode::line)
                    recordEnded_ = true;  // committed once the whole line has parsed
                else
                    table_.commitRecord();
                break;
            case Kind::candidateArray:
                // Nothing rejects an empty array, so {"a":[]} chooses it and gives a table without
                // records.
                if (candidateOK_) candidateChosen_ = true;
                break;
            default: break;
        }
        return true;
    }

    JSONRecordTable& table_;
    Mode mode_;
    bool arraysAsCandidates_;
    std::vector<Frame> frames_;
    Text* textOut_ = nullptr;
    bool topObject_ = false;
    bool collecting_ = true;
    bool candidateOK_ = false;
    bool candidateChosen_ = false;
    bool sawArrayMember_ = false;
    bool recordBegun_ = false;
    bool recordEnded_ = false;
    std::string fallbackKey_;
    Text fallbackText_;
    // A list of pairs, not a map, so members keep their order in the file and a repeated name is
    // passed on each time.
    std::vector<std::pair<std::string, Text>> fallback_;
};

}  // namespace

SheetReadResult ReferenceJSONReader::parseDocument(std::string_view bytes) {
    JSONRecordTable table;
    table.reserveFor(bytes.size());
    {
        RecordCollector collector(table, RecordCollector::Mode::document, true);
        // The result is not checked because in document mode a failure leaves by exception.
        json::sax_parse(bytes.begin(), bytes.end(), &collector);
        if (!collector.needsSecondPass()) {
            collector.finishDocument();
            return table.finish();
        }
    }
    // A top-level object without an array of objects is its own record; read it again with its array
    // members written out as text.
    table.clear();
    // For {"a":1,"b":[1,2]} the first pass rejects b as a candidate and keeps only a. This pass
    // gives one record with 1 under a and [1,2] under b.
    RecordCollector collector(table, RecordCollector::Mode::document, false);
    json::sax_parse(bytes.begin(), bytes.end(), &collector);
    collector.finishDocument();
    return table.finish();
}

SheetReadResult ReferenceJSONReader::parseLines(std::string_view bytes) {
    // Declared out here because bytes may become a view of it and is read until the end.
    // parseDocument repairs nothing, so invalid UTF-8 makes it fail.
    std::string repaired;
    if (!ZuvaUnicode::isValidUTF8(bytes)) {
        repaired = ZuvaUnicode::repairedUTF8(bytes);
        bytes = repaired;
    }
    JSONRecordTable table;
    table.reserveFor(bytes.size());
    RecordCollector collector(table, RecordCollector::Mode::line, true);
    const char* const end = bytes.data() + bytes.size();
    const char* start = bytes.data();
    while (start < end) {
        const char* stop = start;
        while (stop < end && *stop != '\n' && *stop != '\r') ++stop;
        const std::string_view line =
            ZuvaUnicode::trimmedView(std::string_view(start, static_cast<std::size_t>(stop - start)));
        start = stop + 1;
        // A carriage return followed by a line feed is one line break, and either alone also ends
        // a line.
        if (stop < end && *stop == '\r' && start < end && *start == '\n') ++start;
        if (line.empty()) continue;
        collector.startLine();
        const bool parsed = json::sax_parse(line.begin(), line.end(), &collector);
        // Both conditions are needed: in {"a":1} x the object has ended before the parser meets
        // the stray x, and the record has to be dropped, not committed.
        if (parsed && collector.recordEnded())
            table.commitRecord();
        else if (collector.recordBegun())
            table.dropRecord();
    }
    return table.finish();
}

}  // namespace zuva::test
