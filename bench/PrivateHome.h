#pragma once
// Points HOME and the XDG folders at a fresh temporary folder, removed at exit, so a benchmark that runs the
// controller never writes settings, recent files or live tiles into the user's own folders. Call first in main,
// before anything reads the environment.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace zuva::bench {

inline void usePrivateHome(const char* name) {
    static std::string home;
    std::string pattern = "/tmp/zuva-bench-" + std::string(name) + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return;
    home = pattern;
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        setenv(variable, home.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    });
}

}  // namespace zuva::bench
