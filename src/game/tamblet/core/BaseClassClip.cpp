/*
 * Repeats the service base's logging and active flag for classes that are clips, writing to the
 * log writer and then to an optional sink. The two classes share no code, so a change to one must
 * be made in the other to keep them alike.
 */
#include "game/tamblet/core/BaseClassClip.h"

#include "game/tamblet/core/Log.h"

namespace zemdo {

BaseClassClip::BaseClassClip(const std::string& name, bool enableDebugLog, IFLogger* logger)
    : isActive(true), isEnabledDebugLog(enableDebugLog), logger_(logger) {
    // The clip holds the name, and log methods read it per call, so renaming the clip changes
    // later lines.
    setName(name);
}

void BaseClassClip::exit() {
    logDebug("exit()");
}

void BaseClassClip::onActivate() {
    logDebug("onActivate()");
    isActive = true;
}

void BaseClassClip::onDeactivate() {
    logDebug("onDeactivate()");
    isActive = false;
}

void BaseClassClip::logDebug(std::string_view text) const {
    if (!isEnabledDebugLog) return;
    Log::logInfo(name(), text);
    if (logger_) logger_->info(std::string(text), name());
}

void BaseClassClip::logInfo(std::string_view text) const {
    Log::logInfo(name(), text);
    if (logger_) logger_->info(std::string(text), name());
}

void BaseClassClip::logWarning(std::string_view text) const {
    Log::logWarning(name(), text);
    if (logger_) logger_->warning(std::string(text), name());
}

void BaseClassClip::logError(std::string_view text) const {
    Log::logError(name(), text);
    if (logger_) logger_->error(std::string(text), name());
}

}  // namespace zemdo
