#include "kit/platform/ZuvaOpenSSL.h"

#include <openssl/crypto.h>

namespace zuva {

void ZuvaOpenSSL::initialize() {
    // Only the first initialisation in a process decides whether cleanup runs at exit.
    [[maybe_unused]] static const int initialized = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
}

}  // namespace zuva
