// Writes the benchmark's data: generate_rows_csv <path> [rows] [shape] (1,000,000 rows by default). The shape is
// "rows" (the default), "orders", "distinct-orders" (orders whose customers nearly all differ), "defaults-first-orders"
// (those opened by a block of default rows) or "dated-orders" (those sorted by their date). Rows to a path
// ending in .jsonl are written as JSON Lines, to one ending in .json as a JSON array of those records; they are
// written in batches, so that 20M rows need no file-sized buffer.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "bench/RowsCSVGenerator.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: generate_rows_csv <path> [rows] "
                             "[rows|orders|distinct-orders|defaults-first-orders|dated-orders]\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::size_t rows = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000000;
    const std::string shape = argc > 3 ? argv[3] : "rows";
    using zuva::bench::OrdersOrder;
    const std::map<std::string, std::pair<bool, OrdersOrder>> orders = {
        {"orders", {false, OrdersOrder::asMade}},
        {"distinct-orders", {true, OrdersOrder::asMade}},
        {"defaults-first-orders", {true, OrdersOrder::defaultsFirst}},
        {"dated-orders", {true, OrdersOrder::byDate}}};
    if (shape != "rows" && !orders.contains(shape)) {
        std::fprintf(stderr, "unknown shape %s\n", shape.c_str());
        return 2;
    }
    std::ofstream out(path, std::ios::binary);
    std::size_t bytes = 0;
    if (shape != "rows") {
        const auto& [numberedCustomers, order] = orders.at(shape);
        const std::string text = zuva::bench::generateOrdersCSV(rows, numberedCustomers, order);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        bytes = text.size();
    } else {
        const auto endsWith = [&](std::string_view suffix) { return path.ends_with(suffix); };
        const bool array = endsWith(".json");
        zuva::bench::RowsGenerator generator(array || endsWith(".jsonl") ? zuva::bench::RowsGenerator::Form::jsonLines
                                                                         : zuva::bench::RowsGenerator::Form::csv);
        std::string batch;
        generator.appendHeader(batch);
        const auto write = [&] {
            out.write(batch.data(), static_cast<std::streamsize>(batch.size()));
            bytes += batch.size();
            batch.clear();
        };
        if (array) batch += '[';
        for (std::size_t i = 1; i <= rows; ++i) {
            if (array && i > 1) batch += ',';  // an array's records: one a line, the comma opening the next
            generator.appendRow(batch);
            if (batch.size() >= (std::size_t{8} << 20)) write();
        }
        if (array) batch += "]\n";
        write();
    }
    if (!out) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return 1;
    }
    std::printf("%zu rows, %zu bytes\n", rows, bytes);
    return 0;
}
