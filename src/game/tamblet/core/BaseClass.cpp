/*
 * Gives services named log lines and an active flag. Each line goes to the log writer first, then
 * to the sink if one is set. An override of the activation methods must call the base one or set
 * the flag itself, or active() goes stale.
 */
#include "game/tamblet/core/BaseClass.h"

#include "game/tamblet/core/Log.h"

namespace zemdo {

BaseClass::BaseClass(std::string name_, bool enableDebugLog, IFLogger* logger)
    : name(std::move(name_)), isActive(true), isEnabledDebugLog(enableDebugLog), logger_(logger) {}

void BaseClass::exit() {
    logDebug("exit()");
}

void BaseClass::onActivate() {
    logDebug("onActivate()");
    isActive = true;
}

void BaseClass::onDeactivate() {
    logDebug("onDeactivate()");
    isActive = false;
}

void BaseClass::logDebug(std::string_view text) const {
    // The switch silences the sink as well as the log writer.
    if (!isEnabledDebugLog) return;
    Log::logInfo(name, text);
    if (logger_) logger_->info(std::string(text), name);
}

void BaseClass::logInfo(std::string_view text) const {
    Log::logInfo(name, text);
    if (logger_) logger_->info(std::string(text), name);
}

void BaseClass::logWarning(std::string_view text) const {
    Log::logWarning(name, text);
    if (logger_) logger_->warning(std::string(text), name);
}

void BaseClass::logError(std::string_view text) const {
    Log::logError(name, text);
    if (logger_) logger_->error(std::string(text), name);
}

}  // namespace zemdo
