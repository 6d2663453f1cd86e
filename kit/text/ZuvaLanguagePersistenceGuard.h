#pragma once
// While suppressDepth is 1 or more, ZuvaLanguages::setCurrent() switches the language without storing it.
#include <cstdint>
#include <mutex>

namespace zuva {

class ZuvaLanguagePersistenceGuard {
public:
    static ZuvaLanguagePersistenceGuard& shared();

    std::mutex lock;
    std::int64_t suppressDepth = 0;  // read and changed only under `lock`
};

}  // namespace zuva
