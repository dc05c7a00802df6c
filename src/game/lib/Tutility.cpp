#include "game/lib/Tutility.h"

#include <cmath>

#include "runtime/core/Random.h"
#include "runtime/display/Clip.h"

namespace zemdo {

namespace {
// Reads each list in place: stopping or playing a clip runs no script, so no list changes
// under the walk.
template <class Fn>
void walk(rt::Container& c, const Fn& fn) {
    if (c.kind() == rt::DisplayKind::Clip) fn(static_cast<rt::Clip&>(c));
    for (const auto& k : c.children())
        if (k->isContainer()) walk(static_cast<rt::Container&>(*k), fn);
}
}  // namespace

void Tutility::toEnabled(rt::Container& clip, bool enabled) {
    clip.setMouseEnabled(enabled);
    clip.setMouseChildren(enabled);
}

void Tutility::_stopAllClips(rt::Container& container) {
    walk(container, [](rt::Clip& c) { c.stop(); });
}

void Tutility::_playAllClips(rt::Container& container) {
    walk(container, [](rt::Clip& c) { c.play(); });
}

std::int32_t Tutility::getRandom(std::int32_t min, std::int32_t max) {
    double span = static_cast<double>(max) - static_cast<double>(min) + 1.0;
    // min is added in double: the offset alone can exceed int for a wide range.
    return static_cast<std::int32_t>(std::floor(rt::Random::shared().next() * span) + min);
}

void Tutility::mcNextFrame(rt::Clip& clip) {
    int next = clip.currentFrame() >= clip.totalFrames() ? 1 : clip.currentFrame() + 1;
    clip.gotoAndStop(next);
}

}  // namespace zemdo
