#pragma once
// The process's CPU time, for benchmarks that report it beside the wall time: on a shared machine the wall time
// alone says little. The load average beside it says how shared it was.
#include <cstdlib>
#include <sys/resource.h>

namespace zuva::bench {

// User + system time of every thread of the process, in milliseconds.
inline double processCPUms() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The load average over the last minute; -1 when unknown.
inline double loadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

}  // namespace zuva::bench
