#pragma once
// Records of JSON documents and JSON Lines text as sheet rows. Each record is a JSON object; its keys become
// columns in order of first appearance (the new keys of one record in ascending order). Cells: strings as
// they are, numbers in shortest round-trip form, true/false as words, null and missing members empty, arrays
// and objects as compact JSON text.
//
// The parse functions return a result without headers when there are no records or no keys; the read
// functions throw SheetReaderError::emptyFile then, and the platform's error when the file cannot be read.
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
    static SheetReadResult parseDocument(std::string_view bytes);

    // One record per line that holds a JSON object; lines end at LF, CR or CR LF. Other lines (blank,
    // broken, not an object) are skipped. Invalid UTF-8 is replaced by U+FFFD first.
    static SheetReadResult parseLines(std::string_view bytes);
};

}  // namespace zuva
