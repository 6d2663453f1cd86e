#include "core/read/DelimitedRowsReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/read/DelimitedParser.h"
#include "core/read/DelimitedRecordCuts.h"
#include "core/read/DelimitedRecords.h"
#include "core/read/MappedFile.h"
#include "core/read/ReadParts.h"
#include "core/read/SheetCellBudget.h"
#include "core/read/SheetReadProgress.h"
#include "core/read/SheetReaderError.h"
#include "kit/platform/ZuvaParallel.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

constexpr std::size_t widthScanRecords = 200;

// What one pass keeps of the mapped file behind it before giving pages back; passes side by side keep less each.
constexpr std::size_t onePassStep = std::size_t{8} << 20;
constexpr std::size_t partsStep = std::size_t{2} << 20;
// The parts of a text handed over rather than kept: small enough that the parts in flight on every thread hold
// little, large enough that a part costs little more than its bytes.
constexpr std::size_t handedPartBytes = std::size_t{4} << 20;
// How many parts for each thread the text is cut into at a time.
constexpr std::size_t partsPerWindow = 4;

// One reader's way through a stretch of the text from `start` on: what has been copied is checked for NUL, then
// its mapped pages may go, and the bytes checked count towards the read's progress, every `step` bytes.
class TextProgress {
public:
    TextProgress(std::string_view text, MappedFile* releasable, const std::string& fileName, std::size_t start,
                 std::size_t step, SheetReadProgress* shown)
        : text_(text), releasable_(releasable), fileName_(fileName), shown_(shown), step_(step), checked_(start),
          released_(start) {}

    // Everything before `end` has been copied.
    void reached(std::size_t end) {
        if (end - checked_ >= step_) passed(end);
    }
    void passed(std::size_t end) {
        if (shown_) shown_->stopIfCancelled();
        end = std::min(end, text_.size());
        if (end > checked_ && std::memchr(text_.data() + checked_, '\0', end - checked_))
            throw SheetReaderError::notTextTable(fileName_);
        if (shown_ && end > checked_) shown_->advance(end - checked_);
        checked_ = std::max(checked_, end);
        if (releasable_) released_ = releasable_->release(released_, checked_);
    }

private:
    std::string_view text_;
    MappedFile* releasable_;
    const std::string& fileName_;
    SheetReadProgress* shown_;
    std::size_t step_;
    std::size_t checked_;
    std::size_t released_;
};

// Line breaks in the text (LF, CR, and CR LF counted once), counted side by side.
std::uint64_t lineBreaks(std::string_view text) {
    std::vector<std::uint64_t> counts(ZuvaParallel::threadCount());
    ZuvaParallel::forRanges(
        text.size(), std::size_t{1} << 20, [&](std::size_t part, std::size_t begin, std::size_t end) {
            std::uint64_t count = 0;
            for (std::size_t i = begin; i < end; ++i)
                if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++count;
            counts[part] = count;
        });
    std::uint64_t total = 0;
    for (const std::uint64_t count : counts) total += count;
    return total;
}

// Records go to a small side list until the first 200 have fixed the column count, then straight into rows.
// With `stopAfterHead`, the parse stops there, for the rest to be read in parts.
class RowCollector {
public:
    RowCollector(std::string_view text, MappedFile* releasable, const std::string& fileName, bool stopAfterHead,
                 SheetReadProgress* shown)
        : text_(text), progress_(text, releasable, fileName, 0, onePassStep, shown), stopAfterHead_(stopAfterHead) {}

    void field(std::string_view text) {
        if (builder_)
            builder_->appendCell(text);
        else
            head_.appendField(text);
    }

    bool endRecord(std::size_t next) {
        bool goOn = true;
        if (builder_) {
            builder_->endRow();
        } else {
            head_.endRecord();
            if (head_.size() == widthScanRecords) {
                // A parse that stops here leaves the check of the cell budget, and the first rows, to the caller,
                // which counts the line breaks as it cuts the rest into parts.
                if (stopAfterHead_) {
                    fixWidth();
                    stopped_ = true;
                } else {
                    startRows(next);
                }
                goOn = !stopAfterHead_;
            }
        }
        progress_.reached(next);
        return goOn;
    }

    // Short records are padded to the width of the first ones, so a wide first line over many short ones would lay
    // out far more cells than the file holds. No record is shorter than its line break: refuses the read, before
    // any row is laid out, when the records after `next`, as many as `lineBreaksAfter` + 1 at most, could make too
    // many rows for the cell budget; `lineBreaksAfter` counts them only when they could.
    template <typename Count>
    void checkCellBudget(std::size_t next, Count lineBreaksAfter) const {
        const std::uint64_t restBytes = text_.size() - std::min(next, text_.size());
        const std::uint64_t headRows = head_.size();
        if (columnCount_ == 0 || (headRows + restBytes) <= SheetCellBudget::maximumCells() / columnCount_) return;
        // The last record may end without a line break.
        SheetCellBudget::check(headRows + lineBreaksAfter() + 1, columnCount_);
    }

    bool empty() const { return head_.empty(); }
    std::size_t columnCount() const { return columnCount_; }
    std::vector<std::string> header() const {
        const std::vector<std::string_view> fields = head_.record(0);
        return {fields.begin(), fields.end()};
    }
    // Whether the parse stopped after the first records, which are not rows yet.
    bool stoppedAfterHead() const { return stopped_; }
    // The rows of the first records, once the text up to `end` (where the parse stopped) is checked.
    SheetRowsBuilder takeHeadRows(std::size_t end) {
        progress_.passed(end);
        layOutHead();
        return std::move(*builder_);
    }

    SheetRows finish() {
        progress_.passed(text_.size());
        if (!builder_) startRows(text_.size());
        return builder_->finish();
    }

private:
    void fixWidth() { columnCount_ = head_.maxFieldCount(0, widthScanRecords); }

    // `next` is where the text after the first records starts.
    void startRows(std::size_t next) {
        fixWidth();
        checkCellBudget(next, [&] { return lineBreaks(text_.substr(std::min(next, text_.size()))); });
        layOutHead();
    }

    void layOutHead() {
        builder_.emplace(columnCount_,
                         stopAfterHead_ ? SheetRowsBuilder::Slabs::onDemand : SheetRowsBuilder::Slabs::preparedAhead);
        for (std::size_t r = 1; r < head_.size(); ++r) {
            for (std::size_t i = 0; i < head_.fieldCount(r); ++i) builder_->appendCell(head_.field(r, i));
            builder_->endRow();
        }
    }

    std::string_view text_;
    TextProgress progress_;
    bool stopAfterHead_;
    DelimitedRecords head_;
    std::optional<SheetRowsBuilder> builder_;
    std::size_t columnCount_ = 0;
    bool stopped_ = false;
};

// Takes the records of one part, which starts at `offset` in the text, into the rows of its thread.
struct PartSink {
    SheetRowsBuilder& builder;
    TextProgress& progress;
    std::size_t offset;

    void field(std::string_view text) { builder.appendCell(text); }
    void endRecord(std::size_t next) {
        builder.endRow();
        progress.reached(offset + next);
    }
};

// The records from `from` on, split at `cuts`, parsed one run of parts per thread; the first run goes on from
// the head's rows.
SheetRows readParts(std::string_view text, char delimiter, MappedFile* releasable, const std::string& fileName,
                    const std::vector<std::size_t>& cuts, SheetRowsBuilder headRows, SheetReadProgress* shown) {
    const std::size_t columnCount = headRows.columnCount();
    std::vector<SheetRows> runs(ZuvaParallel::threadCount());
    const std::size_t used =
        ZuvaParallel::forRanges(cuts.size() - 1, 1, [&](std::size_t run, std::size_t first, std::size_t last) {
            SheetRowsBuilder builder =
                run == 0 ? std::move(headRows) : SheetRowsBuilder(columnCount, SheetRowsBuilder::Slabs::onDemand);
            TextProgress progress(text, releasable, fileName, cuts[first], partsStep, shown);
            for (std::size_t part = first; part < last; ++part) {
                PartSink sink{builder, progress, cuts[part]};
                DelimitedParser(text.substr(cuts[part], cuts[part + 1] - cuts[part]), delimiter).parse(sink);
            }
            progress.passed(cuts[last]);
            runs[run] = builder.finish();
        });
    SheetRows rows = std::move(runs[0]);
    for (std::size_t run = 1; run < used; ++run) rows.append(runs[run]);
    return rows;
}

// Takes the records of one part handed over, the cells of the columns not kept left empty (the builder, as wide as
// the last column kept, drops the ones after it).
struct KeptCellsSink {
    SheetRowsBuilder& builder;
    TextProgress& progress;
    std::size_t offset;
    const std::vector<char>& kept;
    std::size_t width;  // the builder's columns: the last kept one and those before it
    std::size_t column = 0;

    void field(std::string_view text) {
        if (column < width) builder.appendCell(kept[column] ? text : std::string_view{});
        ++column;
    }
    void endRecord(std::size_t next) {
        builder.endRow();
        column = 0;
        progress.reached(offset + next);
    }
};

// Thrown where a stretch of text that was to be UTF-8 is not.
struct NotUTF8 {};

void checkStretch(std::string_view stretch, bool checkUTF8) {
    if (checkUTF8 && !ZuvaUnicode::isValidUTF8(stretch)) throw NotUTF8();
}

// Stops a parse after `records` records.
struct FirstRecords {
    DelimitedRecords records;
    std::size_t wanted;

    void field(std::string_view text) { records.appendField(text); }
    bool endRecord(std::size_t) {
        records.endRecord();
        return records.size() < wanted;
    }
};

// Parses the parts between `cuts` on every thread, handing each over as take(firstPart + its index, rows).
void readWindow(std::string_view text, char delimiter, MappedFile* releasable, const std::string& fileName,
                const std::vector<std::size_t>& cuts, const std::vector<char>& kept, std::size_t firstPart,
                bool checkUTF8, const std::function<void(std::size_t part, const SheetRows& rows)>& take) {
    std::size_t width = kept.size();
    while (width > 0 && !kept[width - 1]) --width;
    ReadParts::handOver(
        cuts.size() - 1, firstPart,
        [&](std::size_t part) {
            const std::string_view stretch = text.substr(cuts[part], cuts[part + 1] - cuts[part]);
            // Cuts fall after line breaks, never inside a character.
            checkStretch(stretch, checkUTF8);
            SheetRowsBuilder builder(width, SheetRowsBuilder::Slabs::reused);
            TextProgress progress(text, releasable, fileName, cuts[part], partsStep, nullptr);
            KeptCellsSink sink{builder, progress, cuts[part], kept, width};
            DelimitedParser(stretch, delimiter).parse(sink);
            progress.passed(cuts[part + 1]);
            return builder.finish();
        },
        take);
}

bool readPartsAfterHead(std::string_view text, char delimiter, MappedFile* releasable, const std::string& fileName,
                        std::size_t firstRows, std::size_t partBytes, bool checkUTF8,
                        const std::function<std::optional<std::vector<char>>(const DelimitedRows& head)>& begin,
                        const std::function<void(std::size_t part, const SheetRows& rows)>& take) {
    FirstRecords first{{}, std::max(widthScanRecords, firstRows + 1)};
    const std::size_t headEnd = DelimitedParser(text, delimiter).parse(first);
    if (first.records.empty()) throw SheetReaderError::emptyFile();
    checkStretch(text.substr(0, headEnd), checkUTF8);
    TextProgress(text, releasable, fileName, 0, partsStep, nullptr).passed(headEnd);
    DelimitedRows head;
    const std::vector<std::string_view> header = first.records.record(0);
    head.header.assign(header.begin(), header.end());
    head.columnCount = first.records.maxFieldCount(0, widthScanRecords);
    head.rows = first.records.rows(1, head.columnCount);
    std::optional<std::vector<char>> kept = begin(head);
    if (!kept) return false;
    kept->resize(head.columnCount, 1);
    take(0, head.rows);
    head.rows = SheetRows();
    if (headEnd >= text.size()) return true;

    const std::size_t part = partBytes != 0 ? partBytes : handedPartBytes;
    const std::size_t threads = ZuvaParallel::threadCount(), windowBytes = part * partsPerWindow * threads;
    std::size_t firstPart = 1;
    for (std::size_t from = headEnd; from < text.size();) {
        // The text is cut a window at a time, so that the pages the search for cuts reads are not all held at once.
        std::size_t end = std::min(text.size(), from + windowBytes);
        // One call maps the window's pages rather than a fault for each; the parts give them back as they go.
        if (releasable) releasable->prefetch(from, end);
        std::vector<std::size_t> cuts;
        while (true) {
            cuts = DelimitedRecordCuts::find(text.substr(0, end), delimiter, from, part);
            if (end == text.size()) break;
            cuts.pop_back();  // the window's end need be no record's end
            if (cuts.size() > 1) break;
            end = std::min(text.size(), end + windowBytes);  // no record ends in the window
        }
        readWindow(text, delimiter, releasable, fileName, cuts, *kept, firstPart, checkUTF8, take);
        firstPart += cuts.size() - 1;
        from = cuts.back();
    }
    return true;
}

}  // namespace

bool DelimitedRowsReader::readInParts(
    std::string_view text, char delimiter, MappedFile* releasable, const std::string& fileName, std::size_t firstRows,
    std::size_t partBytes, bool checkUTF8,
    const std::function<std::optional<std::vector<char>>(const DelimitedRows& head)>& begin,
    const std::function<void(std::size_t part, const SheetRows& rows)>& take) {
    try {
        return readPartsAfterHead(text, delimiter, releasable, fileName, firstRows, partBytes, checkUTF8, begin, take);
    } catch (const NotUTF8&) {
        return false;
    }
}

DelimitedRows DelimitedRowsReader::read(std::string_view text, char delimiter, MappedFile* releasable,
                                        const std::string& fileName, std::size_t partBytes,
                                        SheetReadProgress* progress) {
    if (progress) progress->begin(text.size());
    partBytes = ReadParts::partBytesFor(text.size(), partBytes);
    const bool inParts = text.size() > partBytes;
    RowCollector collector(text, releasable, fileName, inParts, progress);
    const std::size_t headEnd = DelimitedParser(text, delimiter).parse(collector);
    if (collector.empty()) throw SheetReaderError::emptyFile();
    DelimitedRows result;
    if (collector.stoppedAfterHead()) {
        std::uint64_t lineBreaksAfter = 0;
        const std::vector<std::size_t> cuts =
            DelimitedRecordCuts::find(text, delimiter, headEnd, partBytes, &lineBreaksAfter);
        collector.checkCellBudget(headEnd, [&] { return lineBreaksAfter; });
        SheetRowsBuilder headRows = collector.takeHeadRows(headEnd);
        result.rows = readParts(text, delimiter, releasable, fileName, cuts, std::move(headRows), progress);
    } else {
        result.rows = collector.finish();
    }
    result.header = collector.header();
    result.columnCount = collector.columnCount();
    return result;
}

}  // namespace zuva
