#pragma once
// What the running kernel says about itself (uname), for log lines and the feedback form's system field.
#include <string>

namespace zuva::ZuvaOperatingSystem {

// "6.1.0-18-amd64"; empty when the kernel does not answer.
std::string kernelRelease();
// "x86_64"; empty when the kernel does not answer.
std::string machine();

}  // namespace zuva::ZuvaOperatingSystem
