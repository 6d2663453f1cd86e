#pragma once
// Where the registry's current catalog came from; stored in "sync-meta.json" by its raw value.
#include <array>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"

namespace zuva {

enum class ZuvaAICatalogOrigin {
    remote,      // downloaded by a successful sync
    localCache,  // read from "models.json" without a readable "sync-meta.json"
    bundled,     // the default catalog resource, or the empty fallback document
};

template <>
struct ZuvaEnumCases<ZuvaAICatalogOrigin> {
    static constexpr std::array cases{
        std::pair{ZuvaAICatalogOrigin::remote, std::string_view{"remote"}},
        std::pair{ZuvaAICatalogOrigin::localCache, std::string_view{"localCache"}},
        std::pair{ZuvaAICatalogOrigin::bundled, std::string_view{"bundled"}},
    };
};

}  // namespace zuva
