#pragma once
// Decoded delimited text to a sheet's rows: the first record is the header, the widest of the first 200 records
// fixes the column count, and every later record becomes a row of that width (cut or padded). Each stretch of
// the text is checked for NUL as it is taken, and the pages of a mapped file behind what has been copied go
// back to the system.
//
// A large text is parsed in parts side by side (cut by DelimitedRecordCuts), one run of parts per thread, and
// gives the rows one pass gives, cell for cell; a small text, or a machine with one thread, takes one pass.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/SheetRows.h"

namespace zuva {

class MappedFile;
class SheetReadProgress;

struct DelimitedRows {
    std::vector<std::string> header;  // the first record's fields
    std::size_t columnCount = 0;
    SheetRows rows;
};

namespace DelimitedRowsReader {

// `releasable` is the mapped file the text lies in, or null. `partBytes` 0 chooses (ReadParts::partBytesFor); another
// value parses parts of about that size whatever the machine, one pass when the text is no larger (tests put part edges
// everywhere with small ones). `progress`, when given, is set to the text's size and advanced, from the reading
// threads, as stretches of it are parsed: every few MiB and once at the end. Throws SheetReaderError: emptyFile when
// the text holds no record, notTextTable (naming `fileName`) when it holds a NUL, tooLarge when its rows would pass the
// cell budget.
DelimitedRows read(std::string_view text, char delimiter, MappedFile* releasable, const std::string& fileName,
                   std::size_t partBytes = 0, SheetReadProgress* progress = nullptr);

}  // namespace DelimitedRowsReader
}  // namespace zuva
