/*
 * Reads, writes and flushes the store through a service's own copy of one process-wide link.
 * linkStore sets the shared link, the constructor and relink copy it, and exit clears the copy,
 * after which reads give the default and writes do nothing.
 */
#include "game/tamblet/core/SystemBaseClass.h"

namespace zemdo {

namespace {

SystemBaseClass::StoreLink& linkedStore() {
    static SystemBaseClass::StoreLink link;
    return link;
}

}  // namespace

void SystemBaseClass::linkStore(StoreLink link) {
    linkedStore() = std::move(link);
}

SystemBaseClass::SystemBaseClass(std::string name_, bool enableDebugLog, IFLogger* logger)
    : BaseClass(std::move(name_), enableDebugLog, logger), store_(linkedStore()) {
    isSupportedPlatform = true;
    isActive = true;
}

void SystemBaseClass::exit() {
    BaseClass::exit();
    store_ = {};
}

void SystemBaseClass::onActivate() {
    BaseClass::onActivate();
    isActive = true;
}

void SystemBaseClass::onDeactivate() {
    BaseClass::onDeactivate();
    isActive = false;
}

void SystemBaseClass::relink() {
    // A later linkStore does not reach copies already taken, so a service built earlier sees the
    // new link only through this call.
    store_ = linkedStore();
}

rt::Value SystemBaseClass::getFromDB(std::string_view key, const rt::Value& defaultValue) const {
    rt::Map* data = store_.data ? store_.data() : nullptr;
    if (!data) return defaultValue;
    const rt::Value& v = data->get(key);
    if (v.isUndefined() || v.isNull()) return defaultValue;
    return v;
}

void SystemBaseClass::setForDB(std::string_view key, rt::Value value, bool flush) {
    rt::Map* data = store_.data ? store_.data() : nullptr;
    if (!data) return;
    data->set(key, std::move(value));
    if (flush) store_.flush();
}

void SystemBaseClass::flushDB() {
    if (store_.data && store_.data()) store_.flush();
}

}  // namespace zemdo
