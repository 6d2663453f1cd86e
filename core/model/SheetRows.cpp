/*
 * Builds, reads and changes a sheet's rows as a list of shared chunks beside a list of the row at
 * which each chunk starts. Cells gather in the builder's flat buffers until sealChunk() has a
 * ChunkPacker copy them into a chunk, and finish() hands the chunks over. Reads find their chunk
 * through chunkIndex() and take a row view from it. Changes put new chunks in place of those they
 * touch and leave the rest shared, though appendRow() may grow a last chunk that has no other
 * holder. The start list and row count must match the chunks after every change.
 */
#include "core/model/SheetRows.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>

#include "core/model/SheetRowChunk.h"

namespace zuva {
namespace {

using ChunkPointer = std::shared_ptr<const SheetRowChunk>;

// Returns a chunk that can still be written; storing it in a list of ChunkPointer makes it
// read-only for its later holders. The sizes are reservations and set no limit.
std::shared_ptr<SheetRowChunk> newChunk(std::size_t columns, std::size_t rows, std::size_t textBytes) {
    auto chunk = std::make_shared<SheetRowChunk>(columns);
    chunk->reserve(rows, textBytes);
    return chunk;
}

// Turns finished scratch chunks into shared chunks: exact-size copies while the sheet is small, then copies
// packed into slabs that double in size up to a limit. While one slab fills, the next one is made ready on
// another thread, so that the cost of fresh memory overlaps with the work of the caller.
class ChunkPacker {
public:
    explicit ChunkPacker(SheetRowsBuilder::Slabs slabs = SheetRowsBuilder::Slabs::preparedAhead) : slabs_(slabs) {}

    // `scratch` must be a plain chunk whose ends count from the start of its text, as a chunk
    // being written has them. The cells are copied, so the caller may clear and refill it
    // afterwards.
    ChunkPointer pack(const SheetRowChunk& scratch) {
        return pack(scratch.columnCount(), scratch.rowCount(), scratch.text(), scratch.ends());
    }

    ChunkPointer pack(std::size_t columns, std::size_t rows, std::string_view text,
                      std::span<const std::uint32_t> ends) {
        if (slabs_ == SheetRowsBuilder::Slabs::reused) {
            // Reused slabs take four-byte ends, which skips the pass over the rows that finds
            // their longest text. The `false` here and in the constructor call below have to
            // agree, since the one sizes the memory and the other lays it out.
            const std::size_t bytes = SheetRowChunk::packedBytes(columns, rows, text, ends, false);
            char* memory = slab_ ? slab_->allocate(bytes) : nullptr;
            if (!memory) {
                // A slab from the pool is empty and has at least the requested size, so the
                // allocation that follows fits even when one chunk needs more than the usual 4
                // MiB.
                slab_ = SheetRowSlab::reused(std::max(bytes, reusedSlabBytes));
                memory = slab_->allocate(bytes);
            }
            return std::make_shared<SheetRowChunk>(columns, rows, text, ends, slab_, memory, false);
        }
        const std::size_t bytes = SheetRowChunk::packedBytes(columns, rows, text, ends);
        packed_ += bytes;
        // `packed_` already includes this chunk. After 600 KiB, a chunk of 500 KiB brings it to
        // 1100 KiB, past the 1 MiB limit, so that chunk starts the first slab while the earlier
        // ones keep their own buffers.
        if (packed_ < firstSlabBytes && !slab_) return std::make_shared<SheetRowChunk>(columns, rows, text, ends);
        char* memory = slab_ ? slab_->allocate(bytes) : nullptr;
        if (!memory) {
            // The full slab's tail goes back to the system before this reference is replaced.
            // Chunks packed into it hold references of their own, so their cells stay in place.
            if (slab_) slab_->releaseUnused();
            slab_ = nextSlab(bytes);
            memory = slab_->allocate(bytes);
        }
        return std::make_shared<SheetRowChunk>(columns, rows, text, ends, slab_, memory);
    }

    void finish() {
        // Trims the last slab, except for a reused one, whose pages have to stay mapped for its
        // next use. Dropping `slab_` afterwards leaves the chunks as its holders.
        if (slab_ && slabs_ != SheetRowsBuilder::Slabs::reused) slab_->releaseUnused();
        slab_.reset();
        next_ = {};  // a slab still being prepared is dropped by its thread
    }

private:
    static constexpr std::size_t firstSlabBytes = std::size_t{1} << 20;
    static constexpr std::size_t largestSlabBytes = std::size_t{8} << 20;
    static constexpr std::size_t reusedSlabBytes = std::size_t{4} << 20;

    std::shared_ptr<SheetRowSlab> nextSlab(std::size_t needed) {
        // Take the prepared slab when it is ready and large enough; never wait for it (on a busy machine
        // its thread may not have run yet), make one here instead and keep it for the next time.
        if (slabs_ == SheetRowsBuilder::Slabs::onDemand) {
            // Pages of such a slab are mapped as they are written, so there is little to gain from
            // preparing one ahead, and no thread is started.
            auto slab = std::make_shared<SheetRowSlab>(std::max(needed, slabBytes_), true);
            slabBytes_ = std::min(slabBytes_ * 2, largestSlabBytes);
            return slab;
        }
        // `nextBytes_` tells whether the prepared slab is large enough without touching the
        // future. A wait of zero seconds only asks whether the thread has finished.
        if (next_.valid() && nextBytes_ >= needed &&
            next_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            // get() empties the future, which makes room for the next prepare(). If the thread ran
            // out of memory, its exception comes out here.
            std::shared_ptr<SheetRowSlab> slab = next_.get();
            slabBytes_ = std::min(slabBytes_ * 2, largestSlabBytes);
            prepare();
            return slab;
        }
        // The first call ends up here: it makes a slab of 1 MiB, raises `slabBytes_` to 2 MiB and
        // prepares one of that size. If the prepared slabs are ready in time, the following ones
        // have 2, 4 and 8 MiB, and then stay at 8. A chunk larger than `slabBytes_` gets a slab of
        // the size it needs.
        auto slab = std::make_shared<SheetRowSlab>(std::max(needed, slabBytes_));
        slabBytes_ = std::min(slabBytes_ * 2, largestSlabBytes);
        // A prepared slab that was late or too small is kept for a later call, so this packer has
        // at most one waiting.
        if (!next_.valid()) prepare();
        return slab;
    }

    void prepare() {
        nextBytes_ = slabBytes_;
        // The future of a packaged_task does not block when it is destroyed, unlike one from
        // std::async, so finish() can drop it while the thread is still at work. The size is
        // captured by value because the thread may outlive this packer.
        std::packaged_task<std::shared_ptr<SheetRowSlab>()> task(
            [bytes = nextBytes_] { return std::make_shared<SheetRowSlab>(bytes); });
        next_ = task.get_future();
        try {
            std::thread(std::move(task)).detach();
        } catch (const std::system_error&) {
            next_ = {};  // no thread to spare: slabs are made when needed
        }
    }

    // The slab being filled. Null until the first chunk goes into one and again after finish().
    std::shared_ptr<SheetRowSlab> slab_;
    std::future<std::shared_ptr<SheetRowSlab>> next_;
    // Size of the slab asked for in `next_`, known before it is ready.
    std::size_t nextBytes_ = 0;
    // Size for the next slab made, doubled each time one is taken and capped at
    // `largestSlabBytes`.
    std::size_t slabBytes_ = firstSlabBytes;
    // Bytes of all chunks packed so far outside the reused mode, whether or not they went into a
    // slab.
    std::size_t packed_ = 0;
    SheetRowsBuilder::Slabs slabs_;
};

}  // namespace

// Copies the cells, so the result stays valid when the rows behind the view are gone.
std::vector<std::string> SheetRowView::strings() const {
    std::vector<std::string> result;
    result.reserve(columns_);
    for (std::size_t column = 0; column < columns_; ++column) result.emplace_back((*this)[column]);
    return result;
}

// - Builder

struct SheetRowsBuilder::State {
    // The buffers behind the builder's base, cursor and limit pointers. Whoever replaces one has
    // to set its three pointers again.
    std::unique_ptr<char[]> text;
    std::size_t textCapacity = 0;
    std::unique_ptr<std::uint32_t[]> ends;
    std::size_t endsCapacity = 0;
    ChunkPacker packer;
    std::vector<ChunkPointer> chunks;
    // Parallel to `chunks`: the sheet row at which each of them starts.
    std::vector<std::size_t> chunkStarts;
};

SheetRowsBuilder::SheetRowsBuilder(std::size_t columnCount, Slabs slabs)
    : columnCount_(columnCount), slabs_(slabs), state_(std::make_unique<State>()) {
    State& state = *state_;
    state.packer = ChunkPacker(slabs);
    state.textCapacity = 128 * 1024;
    // Plain new[] leaves the buffer unset, which saves clearing 128 KiB that cells will overwrite
    // anyway.
    state.text.reset(new char[state.textCapacity]);
    // At least one entry even without columns: appendCellSlowly() grows this capacity by doubling,
    // and zero doubled would stay zero.
    state.endsCapacity = std::max<std::size_t>(1, chunkRows * columnCount);
    state.ends.reset(new std::uint32_t[state.endsCapacity]);
    textBase_ = textCursor_ = state.text.get();
    textLimit_ = textBase_ + state.textCapacity;
    endsBase_ = endsCursor_ = state.ends.get();
    endsLimit_ = endsBase_ + state.endsCapacity;
}

SheetRowsBuilder::~SheetRowsBuilder() = default;

SheetRowsBuilder::SheetRowsBuilder(SheetRowsBuilder&& other) noexcept {
    *this = std::move(other);
}

// The cursors can be taken over as they are, because moving `state_` leaves the buffers at their
// addresses. `other` is left with null pointers and zero counts, so nothing in it refers to
// buffers it no longer owns.
SheetRowsBuilder& SheetRowsBuilder::operator=(SheetRowsBuilder&& other) noexcept {
    if (this == &other) return *this;
    columnCount_ = std::exchange(other.columnCount_, 0);
    slabs_ = other.slabs_;
    cellsInRow_ = std::exchange(other.cellsInRow_, 0);
    rowCount_ = std::exchange(other.rowCount_, 0);
    rowsInChunk_ = std::exchange(other.rowsInChunk_, 0);
    textBase_ = std::exchange(other.textBase_, nullptr);
    textCursor_ = std::exchange(other.textCursor_, nullptr);
    textLimit_ = std::exchange(other.textLimit_, nullptr);
    endsBase_ = std::exchange(other.endsBase_, nullptr);
    endsCursor_ = std::exchange(other.endsCursor_, nullptr);
    endsLimit_ = std::exchange(other.endsLimit_, nullptr);
    state_ = std::move(other.state_);
    return *this;
}

// Makes room in whichever buffer is short, then hands the cell back to appendCell(). Both buffers
// are checked, since a cell may meet the end of both at once.
void SheetRowsBuilder::appendCellSlowly(std::string_view text) {
    State& state = *state_;
    const auto used = static_cast<std::size_t>(textCursor_ - textBase_);
    // Cell ends are 32-bit offsets into this chunk's text, so its total must stay within their
    // range. `used` never exceeds that range, which keeps the subtraction from wrapping.
    if (text.size() > std::numeric_limits<std::uint32_t>::max() - used)
        throw std::length_error("A block of sheet rows cannot hold more than 4 GiB of text.");
    if (text.size() > static_cast<std::size_t>(textLimit_ - textCursor_)) {
        // Doubling keeps the copying cheap over many cells, and the second value covers a cell
        // larger than that. With 100 KiB used of 128 and a cell of 200 KiB, the new capacity is
        // 300 KiB rather than 256.
        const std::size_t capacity = std::max(state.textCapacity * 2, used + text.size());
        std::unique_ptr<char[]> grown(new char[capacity]);
        // The old buffer has to live until its bytes are copied; the move after this frees it. The
        // three pointers then follow to the new buffer, with the cursor at the same distance from
        // the base.
        if (used > 0) std::memcpy(grown.get(), textBase_, used);
        state.text = std::move(grown);
        state.textCapacity = capacity;
        textBase_ = state.text.get();
        textCursor_ = textBase_ + used;
        textLimit_ = textBase_ + capacity;
    }
    if (endsCursor_ == endsLimit_) {
        const auto count = static_cast<std::size_t>(endsCursor_ - endsBase_);
        const std::size_t capacity = state.endsCapacity * 2;
        std::unique_ptr<std::uint32_t[]> grown(new std::uint32_t[capacity]);
        if (count > 0) std::memcpy(grown.get(), endsBase_, count * sizeof(std::uint32_t));
        state.ends = std::move(grown);
        state.endsCapacity = capacity;
        endsBase_ = state.ends.get();
        endsCursor_ = endsBase_ + count;
        endsLimit_ = endsBase_ + capacity;
    }
    appendCell(text);
}

void SheetRowsBuilder::sealChunk() {
    if (rowsInChunk_ == 0) return;
    State& state = *state_;
    // `rowCount_` already includes the rows of this chunk. With 1000 rows in all and 200 in the
    // chunk, it starts at row 800.
    state.chunkStarts.push_back(rowCount_ - rowsInChunk_);
    state.chunks.push_back(state.packer.pack(
        columnCount_, rowsInChunk_, std::string_view(textBase_, static_cast<std::size_t>(textCursor_ - textBase_)),
        std::span<const std::uint32_t>(endsBase_, static_cast<std::size_t>(endsCursor_ - endsBase_))));
    // The packer has copied the cells, so the next chunk is written over them in the same buffers.
    textCursor_ = textBase_;
    endsCursor_ = endsBase_;
    rowsInChunk_ = 0;
}

void SheetRowsBuilder::appendRow(std::span<const std::string_view> cells) {
    for (const auto cell : cells) appendCell(cell);
    endRow();
}

SheetRows SheetRowsBuilder::finish() {
    // A row begun but not ended still becomes a row of the sheet. This has to happen before
    // sealChunk(), which packs what the buffers hold.
    if (cellsInRow_ > 0) endRow();
    sealChunk();
    State& state = *state_;
    // Comes after the last chunk is packed, because it trims the slab to what was used.
    state.packer.finish();
    SheetRows rows(columnCount_);
    rows.chunks_ = std::move(state.chunks);
    rows.chunkStarts_ = std::move(state.chunkStarts);
    rows.rowCount_ = rowCount_;
    // Empty again, with the same buffers to write into.
    state.chunks.clear();
    // The moved-from lists are cleared explicitly, and a new packer starts again with small sizes,
    // so that the builder can take another sheet.
    state.chunkStarts.clear();
    state.packer = ChunkPacker(slabs_);
    rowCount_ = 0;
    return rows;
}

// - Reading

SheetRows SheetRows::fromVectors(const std::vector<std::vector<std::string>>& rows, std::size_t columnCount) {
    SheetRowsBuilder builder(columnCount);
    for (const auto& row : rows) {
        for (const auto& cell : row) builder.appendCell(cell);
        builder.endRow();
    }
    return builder.finish();
}

std::size_t SheetRows::chunkIndex(std::size_t row) const {
    if (row >= rowCount_) throw std::out_of_range("Sheet row index out of range.");
    // Chunks mostly hold as many rows each: first look a few chunks around where an even split puts the row.
    std::size_t guess = row * chunkStarts_.size() / rowCount_;
    // With starts {0, 10, 20, 30} and 130 rows, row 35 gives the guess 35 * 4 / 130 = 1; two steps
    // up reach chunk 3, which is returned. The guess cannot drop below zero, as the first chunk
    // starts at row 0.
    for (int step = 0; step < 4; ++step) {
        if (chunkStarts_[guess] > row)
            --guess;
        else if (guess + 1 < chunkStarts_.size() && chunkStarts_[guess + 1] <= row)
            ++guess;
        else
            return guess;
    }
    // After four steps without a hit, a binary search settles it: the chunk wanted is the one
    // before the first that starts past `row`.
    const auto found = std::upper_bound(chunkStarts_.begin(), chunkStarts_.end(), row);
    return static_cast<std::size_t>(found - chunkStarts_.begin()) - 1;
}

SheetRowView SheetRows::row(std::size_t index) const {
    const std::size_t chunk = chunkIndex(index);
    return chunks_[chunk]->row(index - chunkStarts_[chunk]);
}

// `views` needs room for as many entries as `indices` has. The indices may come in any order and
// repeat; one out of range throws from chunkIndex(), after earlier batches have been filled in.
void SheetRows::rowsAt(std::span<const std::uint32_t> indices, std::span<SheetRowView> views) const {
    // Each pass asks for what the next one reads: the first where each row lies, the second the row's text, which
    // the caller reads. A pass then waits on memory only for a request not yet answered, with many under way.
    struct Place {
        const SheetRowChunk* chunk;
        std::uint32_t row;
    };
    // Working in batches keeps `places` on the stack at a fixed size and limits how many requests
    // are made before their data is used.
    constexpr std::size_t batch = 256;
    Place places[batch];
    for (std::size_t from = 0; from < indices.size(); from += batch) {
        const std::size_t count = std::min(batch, indices.size() - from);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t index = indices[from + i];
            const std::size_t chunk = chunkIndex(index);
            places[i] = {chunks_[chunk].get(), static_cast<std::uint32_t>(index - chunkStarts_[chunk])};
            places[i].chunk->prefetchRow(places[i].row);
        }
        for (std::size_t i = 0; i < count; ++i) {
            views[from + i] = places[i].chunk->row(places[i].row);
            views[from + i].prefetch();
        }
    }
}

std::vector<std::vector<std::string>> SheetRows::toVectors() const {
    std::vector<std::vector<std::string>> result;
    result.reserve(rowCount_);
    forEachRow([&](std::size_t, const SheetRowView& row) {
        result.push_back(row.strings());
        return true;
    });
    return result;
}

void SheetRows::forEachRow(const std::function<bool(std::size_t index, const SheetRowView& row)>& visit) const {
    forEachRow(0, rowCount_, visit);
}

void SheetRows::forEachRow(std::size_t begin, std::size_t end,
                           const std::function<bool(std::size_t index, const SheetRowView& row)>& visit) const {
    // An `end` past the last row is cut back, so callers may pass a large value to mean the rest
    // of the sheet.
    end = std::min(end, rowCount_);
    if (begin >= end) return;
    for (std::size_t chunk = chunkIndex(begin); chunk < chunks_.size() && chunkStarts_[chunk] < end; ++chunk) {
        const SheetRowChunk& block = *chunks_[chunk];
        const std::size_t start = chunkStarts_[chunk];
        // With chunks starting at 0 and 100, rows [90, 105) are visited as 90 to 99 of the first
        // chunk and then 0 to 4 of the second. Chunks after the first begin at their own row 0.
        const std::size_t from = begin > start ? begin - start : 0;
        const std::size_t to = std::min(block.rowCount(), end - start);
        for (std::size_t row = from; row < to; ++row)
            if (!visit(start + row, block.row(row))) return;
    }
}

bool SheetRows::operator==(const SheetRows& other) const {
    if (rowCount_ != other.rowCount_ || columnCount_ != other.columnCount_) return false;
    // The same chunks in the same order mean the same cells, so copies that still share everything
    // compare without reading text.
    if (chunks_ == other.chunks_) return true;
    bool equal = true;
    forEachRow([&](std::size_t index, const SheetRowView& row) {
        // Looked up by sheet row, because equal sheets may be cut into chunks at different rows.
        const SheetRowView theirs = other.row(index);
        for (std::size_t column = 0; column < columnCount_; ++column)
            if (row[column] != theirs[column]) {
                equal = false;
                return false;
            }
        return true;
    });
    return equal;
}

namespace {

// Visits the separately shared parts of `chunk` with their bytes: the chunk itself and, for an overlaid
// one, its base and overlays.
template <typename Visit>
void forEachPart(const SheetRowChunk& chunk, Visit&& visit) {
    // Parts are identified by address. Several chunks can report the same base or overlay, and it
    // is up to the caller to count it once.
    visit(static_cast<const void*>(&chunk), chunk.memoryBytes());
    if (!chunk.overlaid()) return;
    visit(static_cast<const void*>(chunk.base().get()), chunk.base()->memoryBytes());
    for (const auto& overlay : chunk.overlays())
        for (const SheetColumnCells* cells = overlay.get(); cells; cells = cells->below().get())
            visit(static_cast<const void*>(cells), cells->memoryBytes());
}

// Bytes of the parts of `chunks` not in `excluded`, each part counted once.
std::size_t partBytes(const std::vector<ChunkPointer>& chunks, std::unordered_set<const void*> excluded) {
    std::size_t bytes = 0;
    for (const auto& chunk : chunks)
        forEachPart(*chunk, [&](const void* part, std::size_t partBytes) {
            // insert() reports whether the part is new. The set thus grows with what has been
            // counted, which leaves out repeated parts as well as excluded ones; it is taken by
            // value for that reason.
            if (excluded.insert(part).second) bytes += partBytes;
        });
    return bytes;
}

}  // namespace

// Measures what this sheet holds beyond the parts it has in common with `other`. The result
// depends on the direction: a sheet whose parts all occur in `other` gives 0, whatever else
// `other` holds.
std::size_t SheetRows::unsharedBytes(const SheetRows& other) const {
    std::unordered_set<const void*> theirs;
    for (const auto& chunk : other.chunks_)
        forEachPart(*chunk, [&](const void* part, std::size_t) { theirs.insert(part); });
    return partBytes(chunks_, std::move(theirs));
}

// Compares where the cells are stored and reads no text. True means the column is the same in both
// sheets; false may also come from equal text stored twice or from different chunk borders.
bool SheetRows::sharesColumn(const SheetRows& other, std::size_t column) const {
    if (rowCount_ != other.rowCount_ || columnCount_ != other.columnCount_ || column >= columnCount_ ||
        chunkStarts_ != other.chunkStarts_)
        return false;
    // A chunk's cells of the column: its own, or its base's unless an overlay holds the column.
    const auto cellsOf = [column](const SheetRowChunk& chunk) -> std::pair<const void*, const void*> {
        if (!chunk.overlaid()) return {&chunk, nullptr};
        const auto& overlays = chunk.overlays();
        return {chunk.base().get(), column < overlays.size() ? overlays[column].get() : nullptr};
    };
    for (std::size_t i = 0; i < chunks_.size(); ++i)
        if (chunks_[i] != other.chunks_[i] && cellsOf(*chunks_[i]) != cellsOf(*other.chunks_[i])) return false;
    return true;
}

// A row lies within a single chunk, so the largest sum for one chunk stands in for the longest row
// without reading any. The figure is usually far above a real row's length.
std::size_t SheetRows::rowTextBytesBound() const {
    std::size_t bound = 0;
    for (const auto& chunk : chunks_) {
        std::size_t bytes = chunk->textBytes();  // an overlaid chunk's base's
        for (const auto& overlay : chunk->overlays())
            if (overlay) bytes += overlay->textBytes();
        bound = std::max(bound, bytes);
    }
    return bound;
}

std::size_t SheetRows::memoryBytes() const {
    return sizeof(*this) + chunks_.capacity() * sizeof(ChunkPointer) + chunkStarts_.capacity() * sizeof(std::size_t) +
           partBytes(chunks_, {});
}

// - Changes

void SheetRows::recomputeStarts() {
    chunkStarts_.resize(chunks_.size());
    std::size_t start = 0;
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
        chunkStarts_[i] = start;
        start += chunks_[i]->rowCount();
    }
    rowCount_ = start;
}

// Copies the chunk with one row rewritten. `write` has to add exactly one complete row, including
// its endRow(): the row count then stays the same, and so do the starts of all chunks.
void SheetRows::replaceRowInChunk(std::size_t row,
                                  const std::function<void(SheetRowChunk&, const SheetRowView&)>& write) {
    const std::size_t index = chunkIndex(row);
    const SheetRowChunk& old = *chunks_[index];
    const std::size_t local = row - chunkStarts_[index];
    auto rebuilt = newChunk(columnCount_, old.rowCount(), old.textBytes() + 64);
    rebuilt->appendRows(old, 0, local);
    write(*rebuilt, old.row(local));
    rebuilt->appendRows(old, local + 1, old.rowCount());
    rebuilt->shrinkToFit();
    // The old chunk stays in place until here, so `write` may read cells of the row it replaces,
    // and an exception before this line leaves the sheet as it was. Other sheets holding the old
    // chunk keep its cells.
    chunks_[index] = std::move(rebuilt);
}

void SheetRows::setCell(std::size_t row, std::size_t column, std::string_view text) {
    if (column >= columnCount_) throw std::out_of_range("Sheet column index out of range.");
    replaceRowInChunk(row, [&](SheetRowChunk& chunk, const SheetRowView& old) {
        for (std::size_t c = 0; c < columnCount_; ++c) chunk.appendCell(c == column ? text : old[c]);
        chunk.endRow();
    });
}

void SheetRows::setRow(std::size_t row, std::span<const std::string_view> cells) {
    replaceRowInChunk(row, [&](SheetRowChunk& chunk, const SheetRowView&) { chunk.appendRow(cells); });
}

void SheetRows::appendRow(std::span<const std::string_view> cells) {
    // The last chunk is filled until it reaches either target, rows or text; after that a new one
    // is started.
    if (!chunks_.empty() && chunks_.back()->rowCount() < SheetRowChunk::targetRows &&
        chunks_.back()->textBytes() < SheetRowChunk::targetBytes) {
        // Another holder would see the new row, so a shared chunk is copied first. The copy
        // reserves room for more rows, as further appends are likely to follow.
        if (chunks_.back().use_count() != 1) {
            const SheetRowChunk& old = *chunks_.back();
            auto copy = newChunk(columnCount_, SheetRowChunk::targetRows, old.textBytes() * 2 + 64);
            copy->appendRows(old, 0, old.rowCount());
            chunks_.back() = std::move(copy);
        }
        // The sole owner may grow its last chunk in place.
        auto& last = const_cast<SheetRowChunk&>(*chunks_.back());
        // A packed or overlaid chunk cannot be written until its cells are in buffers of its own.
        // For a chunk that already has them this does nothing.
        last.makeOwned();
        last.appendRow(cells);
    } else {
        auto chunk = newChunk(columnCount_, SheetRowChunk::targetRows, 4096);
        chunk->appendRow(cells);
        // The new chunk starts at the count before this row is added, hence the increment after
        // both branches.
        chunkStarts_.push_back(rowCount_);
        chunks_.push_back(std::move(chunk));
    }
    ++rowCount_;
}

void SheetRows::appendRow(const std::vector<std::string>& cells) {
    std::vector<std::string_view> views(cells.begin(), cells.end());
    appendRow(std::span<const std::string_view>(views));
}

void SheetRows::insertRow(std::size_t at, std::span<const std::string_view> cells) {
    if (at > rowCount_) throw std::out_of_range("Sheet row index out of range.");
    // Row `rowCount_` does not exist yet, so chunkIndex() would throw for it; adding at the end
    // goes through appendRow().
    if (at == rowCount_) {
        appendRow(cells);
        return;
    }
    const std::size_t index = chunkIndex(at);
    const SheetRowChunk& old = *chunks_[index];
    const std::size_t local = at - chunkStarts_[index];
    // With a target of 100 rows, a total of 200 stays one chunk, while 201 is split into 100 and
    // 101.
    const std::size_t total = old.rowCount() + 1;
    // A chunk that grows past twice the target is split in two halves.
    const std::size_t firstRows = total > 2 * SheetRowChunk::targetRows ? total / 2 : total;
    std::vector<ChunkPointer> replacement;
    auto current = newChunk(columnCount_, firstRows, old.textBytes() + 64);
    std::size_t written = 0;
    auto emit = [&](auto&& appendOne) {
        // True at most once, when a split chunk's first half is full. Without a split `firstRows`
        // equals the total, and the check comes before each row is added, so it is not reached.
        if (written == firstRows) {
            current->shrinkToFit();
            replacement.push_back(std::move(current));
            current = newChunk(columnCount_, total - firstRows, old.textBytes() / 2 + 64);
        }
        appendOne();
        ++written;
    };
    for (std::size_t r = 0; r < old.rowCount(); ++r) {
        // The new row goes in just before the old row at `local`, which exists because `at` is
        // below the row count here.
        if (r == local) emit([&] { current->appendRow(cells); });
        emit([&] { current->appendRow(old.row(r)); });
    }
    current->shrinkToFit();
    replacement.push_back(std::move(current));
    // `old` may be freed by this line, so everything needed from it has been copied by now.
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(index));
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(index), replacement.begin(), replacement.end());
    recomputeStarts();
}

void SheetRows::removeRow(std::size_t row) {
    const std::size_t one[] = {row};
    removeRows(one);
}

void SheetRows::removeRows(std::span<const std::size_t> sortedRows) {
    if (sortedRows.empty()) return;
    // All indices are checked before anything is changed, so a bad list leaves the sheet intact.
    // The loop further down relies on the order, as it walks list and chunks once, side by side.
    for (std::size_t i = 0; i < sortedRows.size(); ++i) {
        if (sortedRows[i] >= rowCount_) throw std::out_of_range("Sheet row index out of range.");
        if (i > 0 && sortedRows[i] <= sortedRows[i - 1])
            throw std::invalid_argument("Rows to remove must be ascending and distinct.");
    }
    std::vector<ChunkPointer> kept;
    kept.reserve(chunks_.size());
    std::size_t next = 0;
    for (std::size_t index = 0; index < chunks_.size(); ++index) {
        const std::size_t start = chunkStarts_[index];
        const SheetRowChunk& old = *chunks_[index];
        const std::size_t end = start + old.rowCount();
        // The next row to remove lies past this chunk, or none is left, so the chunk is kept
        // without copying and stays shared.
        if (next >= sortedRows.size() || sortedRows[next] >= end) {
            kept.push_back(chunks_[index]);
            continue;
        }
        auto rebuilt = newChunk(columnCount_, old.rowCount(), old.textBytes());
        std::size_t from = 0;
        // Copies the stretches between removed rows. Removing local rows 2 and 5 of 8 copies [0,
        // 2) and [3, 5) here and [6, 8) after the loop; neighbouring removals give empty
        // stretches, which appendRows() skips.
        while (next < sortedRows.size() && sortedRows[next] < end) {
            const std::size_t local = sortedRows[next] - start;
            rebuilt->appendRows(old, from, local);
            from = local + 1;
            ++next;
        }
        rebuilt->appendRows(old, from, old.rowCount());
        // A chunk that lost all its rows is left out, so that no two chunks start at the same row.
        if (rebuilt->rowCount() > 0) {
            rebuilt->shrinkToFit();
            kept.push_back(std::move(rebuilt));
        }
    }
    chunks_ = std::move(kept);
    recomputeStarts();
}

void SheetRows::append(const SheetRows& other) {
    if (other.rowCount_ == 0) return;
    // An empty sheet takes on the width of what is appended to it.
    if (rowCount_ == 0 && chunks_.empty()) columnCount_ = other.columnCount_;
    if (other.columnCount_ != columnCount_) throw std::invalid_argument("Appended rows have a different column count.");
    // Shares the chunks as they are, without merging small ones, so the cost grows with the number
    // of chunks and not with the text.
    chunks_.insert(chunks_.end(), other.chunks_.begin(), other.chunks_.end());
    recomputeStarts();
}

void SheetRows::appendChunkReplacingColumns(const SheetRows& source, std::size_t chunk,
                                            std::vector<std::shared_ptr<const SheetColumnCells>> replaced) {
    if (source.columnCount_ != columnCount_ && !(rowCount_ == 0 && chunks_.empty()))
        throw std::invalid_argument("Appended rows have a different column count.");
    if (chunk >= source.chunks_.size()) throw std::out_of_range("Sheet chunk index out of range.");
    if (replaced.size() != source.columnCount_)
        throw std::invalid_argument("A chunk needs one replacement entry per column.");
    const ChunkPointer& old = source.chunks_[chunk];
    ChunkPointer result = old;
    const auto isSet = [](const auto& cells) { return cells != nullptr; };
    // Sparse `newer` cells of `column` over the cells `older` shows there: a layer of their own over the older
    // cells, or, once a column has many layers (each read passes through them), the column written whole.
    static constexpr std::size_t mostLayers = 8;
    const auto layered = [](const SheetColumnCells& newer, const SheetRowChunk& older, std::size_t column) {
        const auto& below = older.overlays()[column];
        // Stacking a layer costs no copying, but each one slows reads; at eight layers the column
        // is written out in full and starts over with one.
        if (below->layers() < mostLayers) return SheetColumnCells::over(newer, below);
        auto cells = std::make_shared<SheetColumnCells>();
        for (std::size_t row = 0; row < older.rowCount(); ++row)
            cells->append(newer.holds(row) ? newer[row] : older.row(row)[column]);
        return std::shared_ptr<const SheetColumnCells>(std::move(cells));
    };
    if (std::any_of(replaced.begin(), replaced.end(), isSet)) {
        ChunkPointer base = old;
        if (old->overlaid()) {
            // Rewriting a rewritten chunk: its older overlays stay where no new one replaces them, and where a
            // sparse new one holds no cell.
            base = old->base();
            for (std::size_t column = 0; column < replaced.size(); ++column) {
                const auto& older = old->overlays()[column];
                // Three cases per column: no new cells keep the older overlay, sparse ones go on
                // top of it, and full ones replace it.
                if (!replaced[column])
                    replaced[column] = older;
                else if (older && replaced[column]->isSparse())
                    replaced[column] = layered(*replaced[column], *old, column);
            }
        }
        auto overlaid = std::make_shared<const SheetRowChunk>(std::move(base), std::move(replaced));
        result = overlaid;
        const auto coversColumn = [](const auto& cells) { return cells != nullptr && !cells->isSparse(); };
        // A sparse overlay may still let the base show through, so a single one is enough to keep
        // the chunk overlaid.
        if (std::all_of(overlaid->overlays().begin(), overlaid->overlays().end(), coversColumn)) {
            // Nothing of the base is read any more: a plain chunk does not keep it alive.
            auto plain = newChunk(source.columnCount_, overlaid->rowCount(), overlaid->textBytes());
            plain->appendRows(*overlaid, 0, overlaid->rowCount());
            plain->shrinkToFit();
            result = std::move(plain);
        }
    }
    // Reserving both lists first means the additions below cannot fail halfway and leave chunks,
    // starts and row count out of step.
    chunks_.reserve(chunks_.size() + 1);
    chunkStarts_.reserve(chunkStarts_.size() + 1);
    columnCount_ = source.columnCount_;
    chunkStarts_.push_back(rowCount_);
    rowCount_ += result->rowCount();
    chunks_.push_back(std::move(result));
}

// Rewrites each chunk with the same number of rows, so the starts stay valid. Unlike in
// replaceRowInChunk(), `write` adds just the cells, exactly `newColumnCount` of them, and the row
// is ended here.
void SheetRows::rebuildColumns(std::size_t newColumnCount,
                               const std::function<void(SheetRowChunk&, const SheetRowView&)>& write) {
    SheetRowChunk scratch(newColumnCount);
    ChunkPacker packer;
    for (auto& chunk : chunks_) {
        const SheetRowChunk& old = *chunk;
        scratch.clear();
        scratch.reserve(old.rowCount(), old.textBytes() + 64);
        for (std::size_t r = 0; r < old.rowCount(); ++r) {
            write(scratch, old.row(r));
            scratch.endRow();
        }
        // pack() copies out of `scratch`, which is then cleared and refilled for the next chunk.
        // The assignment lets go of the old chunk, so `old` must not be used after it.
        chunk = packer.pack(scratch);
    }
    packer.finish();
    columnCount_ = newColumnCount;
}

void SheetRows::insertColumn(std::size_t at, std::string_view fill) {
    if (at > columnCount_) throw std::out_of_range("Sheet column index out of range.");
    rebuildColumns(columnCount_ + 1, [&](SheetRowChunk& chunk, const SheetRowView& row) {
        // Runs one step past the last cell, so that `at` equal to the column count adds the fill
        // at the end of the row.
        for (std::size_t c = 0; c <= row.size(); ++c) {
            if (c == at) chunk.appendCell(fill);
            if (c < row.size()) chunk.appendCell(row[c]);
        }
    });
}

void SheetRows::removeColumn(std::size_t at) {
    if (at >= columnCount_) throw std::out_of_range("Sheet column index out of range.");
    rebuildColumns(columnCount_ - 1, [&](SheetRowChunk& chunk, const SheetRowView& row) {
        for (std::size_t c = 0; c < row.size(); ++c)
            if (c != at) chunk.appendCell(row[c]);
    });
}

// The indices may be in any order and repeat, and the result follows their order. {5, 6, 7, 20}
// within one chunk is copied as a run of three rows and a run of one.
SheetRows SheetRows::selecting(std::span<const std::uint32_t> rowIndices) const {
    SheetRows result(columnCount_);
    SheetRowChunk scratch(columnCount_);
    ChunkPacker packer;
    auto seal = [&] {
        if (scratch.rowCount() == 0) return;
        result.chunks_.push_back(packer.pack(scratch));
        scratch.clear();
    };
    std::size_t i = 0;
    while (i < rowIndices.size()) {
        const std::size_t row = rowIndices[i];
        const std::size_t index = chunkIndex(row);
        const SheetRowChunk& chunk = *chunks_[index];
        const std::size_t local = row - chunkStarts_[index];
        // Take the longest run of consecutive rows inside this chunk; a run over the whole chunk shares it.
        std::size_t run = 1;
        while (i + run < rowIndices.size() && local + run < chunk.rowCount() && rowIndices[i + run] == row + run) ++run;
        if (local == 0 && run == chunk.rowCount()) {
            // Rows waiting in `scratch` come before the shared chunk in the result, so they have
            // to be sealed first.
            seal();
            result.chunks_.push_back(chunks_[index]);
        } else {
            scratch.appendRows(chunk, local, local + run);
            // Checked after a whole run is added, so a chunk may end up somewhat over the target.
            if (scratch.rowCount() >= SheetRowChunk::targetRows || scratch.textBytes() >= SheetRowChunk::targetBytes)
                seal();
        }
        i += run;
    }
    seal();
    packer.finish();
    // The loop adds chunks alone; their starts and the row count are worked out once at the end.
    result.recomputeStarts();
    return result;
}

}  // namespace zuva
