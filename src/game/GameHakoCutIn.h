#pragma once
// The play screen's box: the cut-in that leads from the first block into the puzzle phase, the
// puzzle phase's polling of the stage set, the box dialog and the item dialog, and the box
// opening with its commercial gate.
//
// Sections: cut-in · puzzle phase · box opening

namespace zemdo {

class GameScene;

class GameHakoCutIn {
public:
    explicit GameHakoCutIn(GameScene& scene) : g(scene) {}

    // --- cut-in: true while it runs (it halts the rest of the tick)
    bool kuro_fade_loop();

    // --- puzzle phase, each tick of STEP_NAZOTOKI
    void nazotoki_loop();

    // --- box opening, once the box dialog's complete button was pressed
    void hakoOpen();

private:
    GameScene& g;
};

}  // namespace zemdo
