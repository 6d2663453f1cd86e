// Reads arbitrary bytes as a delimited text file, the way a file the user opens is read (encoding and
// delimiter detection, parsing, header normalisation, inference): it must give a sheet or a reader error.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/read/SheetReaderError.h"
#include "core/read/TabularFileReader.h"

namespace {

const std::filesystem::path& scratchFile() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zuva-fuzz-" + std::to_string(::getpid()) + ".csv");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(scratchFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        const zuva::LoadedSheetPayload payload = zuva::TabularFileReader().readFile(scratchFile());
        for (const auto& column : payload.columns)
            if (column.id >= payload.rows.columnCount() && payload.rows.rowCount() > 0) std::abort();
    } catch (const zuva::SheetReaderError&) {}
    return 0;
}
