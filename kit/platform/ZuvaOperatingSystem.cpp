/*
 * Each function calls uname afresh and returns one field, sharing no state.
 */
#include "kit/platform/ZuvaOperatingSystem.h"

#include <sys/utsname.h>

namespace zuva::ZuvaOperatingSystem {

std::string kernelRelease() {
    utsname system{};
    // Copied into a string because the buffer ends with this call.
    return uname(&system) == 0 ? std::string(system.release) : std::string();
}

std::string machine() {
    utsname system{};
    return uname(&system) == 0 ? std::string(system.machine) : std::string();
}

}  // namespace zuva::ZuvaOperatingSystem
