/*
 * Keeps only the unfinished tail between calls; a line that lies whole in one piece is passed on
 * uncopied, so the handler's view holds only during its call.
 */
#include "kit/ai/ZuvaLineSplitter.h"

namespace zuva {

bool ZuvaLineSplitter::feed(std::string_view bytes, const LineHandler& onLine) {
    std::size_t start = 0;
    // For "a\r" and then "\nb", the first call hands on "a" and sets the flag; the second starts
    // at 1 and keeps "b". An empty piece leaves the flag set.
    if (skipLineFeed_ && !bytes.empty()) {
        skipLineFeed_ = false;
        if (bytes.front() == '\n') start = 1;
    }
    for (std::size_t i = start; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r') continue;
        bool keepGoing;
        if (pending_.empty()) {
            keepGoing = onLine(bytes.substr(start, i - start));
        } else {
            pending_.append(bytes.substr(start, i - start));
            keepGoing = onLine(pending_);
            pending_.clear();
        }
        start = i + 1;
        if (c == '\r') {
            if (start < bytes.size()) {
                if (bytes[start] == '\n') ++start;
            } else {
                skipLineFeed_ = true;
            }
            // The loop's increment then lands on `start`, past a skipped LF.
            i = start - 1;
        }
        if (!keepGoing) return false;
    }
    pending_.append(bytes.substr(start));
    return true;
}

bool ZuvaLineSplitter::finish(const LineHandler& onLine) {
    if (pending_.empty()) return true;
    std::string last;
    last.swap(pending_);
    return onLine(last);
}

}  // namespace zuva
