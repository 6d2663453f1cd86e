#pragma once
// The peak of the process's resident memory over a stretch of work, from the kernel's own count (Linux).
#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>

namespace zuva::test {

// A field of /proc/self/status, in kB.
inline std::size_t statusKB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stoul(line.substr(field.size() + 1));
    return 0;
}

// Made before the work: resets the high-water mark, so that peakMB() is what the work added at its peak.
class PeakMemory {
public:
    PeakMemory() {
        std::ofstream("/proc/self/clear_refs") << "5";
        before_ = statusKB("VmRSS");
    }
    std::size_t peakMB() const {
        const std::size_t peak = statusKB("VmHWM");
        return (peak - std::min(before_, peak)) / 1024;
    }

private:
    std::size_t before_ = 0;
};

}  // namespace zuva::test
