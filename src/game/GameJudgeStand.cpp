/*
 * Runs the judgement as a chain of steps tied to the judge clip's frame labels, then shows the
 * verdict panel; it also fills the two vote charts. start only sets judgeStep, and judge_loop does
 * the work on the following polls up to the standing state. There the two button handlers latch
 * the choice with the screen, and takeVerdict starts the closing animation that judge_loop follows
 * to its end. bind must come first, as the clips are used without a test in most of these steps.
 */
#include "game/GameJudgeStand.h"

#include <string>
#include <utility>

#include "game/GameScene.h"
#include "game/GameSceneLink.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/lib/PieChart.h"
#include "game/lib/Tutility.h"
#include "game/system/SoundMaster.h"
#include "runtime/core/Log.h"
#include "runtime/display/TextField.h"
#include "runtime/input/PointerEvent.h"

namespace zemdo {

namespace {

// Frames of the after-vote panel's charts and of the verdict panel.
constexpr int MAN_CHART_FRAME = 1;
constexpr int WOMAN_CHART_FRAME = 2;
constexpr int VERDICT_PANEL_PLAY_FROM = 3;

// Whether the stage's recorded verdicts include `verdict` (alone or both).
bool judgeOf(const Pro& pro, int verdict) {
    const int v = pro.getJudgeStatFlg(pro.getStageSelectNo());
    return v == verdict || v == Tables::JUDGE_COMPLETE;
}

}  // namespace

GameJudgeStand::GameJudgeStand(GameSceneLink& link) : screen(link), main(Main::instance()) {}

// Defined here because destroying the unique_ptr members needs PieChart as a complete type.
GameJudgeStand::~GameJudgeStand() = default;

void GameJudgeStand::bind(rt::Clip& scene, int saHeight) {
    judge = scene.child("_judge");
    judge->setX(0);
    judge->setY(0);
    judge->setVisible(false);
    afterJudgeMC = scene.child("_afterJudgeMC");
    afterTohyoMC = scene.child("_afterTohyoMC");
    for (const char* mark : {"_yurusuClearMC", "_batsuClearMC"}) {
        auto m = judge->child(mark);
        m->setVisible(false);
        // The marks only display earlier verdicts, so they are disabled and don't act as targets
        // over the stand.
        Tutility::toEnabled(*m, false);
    }
    // The listeners are registered with this object as owner, and unlisten removes them by that
    // same owner.
    judge->child("_yurusuBtn")
        ->addEventListener(rt::PointerEventType::Release, this,
                           [this](rt::PointerEvent& e) { onYurusuUp(e); });
    judge->child("_batsuBtn")
        ->addEventListener(rt::PointerEventType::Release, this,
                           [this](rt::PointerEvent& e) { onBatsuUp(e); });
    for (const auto& panel : {afterJudgeMC, afterTohyoMC}) {
        // Moves the panel up from where the art put it: with saHeight 40, a y of 600 becomes 560.
        // Binding the same clips twice would move them twice.
        panel->setY(panel->y() - saHeight);
        panel->setVisible(false);
    }
    auto manChart = afterTohyoMC->child("_manChart");
    auto womanChart = afterTohyoMC->child("_womanChart");
    manChartPie = std::make_unique<PieChart>(CHART_SIZE, manChart->child("_yurusuChartMC"));
    womanChartPie = std::make_unique<PieChart>(CHART_SIZE, womanChart->child("_yurusuChartMC"));
    manChart->gotoAndStop(MAN_CHART_FRAME);
    womanChart->gotoAndStop(WOMAN_CHART_FRAME);
    // Comes last because it writes through both pies without testing them.
    setStatistics();
}

void GameJudgeStand::unlisten() {
    // Nothing was registered before bind, so there is nothing to remove. Call this before unbind:
    // once judge is gone it returns here and the listeners stay.
    if (!judge) return;
    for (const char* b : {"_yurusuBtn", "_batsuBtn"})
        if (auto btn = judge->optionalChild(b))
            btn->removeEventListener(rt::PointerEventType::Release, this);
}

void GameJudgeStand::unbind() {
    manChartPie.reset();
    womanChartPie.reset();
    judge.reset();
    afterJudgeMC.reset();
    afterTohyoMC.reset();
}

// --- judgement

void GameJudgeStand::start() {
    // Nothing is shown yet; the next judge_loop brings the stand in.
    judgeStep = JUDGE_STEP_START;
    rt::trace("GameScene judge start");
}

void GameJudgeStand::onYurusuUp(rt::PointerEvent&) {
    // A press counts only while the stand is waiting, so releases during the entry or exit
    // animation are ignored. The latch changes no step here; that is left to takeVerdict.
    if (judgeStep == JUDGE_STEP_STAND) screen.latchButton(GameScene::BTN_YURUSU);
}

void GameJudgeStand::onBatsuUp(rt::PointerEvent&) {
    if (judgeStep == JUDGE_STEP_STAND) screen.latchButton(GameScene::BTN_BATHU);
}

bool GameJudgeStand::isYurusuClear() const {
    return judgeOf(*main.pro, Tables::JUDGE_YURUSU);
}

bool GameJudgeStand::isBatsuClear() const {
    return judgeOf(*main.pro, Tables::JUDGE_BATSU);
}

void GameJudgeStand::judge_loop() {
    const std::string label = judge->currentFrameLabel();
    // A call advances at most one step. The waiting steps compare labels for equality, so a poll
    // has to meet the labelled frame or the step keeps waiting. JUDGE_STEP_STAND has no case and
    // lasts until takeVerdict.
    switch (judgeStep) {
        case JUDGE_STEP_START:
            // The marks are read afresh at each start, so a verdict recorded since the last one
            // shows up. A stage recorded as JUDGE_COMPLETE shows both.
            judge->child("_yurusuClearMC")->setVisible(isYurusuClear());
            judge->child("_batsuClearMC")->setVisible(isBatsuClear());
            judge->setVisible(true);
            // Disabled until "IN_END", so the buttons can't be pressed while they are still moving
            // in.
            Tutility::toEnabled(*judge, false);
            judge->gotoAndPlay("IN_START");
            judgeStep = JUDGE_STEP_BTN_IN;
            break;
        case JUDGE_STEP_BTN_IN:
            if (label == "IN_END") {
                judgeStep = JUDGE_STEP_STAND;
                Tutility::toEnabled(*judge, true);
                rt::trace("GameScene judge stand");
            }
            break;
        case JUDGE_STEP_SE:
            // Either verdict's animation may be playing, so both labels are accepted. Moving on to
            // JUDGE_STEP_BTN_OUT keeps the sound from repeating if the label is met again.
            if (label == "YURUSHI_SE_SCALES" || label == "ZEMDO_SE_SCALES") {
                judgeStep = JUDGE_STEP_BTN_OUT;
                main.soundMaster->playSE("SE_SCALES");
            }
            break;
        case JUDGE_STEP_BTN_OUT:
            if (label == "YURUSHI_END" || label == "ZEMDO_END") {
                judge->setVisible(false);
                judgeStep = JUDGE_STEP_END;
                // The "judge" row's speech is written one tick later.
                screen.releaseText(1);
                // The verdict number doubles as the icon's frame number.
                afterJudgeMC->child("_icon")->gotoAndStop(screen.getJudgeStat());
                afterJudgeMC->setVisible(true);
                afterJudgeMC->gotoAndPlay(VERDICT_PANEL_PLAY_FROM);
            }
            break;
        default:
            break;
    }
}

void GameJudgeStand::takeVerdict(int verdict) {
    // Any verdict other than JUDGE_YURUSU takes the ZEMDO animation. The current step isn't tested
    // here; the button handlers are what limit a choice to the standing state.
    judge->gotoAndPlay(verdict == Tables::JUDGE_YURUSU ? "YURUSHI_START" : "ZEMDO_START");
    judgeStep = JUDGE_STEP_SE;
    Tutility::toEnabled(*judge, false);
    rt::trace("GameScene verdict " + std::to_string(verdict));
    // Sent once per call, so a repeated call would report the verdict again.
    main.pro->sendStatistics(verdict);
}

// --- panels

void GameJudgeStand::hide() {
    afterJudgeMC->setVisible(false);
    afterTohyoMC->setVisible(false);
    judge->setVisible(false);
}

void GameJudgeStand::showVerdictPanel(int verdict) {
    afterJudgeMC->setVisible(true);
    // Jumps to the panel's last frame, giving the finished picture without the animation that
    // judge_loop plays.
    afterJudgeMC->gotoAndStop(afterJudgeMC->totalFrames());
    afterJudgeMC->child("_icon")->gotoAndStop(verdict);
}

void GameJudgeStand::setStatistics() {
    const Pro& pro = *main.pro;
    const int stage = pro.getStageSelectNo();
    const std::pair<int, std::string> sexes[] = {{Pro::SEX_MAN, "_manChart"},
                                                 {Pro::SEX_WOMAN, "_womanChart"}};
    for (const auto& [sex, name] : sexes) {
        // Only one share is computed and the other is its remainder, so the two texts add up to
        // 100 despite rounding: 63 leaves 37. The pie gets the same number as the first text.
        const int share = Pro::getYurusuPer(pro.getStatisticsData(sex, Tables::JUDGE_YURUSU, stage),
                                            pro.getStatisticsData(sex, Tables::JUDGE_BATSU, stage));
        auto chart = afterTohyoMC->child(name);
        chart->child<rt::TextField>("_yurusuNumText")->setText(std::to_string(share));
        chart->child<rt::TextField>("_batsuNumText")->setText(std::to_string(100 - share));
        (sex == Pro::SEX_MAN ? manChartPie : womanChartPie)->setPer(share);
    }
}

int GameJudgeStand::manChartPer() const {
    // Gives 0 before bind and after unbind, when there is no pie.
    return manChartPie ? manChartPie->per() : 0;
}

int GameJudgeStand::womanChartPer() const {
    return womanChartPie ? womanChartPie->per() : 0;
}

}  // namespace zemdo
