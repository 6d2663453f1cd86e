#pragma once
// Cuts a byte stream into lines at LF, CR and CR LF (and nothing else: U+2028, U+2029 and NEL stay inside a
// line), handing each line on without its break as soon as the break arrives. A CR ends its line at once; an LF
// that follows it, even in the next piece, is then skipped.
#include <functional>
#include <string>
#include <string_view>

namespace zuva {

class ZuvaLineSplitter {
public:
    // Returns false to stop: the rest of the piece is not looked at.
    using LineHandler = std::function<bool(std::string_view line)>;

    // Returns false when the handler stopped.
    bool feed(std::string_view bytes, const LineHandler& onLine);
    // The last line when the stream ended without a break after it.
    bool finish(const LineHandler& onLine);

private:
    std::string pending_;
    bool skipLineFeed_ = false;
};

}  // namespace zuva
