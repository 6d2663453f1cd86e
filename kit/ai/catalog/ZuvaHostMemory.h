#pragma once
// The host's installed memory, for rating how well a local model fits (ZuvaAIModelSpec::ramFit). The
// kernel's MemTotal leaves out what it reserved at boot (a 16 GiB machine reads as about 15.6 GiB), so the
// online memory blocks are counted first.
#include <cstdint>
#include <filesystem>

namespace zuva::ZuvaHostMemory {

// Bytes: the online blocks under <root>/sys/devices/system/memory times their block size when that can be
// read, else MemTotal from <root>/proc/meminfo; 0 when neither can. `root` is for fixture trees in tests; the
// real root's answer is kept for a minute.
std::uint64_t installedBytes(const std::filesystem::path& root = "/");
// The same in GiB (bytes / 2^30).
double installedGiB(const std::filesystem::path& root = "/");

}  // namespace zuva::ZuvaHostMemory
