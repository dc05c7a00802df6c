#include "game/tamblet/core/SystemBaseClass.h"

#include "game/Main.h"
#include "game/system/MySqlLite.h"

namespace zemdo {

SystemBaseClass::SystemBaseClass(std::string name_, bool enableDebugLog, IFLogger* logger)
    : BaseClass(std::move(name_), enableDebugLog, logger), main(Main::getInstance()) {
    isSupportedPlatform = true;
    isActive = true;
}

void SystemBaseClass::exit() {
    BaseClass::exit();
    main = nullptr;
}

void SystemBaseClass::onActivate() {
    BaseClass::onActivate();
    isActive = true;
}

void SystemBaseClass::onDeactivate() {
    BaseClass::onDeactivate();
    isActive = false;
}

rt::Value SystemBaseClass::getFromDB(std::string_view key, const rt::Value& defaultValue) const {
    if (!main || !main->so) return defaultValue;
    const rt::Value& v = main->so->data.get(key);
    if (v.isUndefined() || v.isNull()) return defaultValue;
    return v;
}

void SystemBaseClass::setForDB(std::string_view key, rt::Value value, bool flush) {
    if (!main || !main->so) return;
    main->so->data.set(key, std::move(value));
    if (flush) main->so->flush();
}

void SystemBaseClass::flushDB() {
    if (main && main->so) main->so->flush();
}

}  // namespace zemdo
