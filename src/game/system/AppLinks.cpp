/*
 * Keeps the application's links in one process-wide slot and gives the service base class access
 * to the store through two functions. These look the store up at each call, so one created after
 * link is found too.
 */
#include "game/system/AppLinks.h"

#include <optional>

#include "game/system/MySqlLite.h"
#include "game/tamblet/core/SystemBaseClass.h"

namespace zemdo {

namespace {

std::optional<AppLinks>& linked() {
    static std::optional<AppLinks> links;
    return links;
}

}  // namespace

void AppLinks::link(AppLinks links) {
    // Points at the application's own shared_ptr, which must therefore stay in place until unlink.
    std::shared_ptr<MySqlLite>* so = links.so;
    linked() = std::move(links);
    SystemBaseClass::StoreLink store;
    store.data = [so]() -> rt::Map* { return so && *so ? &(*so)->data : nullptr; };
    store.flush = [so] {
        if (so && *so) (*so)->flush();
    };
    SystemBaseClass::linkStore(std::move(store));
}

void AppLinks::unlink() {
    linked().reset();
    SystemBaseClass::linkStore({});
}

const AppLinks* AppLinks::current() {
    return linked() ? &*linked() : nullptr;
}

const AppLinks* AppLinks::of(const SystemBaseClass& service) {
    return service.linked() ? current() : nullptr;
}

}  // namespace zemdo
