/*
 * Maps names to shared, immutable assets; registering a name again swaps only the map's pointer,
 * so holders of the old asset keep it alive.
 */
#include "runtime/audio/SoundLibrary.h"

#include <cmath>
#include <string>

#include "runtime/core/Log.h"

namespace rt {

std::shared_ptr<const SoundAsset> SoundLibrary::registerSound(std::string_view name,
                                                              double lengthMs) {
    // The negated test also catches NaN, which fails every ordered comparison; 0 and exactly
    // kMaxLengthMs pass.
    if (!(lengthMs >= 0) || lengthMs > kMaxLengthMs) {
        logLine(LogLevel::Warning, "[audio] <WARNING> sound " + std::string(name) +
                                       " refused: length " + std::to_string(lengthMs) + " ms");
        return nullptr;
    }
    auto asset = std::make_shared<const SoundAsset>(std::string(name), lengthMs);
    // Looks up by string_view, so a key string is built only for a new name.
    auto it = sounds_.find(name);
    if (it != sounds_.end()) {
        it->second = asset;
    } else {
        sounds_.emplace(std::string(name), asset);
    }
    return asset;
}

std::shared_ptr<const SoundAsset> SoundLibrary::find(std::string_view name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : it->second;
}

}  // namespace rt
