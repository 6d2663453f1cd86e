#pragma once
// The grid tests' sheet: tests/fixtures/studio/sales.csv (city, revenue, units, active, date; six rows) read
// by the engine's own reader.
#include "core/read/TabularFileReader.h"
#include "core/store/SheetDataStore.h"
#include "support/TestSupport.h"

namespace zuva::test {

inline std::filesystem::path salesFile() {
    return fixturePath("studio/sales.csv");
}

inline void loadSales(SheetDataStore& store) {
    store.load(TabularFileReader().readFile(salesFile()));
}

}  // namespace zuva::test
