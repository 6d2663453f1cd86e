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
#include <string_view>

#include "core/read/SheetReadProgress.h"
#include "core/read/SheetReadResult.h"

namespace zuva {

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
    // failure one pass gives.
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
};

}  // namespace zuva
