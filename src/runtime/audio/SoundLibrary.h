#pragma once
// The sounds of a run, by name. The asset library registers every sound of the manifests with
// its length; players look them up by name.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/audio/SoundAsset.h"

namespace rt {

class SoundLibrary {
public:
    // Longest sound accepted (ten minutes): a device channel maps a pass of its sound as
    // address space (not memory).
    static constexpr double kMaxLengthMs = 600000;

    // Registers (or replaces) the sound. A length that is negative, not a number or above
    // kMaxLengthMs is refused with a log line and answers null. Channels already playing a
    // replaced sound keep the old one.
    std::shared_ptr<const SoundAsset> registerSound(std::string_view name, double lengthMs);
    // Null for a name that is not registered.
    std::shared_ptr<const SoundAsset> find(std::string_view name) const;
    std::size_t size() const { return sounds_.size(); }

private:
    std::map<std::string, std::shared_ptr<const SoundAsset>, std::less<>> sounds_;
};

}  // namespace rt
