/*
 * Keeps one in-memory store per prefix in a process-wide registry; the first store requested is
 * also the one getInstance answers, so that is null until getLocal has run and again after
 * forgetAll.
 */
#include "game/standin/StandinStore.h"

#include <map>

namespace zemdo {

namespace {
struct Registry {
    std::map<std::string, std::shared_ptr<StandinStore>> byPrefix;
    std::shared_ptr<StandinStore> first;
};
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

std::shared_ptr<StandinStore> StandinStore::getLocal(const std::string& appPrefix) {
    auto& r = registry();
    auto& slot = r.byPrefix[appPrefix];
    if (!slot) slot = std::make_shared<StandinStore>(appPrefix);
    if (!r.first) r.first = slot;
    return slot;
}

std::shared_ptr<StandinStore> StandinStore::getInstance() {
    return registry().first;
}

void StandinStore::forgetAll() {
    registry() = Registry{};
}

}  // namespace zemdo
