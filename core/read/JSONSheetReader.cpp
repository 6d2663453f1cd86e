#include "core/read/JSONSheetReader.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/read/JSONArrayCuts.h"
#include "core/read/JSONRecordTable.h"
#include "core/read/JSONScanner.h"
#include "core/read/MappedFile.h"
#include "core/read/ReadParts.h"
#include "core/read/SheetCellBudget.h"
#include "core/read/SheetReaderError.h"
#include "kit/platform/ZuvaJSONWriter.h"
#include "kit/platform/ZuvaParallel.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

namespace {

using json = nlohmann::json;

using Text = SparseSheetCells::Text;

// Walks the parser's events and keeps the records. Containers below a record's members are written back as
// compact JSON text.
class RecordCollector {
public:
    enum class Mode { document, line };

    RecordCollector(JSONRecordTable& table, Mode mode, bool arraysAsCandidates)
        : table_(table), mode_(mode), arraysAsCandidates_(arraysAsCandidates) {}

    // Document mode, after the parse: the records, or the top-level object as the one record.
    bool needsSecondPass() const { return topObject_ && !candidateChosen_ && sawArrayMember_ && arraysAsCandidates_; }
    void finishDocument() {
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
        frames_.clear();
        recordBegun_ = recordEnded_ = false;
    }
    bool recordBegun() const { return recordBegun_; }
    // Document mode: whether no element of the top-level array stopped the collection.
    bool keptEveryElement() const { return collecting_; }
    bool recordEnded() const { return recordEnded_; }

    bool null() {
        return scalar([](Text& out, bool nested) {
            if (nested) out += "null";
        });
    }
    bool boolean(bool value) {
        return scalar([value](Text& out, bool) { out += value ? "true" : "false"; });
    }
    bool number(std::string_view text) {
        return scalar([text](Text& out, bool) { out += text; });
    }
    bool string(std::string_view value) {
        return scalar([value](Text& out, bool nested) {
            if (nested)
                out += ZuvaJSONWriter::quoted(value);
            else
                out += value;
        });
    }

    bool startObject() { return startContainer('{'); }
    bool startArray() { return startContainer('['); }
    bool endObject() { return endContainer('}'); }
    bool endArray() { return endContainer(']'); }

    bool key(std::string_view name) {
        Frame& frame = frames_.back();
        switch (frame.kind) {
            case Kind::record: table_.key(name); break;
            case Kind::text:
                if (!frame.first) out().push_back(',');
                frame.first = false;
                out() += ZuvaJSONWriter::quoted(name);
                out().push_back(':');
                frame.afterKey = true;
                break;
            case Kind::topObject: fallbackKey_ = name; break;
            default: break;
        }
        return true;
    }

private:
    enum class Kind { topArray, topObject, candidateArray, record, text, skipped };
    struct Frame {
        Kind kind;
        bool first = true;      // text: nothing written inside yet
        bool afterKey = false;  // text object: a key was written, its value comes next
    };

    Text& out() { return *textOut_; }

    // Where a value's text goes when its parent is a record or the top-level object; false for a value not kept.
    bool beginMember(Kind parent) {
        if (parent == Kind::record) {
            if (!table_.laysOutValue()) return false;
            table_.beginValue();
            textOut_ = &table_.text();
            return true;
        }
        if (parent == Kind::topObject && !candidateChosen_) {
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
        if (frame.afterKey)
            frame.afterKey = false;
        else if (!frame.first)
            out().push_back(',');
        frame.first = false;
    }

    // A non-object element stops the collection of the array that holds it; a record's value not kept is let be.
    void rejectElement(Kind parent) {
        if (parent == Kind::topArray) {
            collecting_ = false;
            table_.clear();
        } else if (parent == Kind::candidateArray && candidateOK_) {
            candidateOK_ = false;
            table_.clear();
        }
    }

    template <typename Write>
    bool scalar(Write write) {
        if (frames_.empty()) {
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
                if (beginMember(parent)) {
                    out().push_back(open);
                    frames_.push_back({Kind::text});
                } else {
                    frames_.push_back({Kind::skipped});
                }
                return true;
            case Kind::topArray:
            case Kind::candidateArray:
                if (isObject && (parent == Kind::topArray ? collecting_ : candidateOK_)) {
                    table_.beginRecord();
                    frames_.push_back({Kind::record});
                } else {
                    if (!isObject) rejectElement(parent);
                    frames_.push_back({Kind::skipped});
                }
                return true;
            case Kind::topObject:
                if (!isObject) sawArrayMember_ = true;
                if (!isObject && arraysAsCandidates_) {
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
                if (parent != Kind::text) endMember(parent);
                break;
            case Kind::record:
                if (mode_ == Mode::line)
                    recordEnded_ = true;  // committed once the whole line has parsed
                else
                    table_.commitRecord();
                break;
            case Kind::candidateArray:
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
    std::vector<std::pair<std::string, Text>> fallback_;
};

// A document that is not JSON fails as nlohmann's parser fails: a parse_error, or out_of_range for a
// number beyond the double range.
void scanDocument(std::string_view bytes, RecordCollector& collector) {
    JSONScanner<RecordCollector> scanner(collector);
    if (scanner.scan(bytes)) return;
    if (scanner.failure() == JSONScanFailure::numberOutOfRange)
        throw json::out_of_range::create(406, scanner.message(), nullptr);
    throw json::parse_error::create(101, scanner.position() + 1, scanner.message(), nullptr);
}

}  // namespace

namespace {

SheetReadResult documentInOnePass(std::string_view bytes) {
    JSONRecordTable table;
    table.reserveFor(bytes.size());
    {
        RecordCollector collector(table, RecordCollector::Mode::document, true);
        scanDocument(bytes, collector);
        if (!collector.needsSecondPass()) {
            collector.finishDocument();
            return table.finish();
        }
    }
    // A top-level object without an array of objects is its own record; read it again with its array
    // members written out as text.
    table.clear();
    RecordCollector collector(table, RecordCollector::Mode::document, false);
    scanDocument(bytes, collector);
    collector.finishDocument();
    return table.finish();
}

}  // namespace

namespace {

// Where the line that starts at `p` ends: at the first LF or CR.
const char* lineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n'), carriageReturn = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed), _mm_cmpeq_epi8(bytes, carriageReturn)));
        if (mask) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p != end && *p != '\n' && *p != '\r') ++p;
    return p;
}

// The lines of `bytes` into `table`. `bytes` lies at `offset` in the mapped file `releasable`, or null; the pages of
// the lines read are let go every `releaseStep` bytes, so the file and its cells are not both held whole.
void readLinesInto(JSONRecordTable& table, std::string_view bytes, MappedFile* releasable, std::size_t offset,
                   std::size_t releaseStep, const SheetReadProgress* progress) {
    RecordCollector collector(table, RecordCollector::Mode::line, true);
    JSONScanner<RecordCollector> scanner(collector);
    std::string repaired;
    const char* const end = bytes.data() + bytes.size();
    const char* start = bytes.data();
    const char* checked = start;
    std::size_t released = offset;
    while (start < end) {
        const char* stop = lineEnd(start, end);
        const std::string_view line =
            ZuvaUnicode::trimmedView(std::string_view(start, static_cast<std::size_t>(stop - start)));
        start = stop + 1;
        if (stop < end && *stop == '\r' && start < end && *start == '\n') ++start;
        if (!line.empty()) {
            collector.startLine();
            bool parsed = scanner.scan(line);
            // The scanner checks every byte a record it reads holds, so only a line it refused can hold bytes
            // that are not UTF-8: that line is read again with them replaced by U+FFFD. (Neither a line break
            // nor white space at a line's ends can be part of such bytes.)
            if (!parsed && !ZuvaUnicode::isValidUTF8(line)) {
                if (collector.recordBegun()) table.dropRecord();
                repaired = ZuvaUnicode::repairedUTF8(line);
                collector.startLine();
                parsed = scanner.scan(repaired);
            }
            if (parsed && collector.recordEnded())
                table.commitRecord();
            else if (collector.recordBegun())
                table.dropRecord();
        }
        if (static_cast<std::size_t>(start - checked) >= releaseStep) {
            if (progress) progress->stopIfCancelled();
            checked = start;
            if (releasable)
                released = releasable->release(released, offset + static_cast<std::size_t>(start - bytes.data()));
        }
    }
}

// How much of the mapped file one pass holds before giving pages back; parts side by side hold less each.
constexpr std::size_t onePassStep = std::size_t{8} << 20;
constexpr std::size_t partsStep = std::size_t{2} << 20;

SheetReadResult linesInOnePass(std::string_view bytes, MappedFile* releasable, const SheetReadProgress* progress) {
    JSONRecordTable table;
    table.reserveFor(bytes.size());
    readLinesInto(table, bytes, releasable, 0, onePassStep, progress);
    return table.finish();
}

// Where a part that reaches `nominal` ends: after the first line break from there on (a CR LF pair whole), where
// one pass starts a line too; the size when there is none.
std::size_t lineCutFrom(std::string_view bytes, std::size_t nominal) {
    if (nominal >= bytes.size()) return bytes.size();
    const char* const end = bytes.data() + bytes.size();
    const char* stop = lineEnd(bytes.data() + nominal, end);
    if (stop == end) return bytes.size();
    std::size_t cut = static_cast<std::size_t>(stop - bytes.data()) + 1;
    if (*stop == '\r' && cut < bytes.size() && bytes[cut] == '\n') ++cut;
    return cut;
}

// Where the lines from `from` on can be cut into parts of about `partBytes` (at least 1). The first offset is
// `from`, the last the size.
std::vector<std::size_t> lineCuts(std::string_view bytes, std::size_t from, std::size_t partBytes) {
    std::vector<std::size_t> cuts{from};
    for (std::size_t cut = lineCutFrom(bytes, from + partBytes); cut < bytes.size();
         cut = lineCutFrom(bytes, cut + partBytes))
        cuts.push_back(cut);
    cuts.push_back(bytes.size());
    return cuts;
}

// The records of parts read one after another, as one read gives them: the columns in order of first appearance
// across the parts (a key new to a part but seen in an earlier one keeps its earlier place, and the keys new
// to the whole keep the order their part gave them), the rows of parts whose columns are not those laid out
// again under them. Throws SheetReaderError::tooLarge as one read would.
SheetReadResult joinedParts(std::vector<SheetReadResult> parts) {
    std::vector<std::string> columns;
    std::unordered_map<std::string, std::uint32_t> columnIndex;
    std::vector<std::vector<std::uint32_t>> places(parts.size());
    std::uint64_t rowCount = 0;
    for (std::size_t part = 0; part < parts.size(); ++part) {
        for (const std::string& name : parts[part].headers) {
            const auto [found, added] = columnIndex.try_emplace(name, static_cast<std::uint32_t>(columns.size()));
            if (added) columns.push_back(name);
            places[part].push_back(found->second);
        }
        rowCount += parts[part].rows.rowCount();
    }
    SheetReadResult result;
    if (rowCount == 0 || columns.empty()) return result;
    SheetCellBudget::check(rowCount, columns.size());
    const auto laidOutAlready = [&](std::size_t part) {
        if (places[part].size() != columns.size()) return false;
        for (std::uint32_t column = 0; column < places[part].size(); ++column)
            if (places[part][column] != column) return false;
        return true;
    };
    ZuvaParallel::forRanges(parts.size(), 1, [&](std::size_t, std::size_t first, std::size_t last) {
        std::vector<std::string_view> cells(columns.size());
        for (std::size_t part = first; part < last; ++part) {
            if (parts[part].rows.empty() || laidOutAlready(part)) continue;
            SheetRowsBuilder builder(columns.size(), SheetRowsBuilder::Slabs::onDemand);
            parts[part].rows.forEachRow([&](std::size_t, const SheetRowView& row) {
                std::fill(cells.begin(), cells.end(), std::string_view());
                for (std::size_t column = 0; column < row.size(); ++column) cells[places[part][column]] = row[column];
                builder.appendRow(cells);
                return true;
            });
            parts[part].rows = builder.finish();
        }
    });
    result.rows = SheetRows(columns.size());
    for (SheetReadResult& part : parts)
        if (!part.rows.empty()) {
            result.rows.append(part.rows);
            part.rows = SheetRows();
        }
    result.headers = std::move(columns);
    return result;
}

SheetReadResult linesInParts(std::string_view bytes, std::size_t partBytes, MappedFile* releasable,
                             const SheetReadProgress* progress) {
    partBytes = ReadParts::partBytesFor(bytes.size(), partBytes);
    const std::vector<std::size_t> cuts =
        bytes.size() > partBytes ? lineCuts(bytes, 0, partBytes) : std::vector<std::size_t>{0, bytes.size()};
    if (cuts.size() <= 2) return linesInOnePass(bytes, releasable, progress);
    std::vector<SheetReadResult> parts(cuts.size() - 1);
    try {
        ZuvaParallel::forRanges(parts.size(), 1, [&](std::size_t, std::size_t first, std::size_t last) {
            for (std::size_t part = first; part < last; ++part) {
                const std::string_view span = bytes.substr(cuts[part], cuts[part + 1] - cuts[part]);
                JSONRecordTable table(SheetRowsBuilder::Slabs::onDemand);
                table.reserveFor(span.size());
                readLinesInto(table, span, releasable, cuts[part], partsStep, progress);
                parts[part] = table.finish(true);
            }
        });
        return joinedParts(std::move(parts));
    } catch (const SheetReaderError&) {
        // Only a sheet over the cell budget fails, a part's with its own size: one pass names the whole one's.
        parts.clear();
        return linesInOnePass(bytes, releasable, progress);
    }
}

// Whether the text's top level is an array (after a byte order mark and white space).
bool startsArray(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && bytes[first] == '[';
}

// Stops a scan just after the '[' of the first member of a top-level object that holds an array.
struct FirstArrayMember {
    int depth = 0;
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number(std::string_view) { return true; }
    bool string(std::string_view) { return true; }
    bool key(std::string_view) { return true; }
    bool startObject() { return ++depth, true; }
    bool startArray() { return depth != 1 && (++depth, true); }
    bool endObject() { return --depth, true; }
    bool endArray() { return --depth, true; }
};

// Where the records of a document whose top level is an object lie when the first of its members that holds an
// array is also its last: that array, from its '[' to its ']' (one pass takes its elements as the records when
// each is an object). None for any other text. The '[' is found by reading the members before it; the ']' is taken
// to be the last one, before the closing '}', which a document whose first array is not its last member proves
// wrong: read as the elements of a top-level array, its text then fails.
std::optional<std::pair<std::size_t, std::size_t>> objectRecordsArray(std::string_view bytes) {
    const std::size_t last = bytes.find_last_not_of(" \t\r\n");
    if (last == std::string_view::npos || bytes[last] != '}') return std::nullopt;
    const std::size_t close = bytes.find_last_not_of(" \t\r\n", last - 1);
    if (close == std::string_view::npos || bytes[close] != ']') return std::nullopt;
    FirstArrayMember finder;
    JSONScanner<FirstArrayMember> scanner(finder);
    if (scanner.scan(bytes.substr(0, close)) || scanner.failure() != JSONScanFailure::stopped) return std::nullopt;
    const std::size_t open = scanner.position() - 1;
    return std::pair{open, close + 1};
}

// The array of records a document's parts are read from: the whole text when its top level is an array, else
// objectRecordsArray(). Offsets into the text.
std::optional<std::pair<std::size_t, std::size_t>> recordsArray(std::string_view bytes) {
    if (startsArray(bytes)) return std::pair{std::size_t{0}, bytes.size()};
    std::string_view text = bytes;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || text[first] != '{') return std::nullopt;
    return objectRecordsArray(bytes);
}

// A document whose records lie in an array (recordsArray()), that array in parts cut between its elements
// (JSONArrayCuts) and read side by side, the pages of the parts read let go; any other document, or one a part
// fails on, in one pass, which gives the failure one read gives.
SheetReadResult documentInParts(std::string_view bytes, std::size_t partBytes, MappedFile* releasable,
                                const SheetReadProgress* progress) {
    // Parts of a few megabytes, so that the file's pages go as the parts are read; the parts of one thread go
    // into one table, as one pass over them would.
    partBytes = partBytes == 0 ? std::min(ReadParts::partBytesFor(bytes.size(), 0), partsStep) : partBytes;
    if (bytes.size() <= partBytes) return documentInOnePass(bytes);
    const auto records = recordsArray(bytes);
    if (!records) return documentInOnePass(bytes);
    const std::size_t offset = records->first;
    const std::string_view array = bytes.substr(offset, records->second - offset);
    const std::vector<std::size_t> cuts = JSONArrayCuts::find(array, partBytes);
    if (cuts.size() <= 2) return documentInOnePass(bytes);
    std::vector<SheetReadResult> parts(ZuvaParallel::threadCount());
    std::atomic<bool> failed{false}, rejected{false};
    try {
        const std::size_t partCount = cuts.size() - 1;
        const std::size_t used =
            ZuvaParallel::forRanges(partCount, 1, [&](std::size_t run, std::size_t first, std::size_t last) {
                JSONRecordTable table(SheetRowsBuilder::Slabs::onDemand);
                table.reserveFor(cuts[last] - cuts[first]);
                for (std::size_t part = first; part < last; ++part) {
                    if (progress) progress->stopIfCancelled();
                    if (failed.load(std::memory_order_relaxed)) return;
                    RecordCollector collector(table, RecordCollector::Mode::document, true);
                    JSONScanner<RecordCollector> scanner(collector);
                    if (!scanner.scanArrayPart(array.substr(cuts[part], cuts[part + 1] - cuts[part]), part == 0,
                                               part + 1 == partCount)) {
                        failed.store(true, std::memory_order_relaxed);
                        return;
                    }
                    if (!collector.keptEveryElement()) rejected.store(true, std::memory_order_relaxed);
                    if (releasable) releasable->release(offset + cuts[part], offset + cuts[part + 1]);
                }
                parts[run] = table.finish(true);
            });
        parts.resize(used);
        // An element that is not an object leaves a top-level array no records; an object's later members
        // decide (one pass).
        if (!failed && !(rejected && offset != 0)) return rejected ? SheetReadResult() : joinedParts(std::move(parts));
    } catch (const SheetReaderError&) {
        // Over the cell budget: one pass names the whole sheet's size.
    }
    parts.clear();
    return documentInOnePass(bytes);
}

// Records handed over rather than kept come in parts of these sizes; the head, read before the parts, grows
// from the first size until it holds the records wanted.
constexpr std::size_t handedLinesBytes = std::size_t{4} << 20;
constexpr std::size_t handedElementsBytes = std::size_t{1} << 20;
constexpr std::size_t headBytes = std::size_t{256} << 10;

// Thrown by a part whose records are not those one pass reads (a part of a document that is not JSON).
struct ForgetHandedOver {};

// The columns one pass gives: the head's, then the keys each later part brought, in part order, each once.
std::vector<std::string> settledColumns(std::vector<std::string> columns,
                                        const std::vector<std::vector<std::string>>& laterKeys) {
    std::unordered_set<std::string> known(columns.begin(), columns.end());
    for (const auto& keys : laterKeys)
        for (const std::string& key : keys)
            if (known.insert(key).second) columns.push_back(key);
    return columns;
}

// The head, read by readHead (which fills the table, false for text to be read whole), goes to begin(), its rows as
// part 0; then the rest is cut by cutRest (which gives how many parts it makes) and the parts read by
// readPart(columns, kept, part), numbered from 0 after the head, go to take() as parts 1, 2, …. A part's keys
// beyond the head's are noted as it is read; once take() has enough, the parts not yet read are read for them
// alone. Where settle() refuses the columns they make, every record is handed over again under them all.
bool handOverRecords(const std::function<bool(JSONRecordTable& head)>& readHead,
                     const std::function<std::size_t()>& cutRest,
                     const std::function<SheetReadResult(const std::vector<std::string>& columns,
                                                         const std::vector<char>& kept, std::size_t part)>& readPart,
                     const JSONSheetReader::HeadTaker& begin, const JSONSheetReader::PartTaker& take,
                     const JSONSheetReader::Settler& settle) {
    JSONRecordTable headTable(SheetRowsBuilder::Slabs::onDemand);
    if (!readHead(headTable)) return false;
    SheetReadResult head = headTable.finish();
    if (head.headers.empty()) return false;
    std::optional<std::vector<char>> kept = begin(head);
    if (!kept) return false;
    const std::size_t width = head.headers.size();
    kept->resize(width, 1);
    const std::size_t count = cutRest();
    std::vector<std::vector<std::string>> laterKeys(count);
    std::vector<char> keysNoted(count, 0);
    const auto read = [&](const std::vector<char>& keptNow, std::size_t part) {
        SheetReadResult result = readPart(head.headers, keptNow, part);
        if (result.headers.size() > width)
            laterKeys[part].assign(std::make_move_iterator(result.headers.begin() + static_cast<std::ptrdiff_t>(width)),
                                   std::make_move_iterator(result.headers.end()));
        keysNoted[part] = 1;
        return std::move(result.rows);
    };
    try {
        try {
            take(0, head.rows);
            ReadParts::handOver(
                count, 1, [&](std::size_t part) { return read(*kept, part); }, take);
        } catch (const ReadParts::RowsEnough&) {
            // A later key may still add a column to the answer, or refuse it, and a later part fail the document.
            std::vector<std::size_t> unread;
            for (std::size_t part = 0; part < count; ++part)
                if (!keysNoted[part]) unread.push_back(part);
            const std::vector<char> none(width, 0);
            ReadParts::handOver(
                unread.size(), 0, [&](std::size_t i) { return read(none, unread[i]); },
                [](std::size_t, const SheetRows&) {});
        }
    } catch (const ForgetHandedOver&) {
        return false;
    }
    const std::vector<std::string> columns = settledColumns(head.headers, laterKeys);
    if (columns.size() == width || settle(columns)) return true;

    // Every record again, under every column: the head's rows laid out under them all, the parts read so.
    std::vector<SheetReadResult> widening(2);
    widening[0].headers = columns;
    widening[1] = std::move(head);
    head = joinedParts(std::move(widening));
    kept = begin(head);
    if (!kept) return false;
    kept->resize(columns.size(), 1);
    try {
        take(0, head.rows);
        ReadParts::handOver(
            count, 1, [&](std::size_t part) { return readPart(columns, *kept, part).rows; }, take);
    } catch (const ReadParts::RowsEnough&) {
        // Every key is known already.
    } catch (const ForgetHandedOver&) {
        return false;  // every part was read as JSON once: not met
    }
    return true;
}

}  // namespace

bool JSONSheetReader::handLinesOver(std::string_view bytes, MappedFile* releasable, std::size_t firstRows,
                                    std::size_t partBytes, const HeadTaker& begin, const PartTaker& take,
                                    const Settler& settle) {
    std::size_t headEnd = 0;
    const auto readHead = [&](JSONRecordTable& head) {
        // Lines read alike in any parts: the head grows a stretch at a time.
        for (std::size_t step = partBytes != 0 ? partBytes : headBytes;
             headEnd < bytes.size() && head.recordCount() < firstRows; step *= 2) {
            const std::size_t end = lineCutFrom(bytes, headEnd + step);
            readLinesInto(head, bytes.substr(headEnd, end - headEnd), releasable, headEnd, partsStep, nullptr);
            headEnd = end;
        }
        return true;
    };
    std::vector<std::size_t> cuts;
    const auto cutRest = [&]() -> std::size_t {
        if (headEnd == bytes.size()) return 0;
        cuts = lineCuts(bytes, headEnd, partBytes != 0 ? partBytes : handedLinesBytes);
        return cuts.size() - 1;
    };
    const auto readPart = [&](const std::vector<std::string>& columns, const std::vector<char>& kept,
                              std::size_t part) {
        if (releasable) releasable->prefetch(cuts[part], cuts[part + 1]);
        JSONRecordTable table(columns, kept);
        readLinesInto(table, bytes.substr(cuts[part], cuts[part + 1] - cuts[part]), releasable, cuts[part], partsStep,
                      nullptr);
        return table.finish(true);
    };
    return handOverRecords(readHead, cutRest, readPart, begin, take, settle);
}

bool JSONSheetReader::handDocumentOver(std::string_view bytes, MappedFile* releasable, std::size_t firstRows,
                                       std::size_t partBytes, const HeadTaker& begin, const PartTaker& take,
                                       const Settler& settle) {
    const auto records = recordsArray(bytes);
    if (!records) return false;
    const std::size_t offset = records->first;
    bytes = bytes.substr(offset, records->second - offset);
    // Whether the elements in [from, to) of the array read into the table as one pass reads them: JSON, each an
    // object.
    const auto readInto = [&](JSONRecordTable& table, std::size_t from, std::size_t to) {
        RecordCollector collector(table, RecordCollector::Mode::document, true);
        JSONScanner<RecordCollector> scanner(collector);
        const bool read = scanner.scanArrayPart(bytes.substr(from, to - from), from == 0, to == bytes.size()) &&
                          collector.keptEveryElement();
        if (releasable) releasable->release(offset + from, offset + to);
        return read;
    };
    // The first cut `nominal` bytes or more after `from` (a cut, or 0), or the size; looked for in a stretch that
    // grows until it holds one, so that the text is not searched whole before begin() has answered.
    const auto cutAfter = [&](std::size_t from, std::size_t nominal) {
        for (std::size_t window = 2 * nominal;; window *= 2) {
            const std::size_t end = std::min(bytes.size(), from + window);
            const std::vector<std::size_t> cuts = JSONArrayCuts::find(bytes.substr(0, end), nominal, from);
            if (cuts.size() > 2) return cuts[1];
            if (end == bytes.size()) return bytes.size();
        }
    };
    std::size_t headEnd = 0;
    const auto readHead = [&](JSONRecordTable& head) {
        for (std::size_t step = partBytes != 0 ? partBytes : headBytes;
             headEnd < bytes.size() && head.recordCount() < firstRows; step *= 2) {
            const std::size_t end = cutAfter(headEnd, step);
            if (!readInto(head, headEnd, end)) return false;
            headEnd = end;
        }
        return true;
    };
    std::vector<std::size_t> cuts;
    const auto cutRest = [&]() -> std::size_t {
        if (headEnd == bytes.size()) return 0;
        cuts = JSONArrayCuts::find(bytes, partBytes != 0 ? partBytes : handedElementsBytes, headEnd);
        return cuts.size() - 1;
    };
    const auto readPart = [&](const std::vector<std::string>& columns, const std::vector<char>& kept,
                              std::size_t part) {
        JSONRecordTable table(columns, kept);
        if (!readInto(table, cuts[part], cuts[part + 1])) throw ForgetHandedOver();
        return table.finish(true);
    };
    return handOverRecords(readHead, cutRest, readPart, begin, take, settle);
}

SheetReadResult JSONSheetReader::parseDocument(std::string_view bytes) {
    return documentInParts(bytes, 0, nullptr, nullptr);
}

SheetReadResult JSONSheetReader::parseDocumentInParts(std::string_view bytes, std::size_t partBytes) {
    return documentInParts(bytes, partBytes, nullptr, nullptr);
}

SheetReadResult JSONSheetReader::parseLines(std::string_view bytes) {
    return linesInParts(bytes, 0, nullptr, nullptr);
}

SheetReadResult JSONSheetReader::parseLinesInParts(std::string_view bytes, std::size_t partBytes) {
    return linesInParts(bytes, partBytes, nullptr, nullptr);
}

namespace {

SheetReadResult requireRecords(SheetReadResult result) {
    if (result.headers.empty()) throw SheetReaderError::emptyFile();
    return result;
}

}  // namespace

// The file's pages come as the reading first reaches them: bringing them all in as the file is mapped holds the
// process's memory map for as long (some 50 ms a gigabyte), and every other thread that maps memory meanwhile, the
// GUI's, waits.
SheetReadResult JSONSheetReader::readDocument(const std::filesystem::path& path, const SheetReadProgress* progress) {
    MappedFile file(path, MappedFile::Pages::asRead);
    return file.reading(path, [&] {
        if (progress) progress->stopIfCancelled();
        SheetReadResult result = documentInParts(file.bytes(), 0, &file, progress);
        if (progress) progress->stopIfCancelled();
        return requireRecords(std::move(result));
    });
}

SheetReadResult JSONSheetReader::readLines(const std::filesystem::path& path, const SheetReadProgress* progress) {
    MappedFile file(path, MappedFile::Pages::asRead);
    return file.reading(path, [&] {
        if (progress) progress->stopIfCancelled();
        return requireRecords(linesInParts(file.bytes(), 0, &file, progress));
    });
}

}  // namespace zuva
