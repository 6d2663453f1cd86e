#pragma once
// Case-insensitive text tests of the data store. Query and cell are folded by the same rules (full Unicode
// case folding, then NFC), so a cell always matches its own text whatever the process locale. ASCII text
// takes a fast path; safe to use from several threads at once.
#include <string>
#include <string_view>

#include "core/model/SheetRows.h"

namespace zuva {

class SheetTextMatcher {
public:
    explicit SheetTextMatcher(std::string_view needle);
    bool isEmpty() const { return folded_.empty(); }
    // The cell contains the needle, ignoring case.
    bool containedIn(std::string_view cell) const;
    // Some cell of the row contains the needle, ignoring case: containedIn() of each cell, mostly decided by one
    // look at the row's text.
    bool containedInSomeCell(const SheetRowView& row) const;
    // The cell equals the needle, ignoring case.
    bool equals(std::string_view cell) const;

private:
    std::u16string folded_;    // the needle, folded
    std::string foldedASCII_;  // the same when it is ASCII
    std::string asciiRun_;     // otherwise its longest ASCII run, lower case
    bool foldedIsASCII_ = false;
};

}  // namespace zuva
