#pragma once
// The play screen's judge stand: rises in the second block when the "judge" command asks for the
// verdict, takes a release on one of its two verdict buttons, tips its scales, and hands the
// text back; then the verdict panel plays. It also fills the after-vote panel: the forgive
// shares of men and women, as numbers and as pies.
//
// Sections: constants · construction · judgement · panels · queries · fields

#include <memory>

namespace rt {
class Clip;
class PointerEvent;
}  // namespace rt

namespace zemdo {

class GameSceneLink;
class Main;
class PieChart;

class GameJudgeStand {
public:
    // --- constants: judge-stand steps (judgeStep)
    static constexpr int JUDGE_STEP_END = 0;
    static constexpr int JUDGE_STEP_START = 1;
    static constexpr int JUDGE_STEP_BTN_IN = 2;
    static constexpr int JUDGE_STEP_STAND = 3;
    static constexpr int JUDGE_STEP_SE = 4;
    static constexpr int JUDGE_STEP_BTN_OUT = 5;
    // The pies' size in pixels.
    static constexpr int CHART_SIZE = 222;

    // --- construction
    explicit GameJudgeStand(GameSceneLink& screen);
    ~GameJudgeStand();
    // The stand, the verdict panel and the after-vote panel of the screen's art; the panels move
    // up by `saHeight`. Listens to releases on the verdict buttons.
    void bind(rt::Clip& scene, int saHeight);
    void unlisten();
    void unbind();

    // --- judgement
    // The "judge" command: the stand rises from the next tick of the second block on.
    void start();
    // Ticked in STEP_SCENARIO_2 after the text.
    void judge_loop();
    // The verdict latched by a button (Tables::JUDGE_YURUSU or JUDGE_BATSU): the stand tips and
    // the vote is sent.
    void takeVerdict(int verdict);

    // --- panels
    // Stand and panels hidden (every block start).
    void hide();
    // The verdict panel at its last frame, showing the verdict.
    void showVerdictPanel(int verdict);
    void setStatistics();

    // --- queries
    int getJudgeStep() const { return judgeStep; }
    bool isYurusuClear() const;
    bool isBatsuClear() const;
    int manChartPer() const;
    int womanChartPer() const;

private:
    void onYurusuUp(rt::PointerEvent& e);
    void onBatsuUp(rt::PointerEvent& e);

    GameSceneLink& screen;
    Main& main;
    int judgeStep = JUDGE_STEP_END;
    std::shared_ptr<rt::Clip> judge, afterJudgeMC, afterTohyoMC;
    std::unique_ptr<PieChart> manChartPie, womanChartPie;
};

}  // namespace zemdo
