#include "kit/text/ZuvaLanguagePersistenceGuard.h"

namespace zuva {

ZuvaLanguagePersistenceGuard& ZuvaLanguagePersistenceGuard::shared() {
    static auto* instance = new ZuvaLanguagePersistenceGuard();  // never freed: used until the process ends
    return *instance;
}

}  // namespace zuva
