#pragma once
// Stand-in for the sound manager until the sound classes land: plays nothing, counts the
// freeing of idle sounds.

namespace zemdo {

class StandinSoundManager {
public:
    void no_play_del_all() { ++freed; }
    int freed = 0;
};

}  // namespace zemdo
