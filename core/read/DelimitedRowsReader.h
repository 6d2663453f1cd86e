#pragma once
// Decoded delimited text to a sheet's rows: the first record is the header, the widest of the first 200 records
// fixes the column count, and every later record becomes a row of that width (cut or padded). Each stretch of
// the text is checked for NUL as it is taken, and the pages of a mapped file behind what has been copied go
// back to the system.
//
// A large text is parsed in parts side by side (cut by DelimitedRecordCuts), one run of parts per thread, and
// gives the rows one pass gives, cell for cell; a small text, or a machine with one thread, takes one pass.
#include <cstddef>
#include <functional>
#include <optional>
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

// The same rows handed over part by part instead of kept: the header, the column count and the first `firstRows`
// rows go to begin(head) first, which answers which columns the later parts are needed for (a flag for each, those
// missing kept; the cells of the others come empty, and a row ends after the last column kept), or none to stop the
// reading there. Then take(part, rows) gets the rows of each part (part 0 the first rows, the parts numbered in the
// text's order) on the reading threads as each is parsed, a part at most a few parts per thread ahead of the earliest
// one not yet handed over; once it returns, the part's rows and pages are let go. `partBytes` 0 chooses parts of a few
// MiB. With `checkUTF8` each stretch is checked to be UTF-8 as it is read (the text is then the decoded text as it
// stands). Returns whether every row was handed over: false when begin() stopped the reading, or when the text proved
// not to be UTF-8, and what was handed over is to be forgotten. Throws what read() throws but tooLarge (no row is
// kept), and what begin() or take() throws.
bool readInParts(std::string_view text, char delimiter, MappedFile* releasable, const std::string& fileName,
                 std::size_t firstRows, std::size_t partBytes, bool checkUTF8,
                 const std::function<std::optional<std::vector<char>>(const DelimitedRows& head)>& begin,
                 const std::function<void(std::size_t part, const SheetRows& rows)>& take);

}  // namespace DelimitedRowsReader
}  // namespace zuva
