#pragma once
#include <cstdint>
#include <string>

#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

// What a finished program left behind. The streams are raw bytes; the *String accessors decode them as
// UTF-8 with every invalid sequence replaced by U+FFFD.
struct ZuvaProcessResult {
    std::int32_t exitCode = 0;  // the exit status, or the signal number when a signal ended the program
    std::string stdout;         // complete, or its last 32768 bytes
    std::string stderr;         // at most its last 32768 bytes

    std::string stdoutString() const { return ZuvaUnicode::repairedUTF8(stdout); }
    std::string stderrString() const { return ZuvaUnicode::repairedUTF8(stderr); }
};

}  // namespace zuva
