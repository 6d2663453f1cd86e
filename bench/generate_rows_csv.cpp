// Writes the benchmark's CSV: generate_rows_csv <path> [rows] [shape] (1,000,000 rows by default). The shape is
// "rows" (the default), "orders" or "distinct-orders" (orders whose customers nearly all differ).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/RowsCSVGenerator.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: generate_rows_csv <path> [rows] [rows|orders|distinct-orders]\n");
        return 2;
    }
    const std::size_t rows = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000000;
    const std::string shape = argc > 3 ? argv[3] : "rows";
    if (shape != "rows" && shape != "orders" && shape != "distinct-orders") {
        std::fprintf(stderr, "unknown shape %s\n", shape.c_str());
        return 2;
    }
    const std::string text = shape == "rows" ? zuva::bench::generateRowsCSV(rows)
                                             : zuva::bench::generateOrdersCSV(rows, shape == "distinct-orders");
    std::ofstream out(argv[1], std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    std::printf("%zu rows, %zu bytes\n", rows, text.size());
    return 0;
}
