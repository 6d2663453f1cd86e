#pragma once

namespace zuva {

struct ZuvaOpenSSL {
    // Called before any use of OpenSSL, and of curl, which uses it. Left to itself OpenSSL frees its global state
    // at exit, while a worker thread may still be ending and freeing its own part of that state (a pool's threads
    // finish after the pool has been waited for): a double free or a crash as the program ends. After this call
    // that state stays until the process is gone.
    static void initialize();
};

}  // namespace zuva
