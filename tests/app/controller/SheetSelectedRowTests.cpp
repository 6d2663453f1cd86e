#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "app/controller/SheetSelectedRow.h"

namespace zuva {
namespace {

// A store of `cities`, sorted by name descending: the rows shown are in another order than the store's.
SheetDataStore sortedCities() {
    SheetDataStore store;
    LoadedSheetPayload payload;
    payload.columns = test::textColumns({"city"});
    payload.rows = test::rowsOf({{"Ankara"}, {"Bursa"}, {"Izmir"}, {"Van"}});
    store.load(std::move(payload));
    store.toggleSort(store.columnId(0));
    store.toggleSort(store.columnId(0));  // Van, Izmir, Bursa, Ankara
    return store;
}

// Where a projection computed off the GUI thread found the selected row is taken as it stands while the row is the
// one picked and the store unchanged; otherwise the rows shown are searched.
TEST(SheetSelectedRowTests, APositionCarriedByTheProjectionStandsWhileItHolds) {
    const SheetDataStore store = sortedCities();
    ASSERT_EQ(store.visibleRowIndices(), (std::vector<std::uint32_t>{3, 2, 1, 0}));
    const struct {
        const char* name;
        std::uint32_t row;
        std::uint64_t version;
        std::optional<int> shown;
    } cases[] = {
        // Carried for the row picked, in the store as it is: taken, even that the row left the rows shown.
        {"the row picked", 1, store.version(), std::nullopt},
        {"another row", 3, store.version(), 2},
        {"an older store", 1, store.version() - 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SheetSelectedRow selected;
        ASSERT_TRUE(selected.pick(2, store));  // Bursa
        ASSERT_EQ(selected.row(), 1u);
        selected.carry(c.row, std::nullopt, c.version);
        EXPECT_EQ(selected.positionIn(store), c.shown);
    }
}

}  // namespace
}  // namespace zuva
