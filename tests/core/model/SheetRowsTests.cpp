#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/model/SheetRowSlab.h"
#include "core/model/SheetRows.h"

namespace zuva {
namespace {

using Table = std::vector<std::vector<std::string>>;

Table makeTable(std::size_t rows, std::size_t columns) {
    Table table(rows, std::vector<std::string>(columns));
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < columns; ++c)
            table[r][c] = (r + c) % 7 == 0 ? "" : "r" + std::to_string(r) + "c" + std::to_string(c);
    return table;
}

TEST(SheetRowsTests, BuilderPadsShortRowsCutsLongOnesAndKeepsEmptyCells) {
    SheetRowsBuilder builder(3);
    builder.appendCell("a");
    builder.endRow();
    builder.appendCell("1");
    builder.appendCell("");
    builder.appendCell("3");
    builder.appendCell("dropped");
    builder.endRow();
    builder.endRow();
    EXPECT_EQ(builder.rowCount(), 3u);
    const SheetRows rows = builder.finish();
    EXPECT_EQ(rows.toVectors(), (Table{{"a", "", ""}, {"1", "", "3"}, {"", "", ""}}));
    EXPECT_EQ(rows.columnCount(), 3u);
    EXPECT_EQ(rows.cell(1, 2), "3");
}

TEST(SheetRowsTests, ManyChunksReadBackInOrder) {
    const Table table = makeTable(5000, 4);
    const SheetRows rows = SheetRows::fromVectors(table, 4);
    ASSERT_EQ(rows.rowCount(), 5000u);
    EXPECT_EQ(rows.toVectors(), table);
    for (std::size_t r : {0u, 1023u, 1024u, 2047u, 4999u}) EXPECT_EQ(rows.row(r).strings(), table[r]);
    std::size_t visited = 0;
    rows.forEachRow([&](std::size_t index, const SheetRowView& row) {
        EXPECT_EQ(row[3], table[index][3]);
        return ++visited < 1500;
    });
    EXPECT_EQ(visited, 1500u);
    EXPECT_THROW(rows.row(5000), std::out_of_range);

    // A range across chunk boundaries visits exactly its rows, in order; ranges past the end are cut.
    for (auto [begin, end] :
         std::vector<std::pair<std::size_t, std::size_t>>{{1000, 2100}, {1024, 1025}, {4990, 9000}, {7, 7}}) {
        std::vector<std::size_t> seen;
        rows.forEachRow(begin, end, [&](std::size_t index, const SheetRowView& row) {
            EXPECT_EQ(row.strings(), table[index]);
            seen.push_back(index);
            return true;
        });
        std::vector<std::size_t> expected;
        for (std::size_t r = begin; r < std::min<std::size_t>(end, 5000); ++r) expected.push_back(r);
        EXPECT_EQ(seen, expected) << begin << ".." << end;
    }
}

// Chunks of very unequal sizes (sheets appended whole, one row to several chunks) still give each index its row,
// read one by one or many at once.
TEST(SheetRowsTests, ChunksOfUnequalSizesGiveEachIndexItsRow) {
    const Table table = makeTable(9000, 2);
    SheetRows rows(2);
    std::size_t taken = 0;
    for (const std::size_t size : {1, 1500, 3, 1024, 700, 2053, 1, 1, 2, 3000, 715}) {
        rows.append(SheetRows::fromVectors(Table(table.begin() + static_cast<std::ptrdiff_t>(taken),
                                                 table.begin() + static_cast<std::ptrdiff_t>(taken + size)),
                                           2));
        taken += size;
    }
    ASSERT_EQ(taken, table.size());
    ASSERT_EQ(rows.rowCount(), table.size());
    ASSERT_GT(rows.chunkStarts().size(), 15u);
    std::vector<std::uint32_t> indices;
    for (std::size_t r = 0; r < table.size(); ++r) {
        ASSERT_EQ(rows.row(r).strings(), table[r]) << r;
        indices.push_back(static_cast<std::uint32_t>(table.size() - 1 - r));
    }
    std::vector<SheetRowView> views(indices.size());
    rows.rowsAt(indices, views);
    for (std::size_t i = 0; i < indices.size(); ++i) ASSERT_EQ(views[i].strings(), table[indices[i]]) << i;
    EXPECT_THROW(rows.row(table.size()), std::out_of_range);
}

TEST(SheetRowsTests, ZeroColumnRowsAreCounted) {
    SheetRowsBuilder builder(0);
    builder.appendCell("ignored");
    builder.endRow();
    builder.endRow();
    const SheetRows rows = builder.finish();
    EXPECT_EQ(rows.rowCount(), 2u);
    EXPECT_EQ(rows.row(1).size(), 0u);
}

TEST(SheetRowsTests, CopiesShareRowsUntilChangedAndEditsTouchOneChunk) {
    Table table = makeTable(4096, 3);
    const SheetRows original = SheetRows::fromVectors(table, 3);
    SheetRows copy = original;
    EXPECT_EQ(copy.unsharedBytes(original), 0u);

    copy.setCell(2000, 1, "edited");
    table[2000][1] = "edited";
    EXPECT_EQ(copy.cell(2000, 1), "edited");
    EXPECT_NE(original.cell(2000, 1), "edited");
    EXPECT_GT(copy.unsharedBytes(original), 0u);
    EXPECT_LT(copy.unsharedBytes(original), original.memoryBytes() / 2);
    EXPECT_EQ(copy.toVectors(), table);
}

TEST(SheetRowsTests, RowChangesMatchAVectorModel) {
    Table model = makeTable(2500, 2);
    SheetRows rows = SheetRows::fromVectors(model, 2);
    const SheetRows snapshot = rows;
    const Table before = model;

    const std::vector<std::string_view> extra = {"x", "y"};
    rows.insertRow(1030, extra);
    model.insert(model.begin() + 1030, {"x", "y"});
    rows.insertRow(0, extra);
    model.insert(model.begin(), {"x", "y"});
    rows.appendRow(std::vector<std::string>{"last"});
    model.push_back({"last", ""});
    const std::vector<std::string_view> replacement = {"p", "q", "ignored"};
    rows.setRow(5, replacement);
    model[5] = {"p", "q"};
    rows.removeRow(7);
    model.erase(model.begin() + 7);
    const std::vector<std::size_t> remove = {0, 1, 1500, 1501, 2400, rows.rowCount() - 1};
    rows.removeRows(remove);
    for (auto it = remove.rbegin(); it != remove.rend(); ++it)
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(*it));

    EXPECT_EQ(rows.toVectors(), model);
    EXPECT_EQ(rows.rowCount(), model.size());
    EXPECT_EQ(snapshot.toVectors(), before);
}

TEST(SheetRowsTests, InsertingManyRowsIntoOneChunkSplitsItAndKeepsOrder) {
    Table model = makeTable(10, 1);
    SheetRows rows = SheetRows::fromVectors(model, 1);
    for (int i = 0; i < 3000; ++i) {
        const std::string text = "n" + std::to_string(i);
        const std::string_view cell[] = {text};
        rows.insertRow(5, cell);
        model.insert(model.begin() + 5, {text});
    }
    EXPECT_EQ(rows.toVectors(), model);
}

TEST(SheetRowsTests, ColumnsInsertAndRemove) {
    Table model = makeTable(1500, 2);
    SheetRows rows = SheetRows::fromVectors(model, 2);
    rows.insertColumn(1, "fill");
    rows.insertColumn(3);
    for (auto& row : model) {
        row.insert(row.begin() + 1, "fill");
        row.push_back("");
    }
    EXPECT_EQ(rows.columnCount(), 4u);
    EXPECT_EQ(rows.toVectors(), model);
    rows.removeColumn(0);
    for (auto& row : model) row.erase(row.begin());
    EXPECT_EQ(rows.toVectors(), model);
}

TEST(SheetRowsTests, SelectingAndAppendingShareWholeChunks) {
    const Table table = makeTable(3000, 2);
    const SheetRows rows = SheetRows::fromVectors(table, 2);
    std::vector<std::uint32_t> all(3000);
    for (std::uint32_t i = 0; i < all.size(); ++i) all[i] = i;
    const SheetRows same = rows.selecting(all);
    EXPECT_EQ(same.unsharedBytes(rows), 0u);
    EXPECT_EQ(same, rows);

    const std::vector<std::uint32_t> some = {2999, 5, 6, 1024, 0};
    const SheetRows picked = rows.selecting(some);
    ASSERT_EQ(picked.rowCount(), some.size());
    for (std::size_t i = 0; i < some.size(); ++i) EXPECT_EQ(picked.row(i).strings(), table[some[i]]);

    SheetRows joined = picked;
    joined.append(rows);
    EXPECT_EQ(joined.rowCount(), 3005u);
    EXPECT_EQ(joined.row(3004).strings(), table[2999]);
    EXPECT_THROW(joined.append(SheetRows::fromVectors({{"a"}}, 1)), std::invalid_argument);
}

TEST(SheetRowsTests, AppendingToASharedSheetLeavesTheOtherAlone) {
    SheetRows rows = SheetRows::fromVectors({{"a"}, {"b"}}, 1);
    const SheetRows snapshot = rows;
    rows.appendRow(std::vector<std::string>{"c"});
    EXPECT_EQ(snapshot.rowCount(), 2u);
    EXPECT_EQ(rows.toVectors(), (Table{{"a"}, {"b"}, {"c"}}));
    EXPECT_EQ(snapshot.toVectors(), (Table{{"a"}, {"b"}}));
}

TEST(SheetRowsTests, LargeSheetsReadBackAndChangeLikeSmallOnes) {
    // Several megabytes of cells: large enough to be packed into shared slabs.
    Table model(60000, std::vector<std::string>(3));
    for (std::size_t r = 0; r < model.size(); ++r)
        for (std::size_t c = 0; c < 3; ++c)
            model[r][c] = "row " + std::to_string(r) + " column " + std::to_string(c) + " İğ";
    SheetRows rows = SheetRows::fromVectors(model, 3);
    ASSERT_EQ(rows.toVectors(), model);

    const SheetRows snapshot = rows;
    rows.appendRow(std::vector<std::string>{"x", "y", "z"});
    model.push_back({"x", "y", "z"});
    rows.setCell(30000, 2, "edited");
    model[30000][2] = "edited";
    rows.insertColumn(0, "first");
    for (auto& row : model) row.insert(row.begin(), "first");
    EXPECT_EQ(rows.toVectors(), model);
    EXPECT_EQ(snapshot.rowCount(), 60000u);
    EXPECT_EQ(snapshot.cell(30000, 2), "row 30000 column 2 İğ");

    std::vector<std::uint32_t> reversed(rows.rowCount());
    for (std::uint32_t i = 0; i < reversed.size(); ++i)
        reversed[i] = static_cast<std::uint32_t>(reversed.size() - 1 - i);
    const SheetRows backwards = rows.selecting(reversed);
    for (std::size_t i : {0u, 1u, 29999u, 60000u}) EXPECT_EQ(backwards.row(i).strings(), model[model.size() - 1 - i]);
}

// Packed chunks keep each cell's end in one or two bytes from its row's start, as their longest row allows, or
// in four from the chunk's start: rows at each edge, rows of empty cells and chunks of every kind read back and
// change like the rest.
TEST(SheetRowsTests, PackedRowsAtEachEdgeReadBackAndChange) {
    Table model = makeTable(60000, 5);  // past the first megabyte (some 17,000 rows), chunks are packed into slabs
    const auto rowOf = [](std::size_t bytes) {  // five cells, `bytes` in all, the last one empty
        std::vector<std::string> row(5);
        row[0] = std::string(bytes / 2, 'a');
        row[2] = std::string(bytes - bytes / 2, 'b');
        return row;
    };
    model[30000] = rowOf(255);  // the most a row may hold in one-byte ends
    model[33000] = rowOf(256);
    model[39000] = rowOf(65535);  // the most a row may hold in two-byte ends
    model[42000] = rowOf(65536);  // one byte more: its chunk keeps four-byte ends
    model[45000] = rowOf(0);
    model[55000] = rowOf(70000);
    SheetRows rows = SheetRows::fromVectors(model, 5);
    ASSERT_EQ(rows.toVectors(), model);
    for (const std::size_t r : {30000u, 33000u, 39000u, 42000u, 45000u, 55000u}) {
        EXPECT_EQ(rows.row(r).textBytes(), model[r][0].size() + model[r][2].size()) << r;
        EXPECT_EQ(rows.cell(r, 2), model[r][2]) << r;
    }

    const SheetRows snapshot = rows;
    rows.setCell(39000, 4, "end");
    model[39000][4] = "end";
    rows.setCell(42001, 0, "");
    model[42001][0] = "";
    rows.setCell(33000, 0, "");
    model[33000][0] = "";
    const std::vector<std::size_t> remove = {38999, 42000, 50000};
    rows.removeRows(remove);
    for (auto it = remove.rbegin(); it != remove.rend(); ++it)
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(*it));
    EXPECT_EQ(rows.toVectors(), model);
    EXPECT_EQ(snapshot.cell(42000, 2), std::string(32768, 'b'));

    // Runs of rows out of packed chunks of both kinds are copied.
    std::vector<std::uint32_t> picked;
    for (std::uint32_t r = 29000; r < 44000; r += 3) picked.push_back(r);
    for (std::uint32_t r = 46080; r < 47104; ++r) picked.push_back(r);
    const SheetRows selected = rows.selecting(picked);
    for (std::size_t i = 0; i < picked.size(); ++i) ASSERT_EQ(selected.row(i).strings(), model[picked[i]]) << i;

    // Appending to a sheet that holds its packed last chunk (of short rows) alone grows that chunk in place.
    SheetRows alone = SheetRows::fromVectors(model, 5);
    Table grown = model;
    alone.appendRow(std::vector<std::string>{"x", "", "z"});
    grown.push_back({"x", "", "z", "", ""});
    EXPECT_EQ(alone.toVectors(), grown);
    rows.insertColumn(5, "fill");
    for (auto& row : model) row.push_back("fill");
    EXPECT_EQ(rows.toVectors(), model);
}

// Packed, a row of ten cells costs its text and 14 bytes where no row holds more than 255, 24 where none holds
// more than 64 KiB; not 40 (the first megabyte of a sheet is held unpacked).
TEST(SheetRowsTests, PackedRowsTakeOneOrTwoBytesACellAndFourARow) {
    struct Case {
        std::size_t cellBytes, rows, packedRowBytes;
    };
    for (const Case& test : {Case{2, 600000, 14}, Case{30, 60000, 24}}) {
        const std::string cell(test.cellBytes, 'x');
        SheetRowsBuilder builder(10);
        for (std::size_t r = 0; r < test.rows; ++r) {
            for (std::size_t c = 0; c < 10; ++c) builder.appendCell(cell);
            builder.endRow();
        }
        const SheetRows rows = builder.finish();
        EXPECT_EQ(rows.cell(test.rows - 1, 9), cell);
        const std::size_t text = test.rows * 10 * test.cellBytes;
        EXPECT_GT(rows.memoryBytes(), text + test.rows * test.packedRowBytes) << test.cellBytes;
        EXPECT_LT(rows.memoryBytes(), text + test.rows * (test.packedRowBytes + 2)) << test.cellBytes;
    }
}

// Every way of getting slabs gives the same rows, a builder goes on after finish() with none of the rows it gave,
// and rows in reused slabs change like any others: rows at each edge (a row larger than a reused slab, a chunk
// ended by its size, rows of no text).
TEST(SheetRowsTests, EveryKindOfSlabGivesTheSameRows) {
    Table model = makeTable(9000, 4);
    model[1500][1] = std::string(std::size_t{5} << 20, 'w');  // more than a slab of reused() holds at first
    for (std::size_t r = 2000; r < 2020; ++r) model[r][3] = std::string(std::size_t{1} << 20, 'm');
    for (std::size_t r = 3000; r < 4100; ++r) model[r] = std::vector<std::string>(4);
    for (const auto slabs :
         {SheetRowsBuilder::Slabs::preparedAhead, SheetRowsBuilder::Slabs::onDemand, SheetRowsBuilder::Slabs::reused}) {
        SheetRowsBuilder builder(4, slabs);
        for (int round = 0; round < 2; ++round) {
            for (const auto& row : model) {
                for (const auto& cell : row) builder.appendCell(cell);
                builder.endRow();
            }
            SheetRows rows = builder.finish();
            ASSERT_EQ(rows.toVectors(), model) << static_cast<int>(slabs) << " " << round;
            Table changed = model;
            rows.setCell(2010, 3, "edited");
            changed[2010][3] = "edited";
            rows.removeRow(10);
            changed.erase(changed.begin() + 10);
            EXPECT_EQ(rows.toVectors(), changed) << static_cast<int>(slabs);
        }
    }
}

// A slab of reused() that is dropped is handed out again, empty, with the pages it had.
TEST(SheetRowsTests, ReusedSlabsAreHandedOutAgain) {
    const std::size_t bytes = std::size_t{37} << 20;  // a size no other test asks for
    std::shared_ptr<SheetRowSlab> slab = SheetRowSlab::reused(bytes - 5);
    ASSERT_GE(slab->capacity(), bytes - 5);
    char* first = slab->allocate(bytes - 5);
    ASSERT_NE(first, nullptr);
    first[bytes - 6] = 'x';
    EXPECT_EQ(slab->allocate(64), nullptr);
    slab.reset();
    const std::shared_ptr<SheetRowSlab> again = SheetRowSlab::reused(bytes - 100);
    EXPECT_EQ(again->used(), 0u);
    EXPECT_EQ(again->allocate(bytes - 5), first);
    EXPECT_EQ(first[bytes - 6], 'x');
    // A second one asked for while the first is held is another.
    const std::shared_ptr<SheetRowSlab> other = SheetRowSlab::reused(bytes);
    EXPECT_NE(other->allocate(8), first);
}

// Rows whose chunks read the given columns from overlays: every cell of those columns gets `tag` in front
// (every fifth one becomes empty), the other columns stay shared with `rows`. `model` is changed to match.
// Every other chunk's overlays are packed into slabs, as a rewrite leaves them.
SheetRows withColumnsRewritten(const SheetRows& rows, Table& model, const std::vector<std::size_t>& columns,
                               const std::string& tag) {
    SheetRows result;  // takes the column count of the first chunk appended
    std::shared_ptr<SheetRowSlab> slab;
    const auto& starts = rows.chunkStarts();
    for (std::size_t chunk = 0; chunk < starts.size(); ++chunk) {
        const std::size_t end = chunk + 1 < starts.size() ? starts[chunk + 1] : rows.rowCount();
        std::vector<std::shared_ptr<const SheetColumnCells>> replaced(rows.columnCount());
        for (const std::size_t column : columns) {
            auto cells = std::make_shared<SheetColumnCells>();
            for (std::size_t r = starts[chunk]; r < end; ++r) {
                model[r][column] = r % 5 == 0 ? "" : tag + std::string(rows.cell(r, column));
                cells->append(model[r][column]);
            }
            if (chunk % 2 == 0) cells->pack(slab);
            replaced[column] = std::move(cells);
        }
        result.appendChunkReplacingColumns(rows, chunk, std::move(replaced));
    }
    return result;
}

TEST(SheetRowsTests, RewrittenColumnsShareTheOthersWithTheirInput) {
    Table model = makeTable(5000, 12);
    const SheetRows rows = SheetRows::fromVectors(model, 12);
    const SheetRows rewritten = withColumnsRewritten(rows, model, {2}, "new ");
    EXPECT_EQ(rewritten.toVectors(), model);
    EXPECT_EQ(rows.toVectors(), makeTable(5000, 12));
    // Only the one column's cells are held anew, not whole chunks.
    EXPECT_GT(rewritten.unsharedBytes(rows), 0u);
    EXPECT_LT(rewritten.unsharedBytes(rows), rows.memoryBytes() / 6);
    // A sheet holding both counts their shared columns once.
    SheetRows both = rows;
    both.append(rewritten);
    EXPECT_LT(both.memoryBytes(), rows.memoryBytes() + rows.memoryBytes() / 4);

    // Rewritten in every column, a chunk holds nothing of its input any more.
    std::vector<std::size_t> everyColumn(12);
    for (std::size_t c = 0; c < everyColumn.size(); ++c) everyColumn[c] = c;
    const SheetRows whole = withColumnsRewritten(rewritten, model, everyColumn, "all ");
    EXPECT_EQ(whole.toVectors(), model);
    EXPECT_EQ(whole.unsharedBytes(rows), whole.unsharedBytes(rewritten));
    EXPECT_LT(whole.memoryBytes() - whole.unsharedBytes(rows), 1024u);
}

// Steps that each change a few cells of a column already rewritten: each holds only the cells it changed, the
// earlier steps' cells showing through where it holds none, however many steps there are.
TEST(SheetRowsTests, SparseStepsOverARewrittenColumnHoldOnlyTheirCells) {
    Table model = makeTable(6000, 4);
    const SheetRows plain = SheetRows::fromVectors(model, 4);
    SheetRows rows = withColumnsRewritten(plain, model, {1}, "first ");
    const std::vector<std::size_t> starts = rows.chunkStarts();  // the same in every step
    std::size_t writtenWhole = 0;
    for (std::size_t step = 0; step < 12; ++step) {
        SheetRows next;
        std::shared_ptr<SheetRowSlab> slab;
        std::size_t changedBytes = 0;
        for (std::size_t chunk = 0; chunk < starts.size(); ++chunk) {
            const std::size_t end = chunk + 1 < starts.size() ? starts[chunk + 1] : rows.rowCount();
            auto cells = SheetColumnCells::sparse(end - starts[chunk]);
            for (std::size_t r = starts[chunk]; r < end; ++r)
                if (r % 16 == step) {
                    model[r][1] = "step " + std::to_string(step);
                    cells->append(r - starts[chunk], model[r][1]);
                    changedBytes += model[r][1].size() + sizeof(std::uint32_t);
                }
            cells->pack(slab);
            std::vector<std::shared_ptr<const SheetColumnCells>> replaced(rows.columnCount());
            replaced[1] = std::move(cells);
            next.appendChunkReplacingColumns(rows, chunk, std::move(replaced));
        }
        ASSERT_EQ(next.toVectors(), model) << "step " << step;
        for (std::size_t r = 0; r < model.size(); r += 97) {
            std::size_t bytes = 0;
            for (const auto& cell : model[r]) bytes += cell.size();
            ASSERT_EQ(next.row(r).textBytes(), bytes) << "row " << r << ", step " << step;
        }
        // The changed cells and a little per chunk to say which rows they are, not the column; only once in many
        // steps is the column written whole, so that a read passes through few layers.
        if (next.unsharedBytes(rows) >= changedBytes + starts.size() * 1024) ++writtenWhole;
        rows = std::move(next);
    }
    EXPECT_LE(writtenWhole, 1u);
}

// A row's size is the sum of its cells' sizes, wherever they lie: rewritten columns are read from overlays
// apart from the row's other cells.
TEST(SheetRowsTests, ARowsSizeIsTheSumOfItsCells) {
    const Table plain = makeTable(3000, 5);
    const SheetRows rows = SheetRows::fromVectors(plain, 5);
    const std::vector<std::vector<std::size_t>> rewrites = {{}, {0}, {4}, {0, 4}, {1, 2, 3}, {0, 1, 2, 3, 4}};
    for (const auto& columns : rewrites) {
        Table model = plain;
        const SheetRows rewritten = columns.empty() ? rows : withColumnsRewritten(rows, model, columns, "longer ");
        for (std::size_t r = 0; r < model.size(); ++r) {
            std::size_t bytes = 0;
            for (const auto& cell : model[r]) bytes += cell.size();
            const SheetRowView row = rewritten.row(r);
            ASSERT_EQ(row.textBytes(), bytes) << "row " << r << ", " << columns.size() << " columns";
            ASSERT_LE(bytes, rewritten.rowTextBytesBound()) << "row " << r << ", " << columns.size() << " columns";
            // The quick bound decides only what it can: a limit just under or at the size is decided exactly.
            for (const std::size_t limit : {bytes - 1, bytes, bytes + 1, std::size_t{1} << 20})
                ASSERT_EQ(row.textBytesExceed(limit), bytes > limit)
                    << "row " << r << ", limit " << limit << ", " << columns.size() << " columns";
        }
    }
}

// The bound on a row's text is read from whole chunks: one large row raises it, small rows keep it near the
// size of one chunk's text.
TEST(SheetRowsTests, NoRowHoldsMoreTextThanTheBound) {
    EXPECT_EQ(SheetRows(3).rowTextBytesBound(), 0u);
    Table model = makeTable(5000, 4);
    SheetRows rows = SheetRows::fromVectors(model, 4);
    std::size_t total = 0;
    for (const auto& row : model)
        for (const auto& cell : row) total += cell.size();
    EXPECT_GT(rows.rowTextBytesBound(), 0u);
    EXPECT_LT(rows.rowTextBytesBound(), total / 3);  // a chunk of 1,024 rows, not the whole text
    const std::string large(std::size_t{1} << 21, 'x');
    rows.setCell(4321, 2, large);
    EXPECT_GE(rows.rowTextBytesBound(), rows.row(4321).textBytes());
    EXPECT_GT(rows.rowTextBytesBound(), large.size());
}

// Every change and read of rows with overlaid chunks gives what it gives on the same rows built plainly.
TEST(SheetRowsTests, OverlaidChunksBehaveLikePlainOnes) {
    const std::vector<std::string_view> row3 = {"x", "", "z"};
    const std::vector<std::string_view> shortRow = {"only"};
    struct Case {
        const char* name;
        std::function<void(SheetRows&)> change;
    };
    const std::vector<Case> cases = {
        {"nothing", [](SheetRows&) {}},
        {"setCell in an overlay", [](SheetRows& rows) { rows.setCell(1024, 1, "set"); }},
        {"setCell in the base", [](SheetRows& rows) { rows.setCell(1023, 0, ""); }},
        {"setRow", [&](SheetRows& rows) { rows.setRow(2047, row3); }},
        {"appendRow", [&](SheetRows& rows) { rows.appendRow(shortRow); }},
        {"appendRow twice",
         [&](SheetRows& rows) {
             rows.appendRow(row3);
             rows.appendRow(std::vector<std::string>{"a", "b", "c"});
         }},
        {"insertRow at a border", [&](SheetRows& rows) { rows.insertRow(1024, row3); }},
        {"insertRow first", [&](SheetRows& rows) { rows.insertRow(0, shortRow); }},
        {"removeRow", [](SheetRows& rows) { rows.removeRow(1023); }},
        {"removeRows",
         [](SheetRows& rows) {
             const std::vector<std::size_t> gone = {0, 1, 1024, 2047, 2048, rows.rowCount() - 1};
             rows.removeRows(gone);
         }},
        {"append itself", [](SheetRows& rows) { rows.append(SheetRows(rows)); }},
        {"insertColumn", [](SheetRows& rows) { rows.insertColumn(1, "fill"); }},
        {"insertColumn last", [](SheetRows& rows) { rows.insertColumn(rows.columnCount()); }},
        {"removeColumn overlaid", [](SheetRows& rows) { rows.removeColumn(1); }},
        {"removeColumn plain", [](SheetRows& rows) { rows.removeColumn(0); }},
        {"selecting some",
         [](SheetRows& rows) {
             const std::vector<std::uint32_t> some = {3000, 5, 1023, 1024, 1025, 0, 2999};
             rows = rows.selecting(some);
         }},
        {"selecting all",
         [](SheetRows& rows) {
             std::vector<std::uint32_t> all(rows.rowCount());
             for (std::uint32_t i = 0; i < all.size(); ++i) all[i] = i;
             rows = rows.selecting(all);
         }},
        {"clear", [](SheetRows& rows) { rows.clear(); }},
    };
    // Rewritten once in column 1; or again in column 2, twice over; or then in every column.
    for (const int rewrites : {1, 2, 3}) {
        Table model = makeTable(3001, 3);
        SheetRows overlaid = withColumnsRewritten(SheetRows::fromVectors(model, 3), model, {1}, "a ");
        if (rewrites >= 2) {
            overlaid = withColumnsRewritten(overlaid, model, {2}, "b ");
            overlaid = withColumnsRewritten(overlaid, model, {2}, "c ");
        }
        if (rewrites == 3) overlaid = withColumnsRewritten(overlaid, model, {0, 1, 2}, "d ");
        for (const auto& testCase : cases) {
            SCOPED_TRACE(std::string(testCase.name) + ", rewrites " + std::to_string(rewrites));
            SheetRows changed = overlaid;
            SheetRows plain = SheetRows::fromVectors(model, 3);
            testCase.change(changed);
            testCase.change(plain);
            EXPECT_EQ(changed.toVectors(), plain.toVectors());
            EXPECT_TRUE(changed == plain);
            EXPECT_TRUE(plain == changed);
            EXPECT_EQ(changed.columnCount(), plain.columnCount());
            for (const std::size_t r : {0u, 1023u, 1024u, 2047u, 2048u, 3000u})
                if (r < plain.rowCount()) {
                    EXPECT_EQ(changed.row(r).strings(), plain.row(r).strings()) << r;
                }
            EXPECT_GT(changed.memoryBytes(), 0u);
            EXPECT_EQ(overlaid.toVectors(), model);  // the rows it was changed from stay as they were
        }
    }

    // The sole owner of an overlaid last chunk grows it in place.
    Table model = makeTable(1000, 3);
    SheetRows sole = withColumnsRewritten(SheetRows::fromVectors(model, 3), model, {0, 2}, "s ");
    sole.appendRow(row3);
    model.push_back({"x", "", "z"});
    sole.setCell(999, 2, "edited");
    model[999][2] = "edited";
    EXPECT_EQ(sole.toVectors(), model);
}

}  // namespace
}  // namespace zuva
