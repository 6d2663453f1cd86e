#pragma once
// Case-insensitive text tests of the data store. Query and cell are folded by the same rules (full Unicode
// case folding, then NFC), so a cell always matches its own text whatever the process locale; ASCII cells
// take a fast path.
#include <string>
#include <string_view>

namespace zuva {

class SheetTextMatcher {
public:
    explicit SheetTextMatcher(std::string_view needle);
    bool isEmpty() const { return folded_.empty(); }
    // The cell contains the needle, ignoring case.
    bool containedIn(std::string_view cell) const;
    // The cell equals the needle, ignoring case.
    bool equals(std::string_view cell) const;

    // Folded form used for comparisons (UTF-8).
    static std::string folded(std::string_view text);

private:
    std::string folded_;
    bool foldedIsASCII_ = true;
};

}  // namespace zuva
