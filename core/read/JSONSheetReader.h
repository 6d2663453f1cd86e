#pragma once
// Records of JSON documents and JSON Lines text as sheet rows. Each record is a JSON object; its keys become
// columns in order of first appearance (the new keys of one record in ascending order). Cells: strings as
// they are, numbers in shortest round-trip form, true/false as words, null and missing members empty, arrays
// and objects as compact JSON text.
//
// The parse functions return a result without headers when there are no records or no keys; the read
// functions throw SheetReaderError::emptyFile then, and the platform's error when the file cannot be read.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/read/SheetReadProgress.h"
#include "core/read/SheetReadResult.h"

namespace zuva {

class MappedFile;

class JSONSheetReader {
public:
    // `progress`, when given, can stop the read (see SheetReadProgress): a document between its passes, lines
    // every few megabytes.
    static SheetReadResult readDocument(const std::filesystem::path& path, const SheetReadProgress* progress = nullptr);
    static SheetReadResult readLines(const std::filesystem::path& path, const SheetReadProgress* progress = nullptr);

    // The records of a whole document: the objects of a top-level array of objects; or, for a top-level
    // object, the objects of its first member holding an array of objects, else the object itself. Throws
    // nlohmann::json::parse_error for a syntax error or a top-level scalar.
    // A large top-level array is read in parts side by side (cut between its elements), with the sheet or the
    // failure one pass gives; so is a top-level object's array of records when it is the object's last member.
    static SheetReadResult parseDocument(std::string_view bytes);
    // The same in parts of about `partBytes` whatever the machine (for tests); 0 chooses as parseDocument does.
    static SheetReadResult parseDocumentInParts(std::string_view bytes, std::size_t partBytes);

    // One record per line that holds a JSON object; lines end at LF, CR or CR LF. Other lines (blank,
    // broken, not an object) are skipped. Invalid UTF-8 is replaced by U+FFFD first.
    // A large text is read in parts side by side (cut at line ends), with the sheet one pass gives.
    static SheetReadResult parseLines(std::string_view bytes);
    // The same in parts of about `partBytes` whatever the machine (tests put part edges everywhere); one pass
    // when the text is no larger. 0 chooses as parseLines does.
    static SheetReadResult parseLinesInParts(std::string_view bytes, std::size_t partBytes);

    // The records handed over part by part instead of kept, for work that needs no record after it has seen it:
    // the first records (at least `firstRows` of them, when there are as many) are read in one pass and go to
    // begin(head), which answers which of the head's columns it reads (a flag for each; the cells of the others
    // may come empty), or none to stop the reading. Then take(part, rows) gets the head's rows as part 0 and
    // every later record in parts 1, 2, … in the text's order, from several threads at once, laid out under the
    // head's columns: a key the head lacks is not laid out (rows end before it). take() may throw
    // ReadParts::RowsEnough once it needs no more rows; the rest is then still read, for its keys alone. When
    // later records bring keys the head lacks, settle(columns) gets the columns one pass gives (the head's, then
    // those keys in order of first appearance) once every record is read, and answers whether what was handed
    // over stands under them; if not, it is to be forgotten, and everything is handed over again under those
    // columns: begin() gets the head's rows laid out under them all, take() every record so (a part reads no key
    // that is new then).
    // Returns whether every record was handed over as one pass reads it (or take() had enough): false when
    // begin() stopped the reading, the head has no keys, or, for a document, its records are not the objects of
    // its top-level array or of the array that is its top-level object's last member, or a part is not JSON; what was
    // handed over is then to be forgotten (a whole read gives the sheet or the failure). `bytes` lies in the mapped
    // file `releasable`, or null, whose pages go once read; `partBytes` 0 chooses parts of a few MiB. Throws what
    // begin(), take() and settle() throw.
    using HeadTaker = std::function<std::optional<std::vector<char>>(const SheetReadResult& head)>;
    using PartTaker = std::function<void(std::size_t part, const SheetRows& rows)>;
    using Settler = std::function<bool(const std::vector<std::string>& columns)>;
    static bool handLinesOver(std::string_view bytes, MappedFile* releasable, std::size_t firstRows,
                              std::size_t partBytes, const HeadTaker& begin, const PartTaker& take,
                              const Settler& settle);
    static bool handDocumentOver(std::string_view bytes, MappedFile* releasable, std::size_t firstRows,
                                 std::size_t partBytes, const HeadTaker& begin, const PartTaker& take,
                                 const Settler& settle);
};

}  // namespace zuva
