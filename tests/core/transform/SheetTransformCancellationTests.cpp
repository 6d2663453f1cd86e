#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/model/SheetWorkCancelled.h"
#include "core/transform/SheetTransformEngine.h"
#include "support/CancelWhileRunning.h"
#include "support/SheetTestData.h"

namespace zuva {
namespace {

// Several chunks of rows, with spaces to trim, duplicates, empty rows and a garbled Turkish letter.
SheetStoreSnapshot sheet(std::size_t count) {
    std::vector<std::vector<std::string>> cells;
    for (std::size_t r = 0; r < count; ++r)
        cells.push_back({" r" + std::to_string(r % 700), std::to_string(r % 13), r % 50 == 0 ? "" : "Ä°zmir"});
    return {test::textColumns({"a", "b", "c"}), test::rowsOf(cells), nullptr, 0};
}

class SheetTransformCancellation : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override { SheetTransformEngine::splitWorkForTesting(GetParam()); }
    void TearDown() override { SheetTransformEngine::splitWorkForTesting(0); }
};

// Profiles cancelled while they run (as their first column is done) stop with SheetWorkCancelled, whether the rows
// are read in one part or in many; the same rows profiled again without a token give every column.
TEST_P(SheetTransformCancellation, ProfilesCancelledWhileTheyRunStop) {
    const SheetStoreSnapshot snapshot = sheet(20000);
    const auto cancel = ZuvaCancellationToken::make();
    std::atomic<std::size_t> done = 0;
    const auto cancelAtFirst = [&](std::size_t, const SheetColumnProfile&) {
        if (done++ == 0) cancel->cancel();
    };
    EXPECT_THROW(SheetTransformEngine::profileColumns(snapshot, cancelAtFirst, cancel.get()), SheetWorkCancelled);
    EXPECT_GE(done.load(), 1u);
    const auto whole = SheetTransformEngine::profileColumns(snapshot, {}, ZuvaCancellationToken::make().get());
    EXPECT_EQ(whole, SheetTransformEngine::profileColumns(snapshot.columns, snapshot.rows));
    EXPECT_EQ(whole.size(), 3u);
}

// Every engine of a document's work, cancelled while it runs (held at each of its looks at the token in turn while
// another thread cancels), gives no result but SheetWorkCancelled; given a token nobody cancels, the result it gives
// without.
TEST_P(SheetTransformCancellation, EveryEngineStopsOnItsToken) {
    const SheetStoreSnapshot snapshot = sheet(20000);
    const SheetRows& rows = snapshot.rows;
    const SheetPivotSpec pivot{0, 1, SheetAggregateKind::sum, 10};
    const struct {
        const char* name;
        std::function<std::string(const ZuvaCancellationToken*)> run;
    } engines[] = {
        {"profiles",
         [&](const ZuvaCancellationToken* cancel) -> std::string {
             return std::to_string(SheetTransformEngine::profileColumns(snapshot, {}, cancel)[0].uniqueCount);
         }},
        {"pivot",
         [&](const ZuvaCancellationToken* cancel) -> std::string {
             return std::to_string(SheetTransformEngine::computePivot(snapshot, pivot, cancel).grandTotalValue);
         }},
        {"trim",
         [&](const ZuvaCancellationToken* cancel) -> std::string {
             return std::string(SheetTransformEngine::trimAllWhitespace(rows, cancel).rows.cell(1, 0));
         }},
        {"repair",
         [&](const ZuvaCancellationToken* cancel) -> std::string {
             return std::string(
                 SheetTransformEngine::repairTurkishMojibake(snapshot.columns, rows, cancel).rows.cell(1, 2));
         }},
        {"deduplicate",
         [&](const ZuvaCancellationToken* cancel) -> std::string {
             return std::to_string(SheetTransformEngine::deduplicate(rows, 0, cancel).removedRows.size());
         }},
        {"drop empty rows",
         [&](const ZuvaCancellationToken* cancel) -> std::string {
             return std::to_string(SheetTransformEngine::dropEmptyRows(rows, cancel).rows.rowCount());
         }},
        {"regex",
         [&](const ZuvaCancellationToken* cancel) -> std::string {
             return std::to_string(SheetTransformEngine::regexReplace(rows, "r(\\d)", "R$1", 0, cancel).replacements);
         }},
    };
    for (const auto& engine : engines) {
        SCOPED_TRACE(engine.name);
        const std::string whole = engine.run(nullptr);
        const std::size_t looks =
            test::looksAtToken([&](const auto& token) { EXPECT_EQ(engine.run(token.get()), whole); });
        ASSERT_GT(looks, 2u);
        for (std::size_t look = 1; look <= looks; ++look) {
            std::optional<std::string> answer;
            bool stopped = false;
            EXPECT_TRUE(test::cancelAtLook(look,
                                           [&](const auto& token) {
                                               try {
                                                   answer = engine.run(token.get());
                                               } catch (const SheetWorkCancelled&) {
                                                   stopped = true;
                                               }
                                           }))
                << "look " << look;
            EXPECT_TRUE(stopped) << "look " << look;
            EXPECT_FALSE(answer) << "look " << look;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, SheetTransformCancellation, ::testing::Values(0, 997));

}  // namespace
}  // namespace zuva
