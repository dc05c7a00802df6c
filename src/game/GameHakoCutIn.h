#pragma once
// The play screen's box: the cut-in that leads from the first block into the puzzle phase, the
// work button and the box's tap area that open the box dialog, the puzzle phase's polling of the
// stage set, the box dialog and the item dialog, the box opening with its commercial gate, and
// the developer's clear button.
//
// Sections: constants · construction · cut-in · work button and tap area · puzzle phase ·
//           box opening · fields

#include <memory>

namespace rt {
class Clip;
}  // namespace rt

namespace zemdo {

class FadeMC;
class GameSceneLink;
class Main;

class GameHakoCutIn {
public:
    // --- constants
    // The box dialog's clearDentatuFlg: the complete button pressed, then the box opened.
    static constexpr int CLEAR_REACHED = 1;
    static constexpr int CLEAR_OPENED = 2;
    // Stages at their clear step from which the box opening may show a commercial.
    static constexpr int INTER_STAGE_COUNT = 4;
    // The button size while pressed.
    static constexpr double PRESS_SCALE = 0.9;

    // The screen's clips the cut-in drives besides its own.
    struct Links {
        std::shared_ptr<rt::Clip> cartMC, cartLightMC, fgMC, tutorialPop;
        std::shared_ptr<FadeMC> fadeMC;
    };

    // --- construction
    explicit GameHakoCutIn(GameSceneLink& link);
    // The work button of the screen's art: hidden, playing, a silent button.
    void bind(rt::Clip& scene);
    // Once the stage is built: the work button raised by half the box on its cart, the box's tap
    // area (a plain touch target) and the cut-in, both hidden.
    void bindStage(rt::Clip& scene, double cartHeight, Links links);
    // The developer's clear button, when the art has one: hidden; with Main.TEST_MODE above 0 it
    // moves down by `saHeight` and becomes a button.
    void bindClearButton(rt::Clip& scene, int saHeight);
    void unlisten();
    void unbind();

    // --- cut-in
    void startCutIn();
    // True while it runs (it halts the rest of the tick).
    bool kuro_fade_loop();

    // --- work button and tap area
    const std::shared_ptr<rt::Clip>& workButton() const { return sagyoBtn; }
    void showTapArea(bool visible);
    // The box dialog opened: the clear button shows with Main.TEST_MODE above 0.
    void showClearButton();
    void hideClearButton();

    // --- puzzle phase, each tick of STEP_NAZOTOKI
    void nazotoki_loop();

    // --- box opening, once the box dialog's complete button was pressed
    void hakoOpen();

private:
    void onHakoClear();

    GameSceneLink& screen;
    Main& main;
    Links links;
    std::shared_ptr<rt::Clip> hakoCutInMC, sagyoBtn, sagyoHakoHitAreaMC, hakoClearBtn;
};

}  // namespace zemdo
