#pragma once
// Display helpers: touch switches, stopping and playing every clip of a tree, random integers.

#include <cstdint>

namespace rt {
class Clip;
class Container;
}  // namespace rt

namespace zemdo {

class Tutility {
public:
    // Sets the clip's own touch switch and its children's switch; the children's own
    // switches stay as they are.
    static void toEnabled(rt::Container& clip, bool enabled);
    // Stops (plays) the container's timeline when it is a clip, then every clip below it at any
    // depth; pictures, texts and shapes are skipped.
    static void _stopAllClips(rt::Container& container);
    static void _playAllClips(rt::Container& container);
    // Each integer from min to max inclusive with equal chance.
    static std::int32_t getRandom(std::int32_t min, std::int32_t max);
    // The next frame, or frame 1 after the last, and stop there.
    static void mcNextFrame(rt::Clip& clip);
};

}  // namespace zemdo
