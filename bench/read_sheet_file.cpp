// Reads one file the way the studio does and prints the time, the throughput and the peak memory:
// read_sheet_file <path>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

#include "core/read/TabularFileReader.h"

namespace {

// On Linux ru_maxrss is in kilobytes and is the highest value of the process's whole life, so it
// never falls between two calls.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: read_sheet_file <path>\n");
        return 2;
    }
    // Must be taken before the read, since the peak only grows and the start-up share could not be
    // told apart afterwards.
    const long before = peakKilobytes();
    const auto start = std::chrono::steady_clock::now();
    const zuva::LoadedSheetPayload payload = zuva::TabularFileReader().readFile(argv[1]);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double megabytes = static_cast<double>(payload.metadata.fileSizeBytes) / 1e6;
    std::printf("%zu rows x %zu columns, %.1f MB in %.3f s (%.0f MB/s)\n", payload.rows.rowCount(),
                payload.columns.size(), megabytes, seconds, megabytes / seconds);
    // The last figure sets the whole process's peak, start-up included, against the file: a peak
    // of 204,800 kB is 209,715,200 bytes, which for a file of 100,000,000 bytes prints as 2.10.
    std::printf("peak memory %.1f MB (%.1f MB before reading), rows hold %.1f MB, %.2f x file size\n",
                static_cast<double>(peakKilobytes()) / 1024.0, static_cast<double>(before) / 1024.0,
                static_cast<double>(payload.rows.memoryBytes()) / 1e6,
                static_cast<double>(peakKilobytes()) * 1024.0 / static_cast<double>(payload.metadata.fileSizeBytes));
    for (const auto& column : payload.columns)
        std::printf("  %s %s\n", column.name.c_str(), std::string(zuva::rawValue(column.inferredType)).c_str());
    return 0;
}
