/*
 * Runs one stage of the game as a step machine, from the opening through the box puzzle and the
 * verdict to the after-story and the result. A tick enters at play_loop, which lets fades and pops
 * go first, then runs the branch for stageStat and finally hands over the stored button and touch
 * input. Text, items, the box cut-in and the judge stand live in four helper objects made in the
 * constructor and bound to the clips in _start. Two shared values steer the flow: stageStat says
 * which step is running, and fadeFlg says what follows once the current fade has ended. judgeStat
 * holds the verdict being played, while nowSceneJudgeStat sums the verdicts reached during this
 * visit. Teardown goes through _remove, which still needs the clips, and then _delete, which lets
 * go of them.
 */
#include "game/GameScene.h"

#include "game/ButtonManager.h"
#include "game/GameHakoCutIn.h"
#include "game/GameItemSlots.h"
#include "game/GameJudgeStand.h"
#include "game/GameScenarioPlayer.h"
#include "game/Main.h"
#include "game/SelectScene.h"
#include "game/Tables.h"
#include "game/ads/AdManager.h"
#include "game/common/Pro.h"
#include "game/lib/Tutility.h"
#include "game/mc/FadeMC.h"
#include "game/mc/HakoCartMC.h"
#include "game/mc/ItemWakuMC.h"
#include "game/mc/SwipeItemMC.h"
#include "game/pop/BasePop.h"
#include "game/pop/HakoPop.h"
#include "game/pop/HintPop.h"
#include "game/pop/ItemPop.h"
#include "game/pop/LogPop.h"
#include "game/pop/MenuPop.h"
#include "game/pop/ResultPop.h"
#include "game/pop/TohyoDogaPop.h"
#include "game/pop/TohyoPop.h"
#include "game/stage/STAGE_BASE.h"
#include "game/system/MyClickManager.h"
#include "game/system/SceneController.h"
#include "game/system/SoundMaster.h"
#include "game/tamblet/core/Log.h"
#include "runtime/core/Log.h"
#include "runtime/display/TextField.h"
#include "runtime/library/ArtRequests.h"
#include "runtime/library/Library.h"

namespace zemdo {

namespace {

constexpr std::string_view kLog = "GameScene";

// The stage set's guest exit and entrance flags: 1 running, 2 done.
constexpr int KYAKU_FLG_DONE = 2;

// A test mode that keeps the footer banner hidden.
constexpr int TEST_MODE_NO_FOOTER = -1;

// The verdict other than `verdict` (forgive and guilty).
int otherVerdict(int verdict) {
    // Swaps the codes 1 and 2: 1 % 2 + 1 gives 2, and 2 % 2 + 1 gives 1. A code outside that pair
    // doesn't come back when swapped twice; 3, for example, gives 2 and then 1.
    return verdict % 2 + 1;
}

// Indexed by step number, so the order must match the STEP_ constants. scenarioStep also searches
// these strings, so renaming an entry can change which step a scenario starts, not just the trace
// output.
constexpr std::array<std::string_view, 25> kStepNames{
    "STEP_END",
    "STEP_OP_START",
    "STEP_OP",
    "STEP_OP_END",
    "STEP_START",
    "STEP_START_ANIME",
    "STEP_START_AFTER",
    "STEP_START_AFTER_ANIME",
    "STEP_START_LIGHT",
    "STEP_TALK",
    "STEP_SCENARIO_1",
    "STEP_NAZOTOKI_START",
    "STEP_NAZOTOKI",
    "STEP_INTERSTITIAL_NONE",
    "STEP_INTERSTITIAL_START",
    "STEP_INTERSTITIAL",
    "STEP_INTERSTITIAL_END",
    "STEP_SCENARIO_2_START",
    "STEP_SCENARIO_2",
    "STEP_SCENARIO_2_END",
    "STEP_TOHYO",
    "STEP_SCENARIO_3",
    "STEP_SCENARIO_3_END",
    "STEP_RESULT",
    "STEP_LAST_STAGE",
};

// The class registered under the name in the asset library, and its factory answers an object:
// a class that answers null counts as missing.
bool buildsClass(const std::string& name) {
    // The test builds a real object and drops it at once, so the class's constructor runs here as
    // well as when the object is really wanted. A resolver that isn't an rt::Library gives false.
    auto* library = dynamic_cast<rt::Library*>(rt::symbolResolver());
    return library && library->classes().hasClass(name) && library->classes().create(name);
}

}  // namespace

// A number outside the table gives an empty view, so tracing an unknown step prints a blank name
// and doesn't read past the array.
std::string_view GameScene::stepName(int step) {
    if (step < 0 || step >= static_cast<int>(kStepNames.size())) return {};
    return kStepNames[static_cast<std::size_t>(step)];
}

// Finds the step by comparing the whole name: scenario 2 gives "STEP_SCENARIO_2" at index 18 and
// can't match "STEP_SCENARIO_2_START" at 17. A number with no entry, such as 4, falls back to
// STEP_END.
int GameScene::scenarioStep(int scenarioNo) {
    const std::string name = "STEP_SCENARIO_" + std::to_string(scenarioNo);
    for (std::size_t i = 0; i < kStepNames.size(); ++i)
        if (kStepNames[i] == name) return static_cast<int>(i);
    return STEP_END;
}

// The helpers receive their link to the scene here but no clips yet; _start binds them once the
// children can be looked up.
GameScene::GameScene() : BaseScene(SYMBOL), main(Main::instance()) {
    setName(std::string(SYMBOL));
    // The sign is flipped here and later code subtracts the value, so clips move by getStdY
    // itself. If getStdY is -40, saHeight is 40 and a header at y 0 goes to -40.
    saHeight = -main.pro->getStdY();
    scenarioPlayer = std::make_unique<GameScenarioPlayer>(link());
    itemSlots = std::make_unique<GameItemSlots>(link());
    hakoCutIn = std::make_unique<GameHakoCutIn>(link());
    judgeStand = std::make_unique<GameJudgeStand>(link());
}

GameScene::~GameScene() = default;

const SceneClass& GameScene::cls() {
    static const SceneClass c = SceneClass::of<GameScene>(std::string(SYMBOL));
    return c;
}

void GameScene::showFooter() {
    if (main.TEST_MODE != TEST_MODE_NO_FOOTER) main.adManager->showFooter();
}

// Other tutorial flag values count as a normal stage. The flag is copied from Pro in _start, so
// the answer doesn't follow later changes there.
bool GameScene::isTutorialStage() const {
    return tutorialFlg == Pro::TUTORIAL_1;
}

// Keeps one step of history. fage_loop reads oldStageStat to learn which scenario has just ended,
// so an additional call between fadeStartSction and that read would send the flow down the wrong
// branch.
void GameScene::changeStageStat(int step) {
    oldStageStat = stageStat;
    stageStat = step;
    rt::trace("GameScene step " + std::string(stepName(step)));
}

// The counter has to restart here because both end steps share delayCnt; a leftover count from
// scenario 2 would cut the wait after scenario 3 short.
void GameScene::startEndDelay(int step) {
    delayCnt = 0;
    changeStageStat(step);
}

bool GameScene::isTextHeld() const {
    return scenarioPlayer->getMesStopFlg();
}

void GameScene::releaseText(int delay) {
    scenarioPlayer->releaseHold(delay);
}

// --- set-up

void GameScene::_start() {
    started = true;
    MyClickManager& clicks = *main.myClickManager;
    ButtonManager& buttons = *main.buttonManager;
    auto self = std::static_pointer_cast<rt::DisplayObject>(shared_from_this());

    // 1
    addLoop();
    // 2
    tutorialFlg = main.pro->getTutorialFlg();
    tutorialPop = child("_tutorialPop");
    tutorialPop->setVisible(false);
    tutorialBtn = tutorialPop->child("_btn");
    buttons.addEventListenerDownUp(
        tutorialBtn, [this](rt::PointerEvent&) { onTutorial(); }, PRESS_SCALE);
    // 3
    opMC = child("_opMC");
    opMC->setVisible(false);
    // 4
    clicks.addEventListenerDown(self, [this](rt::PointerEvent& e) { itemSlots->onDown(e); });
    clicks.addEventListenerUP(self, [this](rt::PointerEvent& e) { itemSlots->onUp(e); });
    clicks.addEventListenerMove(self, [this](rt::PointerEvent& e) { itemSlots->onMove(e); });
    // 5
    obiMC = child("_obiMC");
    Tutility::toEnabled(*obiMC, false);
    // 6
    hakoPop = child<HakoPop>("_hakoPop");
    itemPop = child<ItemPop>("_itemPop");
    hintPop = child<HintPopClass>("_hintPop");
    logPop = child<LogPopClass>("_logPop");
    menuPop = child<MenuPopClass>("_menuPop");
    resultPop = child<ResultPopClass>("_resultPop");
    dogaPop = child<TohyoDogaPopClass>("_dogaPop");
    tohyoPop = child<TohyoPopClass>("_tohyoPop");
    fadeMC = child<FadeMC>("_fadeMC");
    fadeMC->setVisible(false);
    // 7
    headerMC = child("_headerMC");
    headerMC->setY(headerMC->y() - saHeight);
    Tutility::toEnabled(*headerMC, false);
    // 8
    scenarioPlayer->bind(*this, saHeight);
    // 9
    itemSlots->bind(*this);
    // 10
    hakoCutIn->bind(*this);
    // 11
    auto onButton = [this](rt::PointerEvent& e) { buttonEvent(e); };
    menuBtn = child("_menuBtn");
    logBtn = child("_logBtn");
    hintBtn = child("_hintBtn");
    const std::array<std::pair<std::shared_ptr<rt::Clip>, int>, 3> topButtons{
        {{menuBtn, BTN_MENU}, {logBtn, BTN_LOG}, {hintBtn, BTN_HINT}}};
    // The three buttons share one handler and are told apart by the key registered with them,
    // which buttonEvent reads back.
    for (const auto& [btn, key] : topButtons) {
        btn->setY(btn->y() - saHeight);
        buttons.addEventListenerDownUp(btn, onButton, PRESS_SCALE, key);
    }
    hintBtn->setVisible(false);
    // 12
    judgeStand->bind(*this, saHeight);
    // 13
    menuPop->setGameSceneOpenBtn(menuBtn);
    // In the order of GameSceneLink::UiBtn.
    static_assert(static_cast<std::size_t>(UiBtn::SWIPE) + 1 ==
                  std::tuple_size_v<decltype(uiBtnVec)>);
    // Index 0 must stay the menu button, because menuLoop, menuUiBtnBack and setUiBtnVisible treat
    // that slot differently from the rest. The assertion above checks the number of entries, not
    // their order. An entry may be null; the loops over this array skip it.
    uiBtnVec = {menuBtn,
                hintBtn,
                logBtn,
                itemSlots->itemHolder(),
                hakoCutIn->workButton(),
                itemSlots->swipeItem()};
    // 14
    selectNo = main.pro->getStageSelectNo();
    stageName = main._tables->getStageName(selectNo);
    stageTag = main._tables->getStageTag(selectNo);
    rt::trace("GameScene stage " + std::to_string(selectNo) + " " + stageTag);
    // 15
    if (!buildStage()) return;
    // 16
    stageFg = child("_stageFg");
    fgMC = stageFg->child("_fgMC");
    cartMC = stageFg->child("_cartMC");
    cartLightMC = child("_cartLightMC");
    bg = child("_bg");
    Tutility::toEnabled(*stageFg, false);
    cartMC->setVisible(false);
    cartMC->gotoAndStop(CART_WAITING);
    cartLightMC->setVisible(false);
    hakoCartMC = cartMC->child("_cart")->child<HakoCartMC>("_hako");
    // The box is chosen before bindStage below, which is handed this clip's height.
    hakoCartMC->setHakoCartMC(stageTag);
    // 17, 18
    hakoCutIn->bindStage(*this, hakoCartMC->height(),
                         {.cartMC = cartMC,
                          .cartLightMC = cartLightMC,
                          .fgMC = fgMC,
                          .tutorialPop = tutorialPop,
                          .fadeMC = fadeMC});
    startMC = child("_startMC");
    // The opening title and the header carry the same two children, so both are filled in one
    // pass. The stage number is shown by frame: stage 3 stops _stageNo on frame 3.
    for (const auto& holder : {startMC->child("_container"), headerMC}) {
        holder->child<rt::TextField>("_stageNameTxt")->setText(stageName);
        holder->child("_stageNo")->gotoAndStop(selectNo);
    }
    // 19, 20 (the dark layer and the lights of 16 with them)
    scenarioPlayer->bindStage(*this, {.stageFg = stageFg,
                                      .cartMC = cartMC,
                                      .cartLightMC = cartLightMC,
                                      .fgMC = fgMC,
                                      .bg = bg,
                                      .opMC = opMC,
                                      .headerMC = headerMC,
                                      .fadeMC = fadeMC});
    // 21
    hakoPop->setHako(stageTag);
    // 22
    setChildIndex(obiMC, numChildren() - 1);
    // 23
    changeStageStat(STEP_START);
    // 24
    if (isTutorialStage()) {
        menuBtn->setVisible(false);
        opMC->setVisible(true);
        startMC->setVisible(false);
        fadeMC->setFadeIn(24, FadeMC::BG_BLACK, 1);
        headerMC->setVisible(false);
        logBtn->setVisible(false);
        // The opening needs its music now, whereas a normal stage starts the same track when the
        // title animation ends in STEP_START_ANIME.
        main.soundMaster->playBGM("BGM_MAIN");
        scenarioPlayer->setLastBGM("BGM_MAIN");
        changeStageStat(STEP_OP_START);
    }
    // 25
    const int startState = main.pro->getStageStartState();
    // Enters directly at the after-story of a verdict already given. Putting it in
    // nowSceneJudgeStat makes it count as reached, so the other verdict is enough to complete the
    // pair. STEP_START_AFTER does nothing by itself; the AFTER flag makes fage_loop load the
    // scenario on a coming tick.
    if (startState > Tables::JUDGE_NONE) {
        judgeStat = startState;
        nowSceneJudgeStat = startState;
        changeStageStat(STEP_START_AFTER);
        startMC->setVisible(false);
        gotoAfter();
        fadeFlg = FADE_FLG_AFTER;
    }
    // 26
    hakoCutIn->bindClearButton(*this, saHeight);
}

// Builds the stage clip from names made out of the tag, so a tag "X" needs both "stage.STAGE_X"
// and "hako.HAKO_X". Returns false after asking for the selection scene when either is
// unavailable, and callers must then stop setting up.
bool GameScene::buildStage() {
    gameAreaMC = child("_gameAreaMC");
    const std::string stageClass = "stage.STAGE_" + stageTag;
    const std::string hakoClass = "hako.HAKO_" + stageTag;
    std::shared_ptr<STAGE_BASE> built;
    const bool hako = buildsClass(hakoClass);
    // The box class is tested before the stage is created, so a stage without its box is never
    // instantiated. The warning below relies on this order: with the box present, the stage class
    // must be the one at fault. An object that isn't a STAGE_BASE casts to null and ends up there
    // too.
    if (hako) {
        if (auto* library = rt::symbolResolver())
            built = std::dynamic_pointer_cast<STAGE_BASE>(library->instantiate(stageClass));
    }
    if (!built) {
        Log::logWarning(kLog, "_start() @ " + (hako ? stageClass : hakoClass) +
                                  " がありません。ステージ選択に戻ります。");
        main.sceneController->toScene(SelectScene::cls());
        return false;
    }
    stageMC = built;
    stageMC->setName("STAGE_" + stageTag);
    stageMC->setX(0);
    stageMC->setY(0);
    // The stage joins the display tree before its _start runs, and it gets its first step only
    // after that.
    gameAreaMC->addChild(stageMC);
    stageMC->_start();
    stageMC->changeStep("scenario_1");
    return true;
}

// --- per tick

void GameScene::play_loop() {
    // 1: a code taken in a tick that ends early is lost
    const int btn = buttonStat;
    const int mouse = itemSlots->takeMouseStat();
    buttonStat = BTN_NONE;
    // 2
    if (fadeMC && fadeMC->play_loop()) return;
    // 3
    if (fage_loop()) return;
    // 4
    if (isTutorialStage() && tutorialPop && tutorialPop->visible()) return;
    if (!stageMC) return;
    // 5
    logPop->play_loop();
    hintPop->play_loop();
    // 6
    const bool hakoAnim = hakoPop->play_loop();
    const bool itemAnim = itemPop->play_loop();
    const bool popAnim = hakoAnim || itemAnim;
    // 7
    menuLoop(btn);
    menuPop->play_loop();
    // 8
    if (main.TEST_MODE > 0 && testLoop()) return;
    // 9
    if (hakoCutIn->kuro_fade_loop()) return;
    // 10
    scenarioPlayer->stage_fade_loop();
    // 11
    if (!stepLoop()) return;
    // 12
    if (popAnim) return;
    // 13
    btn_loop(btn);
    itemSlots->item_loop(mouse);
}

// Runs the branch for the current step. True lets play_loop go on to buttons and items; false ends
// the tick, which is how openings, end delays and the result ignore taps on the stage. Steps
// without a branch, such as STEP_TOHYO, do nothing and still accept input.
bool GameScene::stepLoop() {
    SoundMaster& sound = *main.soundMaster;
    auto& player = *scenarioPlayer;
    switch (stageStat) {
        case STEP_OP_START:
            player.setScenario(GameScenarioPlayer::SCENARIO_OP);
            changeStageStat(STEP_OP);
            player.setOpEventCnt(0);
            headerMC->setVisible(false);
            showUiBtn(logBtn, false);
            return false;
        case STEP_OP:
            player.opEvent();
            player.textLoop();
            return true;
        case STEP_OP_END:
            opMC->setVisible(false);
            headerMC->setVisible(true);
            showUiBtn(logBtn, true);
            changeStageStat(STEP_START);
            return false;
        case STEP_START:
            startMC->setVisible(true);
            // Playing from frame 2 moves the clip off a possible last frame, where the end test in
            // STEP_START_ANIME would succeed at once.
            startMC->gotoAndPlay(2);
            sound.playSE("SE_NOISE");
            fadeMC->setVisible(false);
            player.showLights(false);
            stageFg->setVisible(true);
            player.showDark(true);
            changeStageStat(STEP_START_ANIME);
            return false;
        case STEP_START_ANIME:
            if (startMC->currentFrame() == startMC->totalFrames()) {
                startMC->setVisible(false);
                sound.stopSE("SE_NOISE");
                sound.playBGM("BGM_MAIN");
                player.setLastBGM("BGM_MAIN");
                // No step is set here; moving on from the title is left to setScenario, as it is
                // in STEP_SCENARIO_2_START.
                player.setScenario(1);
                player.showDark(true);
                showFooter();
            }
            return false;
        case STEP_START_AFTER:
            return false;
        case STEP_SCENARIO_1:
            player.textLoop();
            player.light_loop();
            // Fires when the cart's entry animation reaches its last frame. CART_PARKED has to be
            // a different frame, since otherwise the test would hold on each tick and the lamp
            // sound would keep restarting.
            if (cartMC->currentFrame() == cartMC->totalFrames()) {
                cartMC->gotoAndStop(CART_PARKED);
                cartLightMC->setVisible(true);
                sound.playSE("SE_LIGHT");
            }
            return true;
        case STEP_NAZOTOKI_START:
            hakoCutIn->startCutIn();
            return true;
        case STEP_NAZOTOKI:
            hakoCutIn->nazotoki_loop();
            return true;
        case STEP_TALK:
            player.textLoop();
            itemSlots->itemPopLoop();
            return true;
        case STEP_INTERSTITIAL_NONE:
            hakoPop->closeCommon();
            fadeMC->setFadeIn(24, FadeMC::BG_BLACK, 1);
            changeStageStat(STEP_SCENARIO_2_START);
            return true;
        case STEP_INTERSTITIAL_START:
            // The text waits until the box dialog reports the end of its clearing animation, so
            // the talk doesn't run over it.
            if (hakoPop->clearFrameEndFlg > 0) player.textLoop();
            return true;
        case STEP_INTERSTITIAL:
            // The ad is requested in one tick and the fade-in starts in the next, so the fade
            // isn't set up in the same pass as the request.
            main.sceneController->showInterNow("HakoOpen");
            changeStageStat(STEP_INTERSTITIAL_END);
            return true;
        case STEP_INTERSTITIAL_END:
            fadeMC->setFadeIn(60, FadeMC::BG_BLACK, 1);
            changeStageStat(STEP_SCENARIO_2_START);
            return true;
        case STEP_SCENARIO_2_START:
            player.setScenario(2);
            cartMC->setVisible(true);
            // Sets the cart, lights and foreground to their final look outright, since this step
            // can also be reached by a test jump that skipped the scenario 1 animations.
            cartMC->gotoAndStop(CART_PARKED);
            player.showLights(true);
            fgMC->gotoAndStop(fgMC->totalFrames());
            return true;
        case STEP_SCENARIO_2:
            player.textLoop();
            judgeStand->judge_loop();
            // Clearing the flag makes this a one-time action. Left set, it would call
            // textWriteStart on each tick and the line would keep starting over.
            if (hakoPop->clearFrameEndFlg > 0) {
                hakoPop->clearFrameEndFlg = 0;
                hakoPop->clearDentatuFlg = 0;
                stageMC->clearDentatuFlg = 0;
                player.showTalkWindow(true);
                player.textWriteStart();
            }
            return true;
        case STEP_SCENARIO_2_END:
            // Counts ticks, so main.fps of them make about one second: at 30 fps the fade starts
            // on the 30th tick here, and on the 60th in STEP_SCENARIO_3_END. Ticks taken up by a
            // fade don't count.
            if (++delayCnt >= main.fps) fadeStartSction();
            return false;
        case STEP_SCENARIO_3:
            player.textLoop();
            stageMC->play_loop();
            // A finished exit or entrance is put back once seen, so the next guest movement starts
            // from an unset flag.
            if (stageMC->getKyakuExitFlg() == KYAKU_FLG_DONE) stageMC->reetKyakuExitFlg();
            if (stageMC->getKyakuEnterFlg() == KYAKU_FLG_DONE) stageMC->reetKyakuEnterFlg();
            return true;
        case STEP_SCENARIO_3_END:
            if (++delayCnt >= main.fps * 2) fadeStartSction();
            return false;
        case STEP_END:
            // The result dialog runs under STEP_END, the step that fadeStartSction and the verdict
            // branch of fage_loop leave in place.
            resultLoop();
            return false;
        case STEP_RESULT:
            return false;
        default:
            return true;
    }
}

// The step change comes first so that oldStageStat keeps the end step being left. The END flag
// then waits behind the fade-out until fage_loop can act on it.
void GameScene::fadeStartSction() {
    changeStageStat(STEP_END);
    fadeMC->setFadeOut(24, FadeMC::BG_CHECKER_B, 0);
    fadeFlg = FADE_FLG_END;
}

// Opens or closes the menu on its button. While open, the other UI buttons are hidden and their
// visibility is kept in menuUiBtnStatVec. A press during the opening or closing animation is
// swallowed, because closing requires the dialog's own BasePop::STEP_END.
bool GameScene::menuLoop(int btn) {
    if (btn != BTN_MENU) return false;
    if (!menuPop->isOpen()) {
        menuPop->popOpen();
        menuBtn->gotoAndStop(MENU_BTN_OPEN);
        for (std::size_t i = 0; i < uiBtnVec.size(); ++i) {
            menuUiBtnStatVec[i] = uiBtnVec[i] && uiBtnVec[i]->visible();
            if (uiBtnVec[i]) uiBtnVec[i]->setVisible(false);
        }
        // The loop above hid this button too; it has to come back because it is also what closes
        // the menu.
        menuBtn->setVisible(true);
        menuHidesUiBtn = true;
        rt::trace("GameScene menu open");
    } else if (menuPop->getAnimStat() == BasePop::STEP_END) {
        menuPop->closeCommon();
        menuBtn->gotoAndStop(MENU_BTN_CLOSED);
        menuUiBtnBack();
        rt::trace("GameScene menu close");
    }
    return true;
}

// The flag guards against a second call, which would apply an old snapshot over visibility changed
// since. It is lowered before the loop, so later showUiBtn calls reach the buttons directly again.
void GameScene::menuUiBtnBack() {
    if (!menuHidesUiBtn) return;
    menuHidesUiBtn = false;
    // The menu button (index 0) was never hidden.
    for (std::size_t i = 1; i < uiBtnVec.size(); ++i)
        if (uiBtnVec[i]) uiBtnVec[i]->setVisible(menuUiBtnStatVec[i]);
}

// Carries out the jump picked in the test menu. Each branch clears its request first so it runs
// once, then closes the menu and restores the buttons exactly as menuLoop does; skipping
// menuUiBtnBack would leave them hidden.
bool GameScene::testLoop() {
    if (menuPop->isNazotoki()) {
        menuPop->setIsNazotoki(false);
        // The step is set before kaiwaEnd, so the talk is ended as if scenario 1 had been playing.
        changeStageStat(STEP_SCENARIO_1);
        scenarioPlayer->kaiwaEnd();
        itemSlots->getItemObj(1)->useItemCallBack();
        menuPop->closeCommon();
        menuBtn->gotoAndStop(MENU_BTN_CLOSED);
        menuUiBtnBack();
        hakoPop->setDebugHakoClear(false);
        return true;
    }
    if (menuPop->isScenario2()) {
        menuPop->setIsScenario2(false);
        changeStageStat(STEP_SCENARIO_2_START);
        menuPop->closeCommon();
        menuBtn->gotoAndStop(MENU_BTN_CLOSED);
        menuUiBtnBack();
        return true;
    }
    if (menuPop->isAfter()) {
        menuPop->setIsAfter(false);
        judgeStat = menuPop->selectJudgeNo();
        gotoAfter();
        fadeFlg = FADE_FLG_AFTER;
        menuPop->closeCommon();
        menuBtn->gotoAndStop(MENU_BTN_CLOSED);
        menuUiBtnBack();
        return true;
    }
    return false;
}

void GameScene::btn_loop(int btn) {
    switch (btn) {
        case BTN_KAIWA_WIN:
            // These are the steps whose branch in stepLoop calls textLoop. A new step with
            // dialogue has to be added in both places, or its text will run without answering
            // taps.
            if (stageStat == STEP_OP || stageStat == STEP_TALK || stageStat == STEP_SCENARIO_1 ||
                stageStat == STEP_INTERSTITIAL_START || stageStat == STEP_SCENARIO_2 ||
                stageStat == STEP_SCENARIO_3)
                scenarioPlayer->nextTalk();
            break;
        case BTN_SAGYO:
            // The work button opens the box only during the puzzle. The dialog is told whether
            // item 1 is in hand at that moment, and the clear button appears after it has opened.
            if (stageStat != STEP_NAZOTOKI) break;
            rt::trace("GameScene box dialog open");
            hakoPop->popOpen(itemSlots->getItemObj(1)->getItemStat() == ITEM_HELD);
            hakoCutIn->showClearButton();
            break;
        case BTN_ITEM1:
            itemSlots->openItem1();
            break;
        case BTN_LOG:
            logPop->popOpen();
            break;
        case BTN_HINT:
            hintPop->popOpen("hint");
            break;
        case BTN_YURUSU:
        case BTN_BATHU: {
            const bool yurusu = btn == BTN_YURUSU;
            // Stored before the judge stand reacts, because the vote, the ending music and the
            // recorded result are later all looked up by judgeStat.
            judgeStat = yurusu ? Tables::JUDGE_YURUSU : Tables::JUDGE_BATSU;
            judgeStand->takeVerdict(judgeStat);
            break;
        }
        default:
            break;
    }
}

// --- judgement, vote and after-story

bool GameScene::isYurusuClear() const {
    return judgeStand->isYurusuClear();
}

bool GameScene::isBatsuClear() const {
    return judgeStand->isBatsuClear();
}

// Plays the transition one stage per call and returns true when it did something, which ends the
// tick. A first verdict goes END, AFTER, BGM, NONE; a replay enters at REPLAY and then follows the
// same path. play_loop comes here only when no fade is running, so each stage begins with the
// screen settled.
bool GameScene::fage_loop() {
    switch (fadeFlg) {
        case FADE_FLG_END:
            fadeFlg = FADE_FLG_NONE;
            // Reaching END from scenario 3 means the after-story is over; otherwise it was
            // scenario 2, and the verdict has just been given.
            if (oldStageStat == STEP_SCENARIO_3_END) {
                // With both verdicts reached there is nothing left to offer, so the result opens
                // directly. Otherwise the video dialog offers the other one: after verdict 1 it is
                // set up with init(2, 1).
                if (nowSceneJudgeStat == Tables::JUDGE_COMPLETE) {
                    resultPopOpen("scenario_3");
                } else {
                    dogaPop->init(otherVerdict(judgeStat), judgeStat);
                    // The dialog may answer after the scene has gone, so its callbacks hold a weak
                    // pointer and do nothing once locking fails. A captured this would dangle in
                    // that case.
                    std::weak_ptr<GameScene> self =
                        std::static_pointer_cast<GameScene>(shared_from_this());
                    dogaPop->popOpen(
                        [self](const std::string& r) {
                            if (auto s = self.lock()) s->dogaCallBack(r);
                        },
                        [self](const std::string& r) {
                            if (auto s = self.lock()) s->resultPopOpen(r);
                        });
                }
            } else {
                changeStageStat(STEP_END);
                setJudgeClear();
                gotoAfter();
                fadeMC->setFadeOut(12, FadeMC::BG_CHECKER_B, 1);
                fadeFlg = FADE_FLG_AFTER;
                // Set for a verdict given in play; gotoAfterDoga sets it to false for a replay.
                main.setIsInterAd(true);
            }
            return true;
        case FADE_FLG_REPLAY:
        case FADE_FLG_AFTER: {
            const bool replay = fadeFlg == FADE_FLG_REPLAY;
            fadeMC->setFadeIn(48, FadeMC::BG_CHECKER_B, 1);
            scenarioPlayer->setScenario(GameScenarioPlayer::SCENARIO_AFTER);
            // The talk window stays hidden during the fade-in and is shown again in the BGM stage,
            // once the fade has ended.
            scenarioPlayer->showTalkWindow(false);
            headerMC->gotoAndStop(HEADER_AFTER);
            judgeStand->showVerdictPanel(judgeStat);
            stageFg->setVisible(false);
            // The figures are refreshed only on a replay, and only if one of the two dialogs
            // already reports an update. Both flags are then raised so the dialogs agree,
            // whichever one reported it.
            if (replay && (dogaPop->isStatisticsUpdate() || resultPop->isStatisticsUpdate())) {
                judgeStand->setStatistics();
                dogaPop->setIsStatisticsUpdate(true);
                resultPop->setIsStatisticsUpdate(true);
            }
            fadeFlg = FADE_FLG_BGM;
            return true;
        }
        case FADE_FLG_BGM: {
            // The track depends on the stage and the verdict, so judgeStat must be final by now. A
            // table value of 3 gives "BGM_SOTO_3".
            stageEndBgmNo = main._tables->getStageEndBgmNo(selectNo, judgeStat);
            const std::string bgm = "BGM_SOTO_" + std::to_string(stageEndBgmNo);
            main.soundMaster->playFadeBGM(bgm, 1000);
            scenarioPlayer->setLastBGM(bgm);
            fadeFlg = FADE_FLG_NONE;
            scenarioPlayer->showTalkWindow(true);
            showFooter();
            return true;
        }
        default:
            return false;
    }
}

// Saves the verdict and adds it to this visit's sum. With 1 already recorded, verdict 2 makes 3,
// while a second 1 leaves it unchanged. A sum that is already complete isn't touched, so replays
// can't push it past its range.
void GameScene::setJudgeClear() {
    main.pro->setStageJudgeClearFlg(judgeStat);
    if (nowSceneJudgeStat != judgeStat && nowSceneJudgeStat != Tables::JUDGE_COMPLETE)
        nowSceneJudgeStat += judgeStat;
    rt::trace("GameScene verdict recorded " + std::to_string(judgeStat) + " visit " +
              std::to_string(nowSceneJudgeStat));
}

// Clears the way for the after-story: separates the log, fades the music and closes open dialogs.
// It neither loads the scenario nor sets fadeFlg, so the caller must set AFTER or REPLAY itself or
// nothing follows.
void GameScene::gotoAfter() {
    scenarioPlayer->pushSeparator();
    main.soundMaster->stopFadeBGM(1500);
    if (dogaPop && dogaPop->isOpen()) dogaPop->closeCommon();
    if (resultPop && resultPop->isOpen()) resultPop->closeCommon();
    rt::trace("GameScene after-story " + std::to_string(judgeStat));
}

// Takes the verdict from the video dialog, so that dialog must have been through init first.
// judgeStat is replaced before setJudgeClear, which would otherwise record the verdict just played
// a second time.
void GameScene::gotoAfterDoga() {
    judgeStat = dogaPop->judgeState();
    gotoAfter();
    fadeFlg = FADE_FLG_REPLAY;
    setJudgeClear();
    main.setIsInterAd(false);
}

// "finished" starts the other after-story. The two unsuccessful answers make the button usable
// again so the player can retry, provided the dialog is still open. Any other text is only traced.
void GameScene::dogaCallBack(const std::string& _resultStr) {
    rt::trace("GameScene video " + _resultStr);
    if (_resultStr == "finished") {
        gotoAfterDoga();
    } else if (_resultStr == "canceled") {
        if (dogaPop->isOpen()) dogaPop->changeAdBtnEnabled(true);
    } else if (_resultStr == "failed") {
        if (dogaPop->isOpen()) {
            dogaPop->adFailed();
            dogaPop->changeAdBtnEnabled(true);
        }
    }
}

// Opens the result before closing the video dialog. It serves both as the direct way to the result
// and as that dialog's second callback.
void GameScene::resultPopOpen(const std::string& _str) {
    resultPop->popOpen(_str, judgeStat, nowSceneJudgeStat);
    if (dogaPop->isOpen()) dogaPop->closeCommon();
}

void GameScene::dogaPopClose(const std::string&) {
    if (dogaPop->isOpen()) dogaPop->closeCommon();
}

void GameScene::resultLoop() {
    resultPop->play_loop();
    if (!resultPop->isAnother()) return;
    // The request is consumed before acting on it; left set, it would restart the after-story on
    // the next pass.
    resultPop->setIsAnother(false);
    judgeStat = resultPop->nextJudge();
    // A verdict already reached in this visit is simply replayed, with nothing recorded. A new one
    // goes through gotoAfterDoga, which records it.
    if (nowSceneJudgeStat == Tables::JUDGE_COMPLETE || nowSceneJudgeStat == judgeStat) {
        gotoAfter();
        fadeFlg = FADE_FLG_REPLAY;
    } else {
        gotoAfterDoga();
        resultPop->frameEnd();
    }
}

int GameScene::getJudgeStep() const {
    return judgeStand->getJudgeStep();
}

int GameScene::manChartPer() const {
    return judgeStand->manChartPer();
}

int GameScene::womanChartPer() const {
    return judgeStand->womanChartPer();
}

// --- handlers

void GameScene::buttonEvent(rt::PointerEvent& e) {
    // Only stores the key; play_loop acts on it at the next tick. Pressing log and then hint
    // within one tick therefore opens just the hint.
    buttonStat = main.myClickManager->getKey(e);
}

void GameScene::onTutorial() {
    if (tutorialPop) tutorialPop->setVisible(false);
    rt::trace("GameScene tutorial panel closed");
}

// --- UI buttons, callbacks

void GameScene::setUiBtnVisible(bool _visible) {
    for (std::size_t i = 0; i < uiBtnVec.size(); ++i) {
        if (!uiBtnVec[i]) continue;
        if (menuHidesUiBtn && i > 0) {
            uiBtnStatVec[i] = menuUiBtnStatVec[i];
            menuUiBtnStatVec[i] = _visible;
            continue;
        }
        uiBtnStatVec[i] = uiBtnVec[i]->visible();
        uiBtnVec[i]->setVisible(_visible);
    }
}

void GameScene::RestoreUiBtnVisible() {
    for (std::size_t i = 0; i < uiBtnVec.size(); ++i) showUiBtn(uiBtnVec[i], uiBtnStatVec[i]);
}

// While the menu hides the buttons, a change to a listed button goes into the snapshot and takes
// effect when the menu closes. The menu button at index 0, and clips outside the array, are
// changed at once.
void GameScene::showUiBtn(const std::shared_ptr<rt::DisplayObject>& btn, bool _visible) {
    if (!btn) return;
    for (std::size_t i = 1; menuHidesUiBtn && i < uiBtnVec.size(); ++i) {
        if (uiBtnVec[i] != btn) continue;
        menuUiBtnStatVec[i] = _visible;
        return;
    }
    btn->setVisible(_visible);
}

void GameScene::showUiBtn(UiBtn btn, bool _visible) {
    showUiBtn(uiBtnVec[static_cast<std::size_t>(btn)], _visible);
}

// The tutorial stage runs without a menu button, so a general restore must not bring it back.
void GameScene::restoreMenuBtn() {
    if (!isTutorialStage()) menuBtn->setVisible(true);
}

// Puts the scene back into puzzle play. The buttons go through showUiBtn, so they stay hidden if
// the menu is open and appear when it closes.
void GameScene::popCallBackFunc(const std::string& _tag) {
    (void)_tag;
    if (stageMC) stageMC->changeStep("nazotoki");
    showUiBtn(hakoCutIn->workButton(), true);
    hakoCutIn->showTapArea(true);
    showUiBtn(itemSlots->itemHolder(), true);
    scenarioPlayer->showTalkWindow(false);
}

// --- teardown

void GameScene::_remove() {
    removeLoop();
    MyClickManager& clicks = *main.myClickManager;
    clicks.removeEventListenerAll(*this);
    main.adManager->hideAllAds();
    main.soundMaster->stopFadeBGM(800);
    main.soundMaster->stopSEAll();
    Tutility::_stopAllClips(*this);
    itemSlots->unlisten();
    hakoCutIn->unlisten();
    scenarioPlayer->unlisten();
    for (const auto& b : {menuBtn, logBtn, hintBtn, tutorialBtn})
        if (b) main.buttonManager->removeEventListenerAll(*b);
    if (cartMC) clicks.removeEventListener(cartMC);
    judgeStand->unlisten();
}

// Shuts down the children first and drops the pointers afterwards. The stage gets its _remove
// before it leaves the display tree, and the local pointer keeps it alive through both calls.
void GameScene::_delete() {
    if (stageMC) {
        stageMC->_remove();
        if (gameAreaMC) gameAreaMC->removeChild(stageMC.get());
    }
    stageMC.reset();
    itemSlots->unbind();
    if (hakoPop) hakoPop->_remove();
    if (itemPop) itemPop->_remove();
    for (BasePop* pop :
         {static_cast<BasePop*>(dogaPop.get()), static_cast<BasePop*>(resultPop.get()),
          static_cast<BasePop*>(menuPop.get()), static_cast<BasePop*>(logPop.get()),
          static_cast<BasePop*>(hintPop.get()), static_cast<BasePop*>(tohyoPop.get())})
        if (pop) pop->_remove();
    if (fadeMC) fadeMC->_remove();
    scenarioPlayer->unbind();
    // The array holds its own shared pointers, so resetting menuBtn and the others below wouldn't
    // release the buttons while they were still listed here.
    uiBtnVec = {};
    judgeStand->unbind();
    hakoCutIn->unbind();
    hakoPop.reset();
    itemPop.reset();
    hintPop.reset();
    logPop.reset();
    menuPop.reset();
    resultPop.reset();
    dogaPop.reset();
    tohyoPop.reset();
    fadeMC.reset();
    hakoCartMC.reset();
    for (auto* c : {
             &gameAreaMC,
             &stageFg,
             &fgMC,
             &cartMC,
             &cartLightMC,
             &bg,
             &startMC,
             &opMC,
             &headerMC,
             &menuBtn,
             &logBtn,
             &hintBtn,
             &tutorialPop,
             &tutorialBtn,
             &obiMC,
         })
        c->reset();
    removeChildren();
}

// Quiets the scene without dismantling it: listeners, clips and dialogs stay as they are, and the
// music stops at once, unlike the fade in _remove.
void GameScene::_taiki() {
    removeLoop();
    main.adManager->hideAllAds();
    main.soundMaster->stopBGM();
}

}  // namespace zemdo

namespace zemdo {

// Lists by symbol the child names, labels and label waits this scene and its helpers need from the
// art. A name looked up with child() must match its entry here, so renaming one means changing
// both.
void GameScene::requestArt(rt::ArtRequests& wanted) {
    auto children = [&](const std::string& symbol, std::initializer_list<const char*> names) {
        for (const char* n : names) wanted.requireChild(symbol, n);
    };
    auto labels = [&](const std::string& symbol, std::initializer_list<const char*> names) {
        for (const char* n : names) wanted.requireLabel(symbol, n);
    };
    children(std::string(SYMBOL),
             {"_gameAreaMC",   "_stageFg",      "_cartLightMC", "_lightMC",  "_bg",
              "_stageFade",    "_startMC",      "_opMC",        "_headerMC", "_kaiwaWindowMC",
              "_item1MCAnime", "_item2MC",      "_swipeItemMC", "_sagyoBtn", "_sagyoHakoHitAreaMC",
              "_hakoCutInMC",  "_menuBtn",      "_logBtn",      "_hintBtn",  "_judge",
              "_afterJudgeMC", "_afterTohyoMC", "_tutorialPop", "_obiMC",    "_fadeMC",
              "_hakoPop",      "_itemPop",      "_hintPop",     "_logPop",   "_menuPop",
              "_resultPop",    "_dogaPop",      "_tohyoPop"});
    children("game.StageFg", {"_darkMC", "_fgMC", "_cartMC"});
    children("game.CartMC", {"_cart"});
    children("game.Cart", {"_hako"});
    children("ゲーム_ライト_30", {"_top", "_lightL", "_lightR", "_spot"});
    labels("game.SideLamp", {"TO_START"});
    labels("game.Spot", {"CUT_IN_START", "OUT_START", "OUT_END"});
    wanted.requireWait("game.Spot", "OUT_START", "OUT_END");
    children("ゲーム_背景_23", {"_mirrorBall"});
    children("ゲーム_背景_ミラーボール_アニメ_24",
             {"_ball", "_w1", "_w2", "_w3", "_w4", "_p1", "_p2", "_p3"});
    children("ゲーム_審判_83",
             {"_yurusuBtn", "_batsuBtn", "_yurusuClearMC", "_batsuClearMC", "_scalesMC"});
    children("game.YurusuBtn", {"_cursor"});
    children("game.BatsuBtn", {"_cursor"});
    labels("game.Scales", {"RIGHT_START", "LEFT_START"});
    labels("ゲーム_審判_83", {"IN_START", "IN_END", "YURUSHI_START", "YURUSHI_SE_SCALES",
                              "YURUSHI_END", "ZEMDO_START", "ZEMDO_SE_SCALES", "ZEMDO_END"});
    children("game.AfterJudgeMC", {"_icon"});
    children("game.AfterTohyoMC", {"_manChart", "_womanChart"});
    for (const char* chart : {"game.ManChart", "game.WomanChart"})
        children(chart, {"_yurusuChartMC", "_yurusuNumText", "_batsuNumText"});
    children("game.StartMC", {"_container"});
    children("game.StartContainer", {"_stageNameTxt", "_stageNo"});
    children("game.Header", {"_stageNameTxt", "_stageNo"});
    children("game.OpMC", {"_tv"});
    labels("game.OpTv", {"GUEST_1"});
    children("game.KaiwaWindow", {"_kaiwaTxt", "_nameMC", "_nextMC"});
    children("game.NamePlate", {"_nameTxt"});
    children("game.Item1Holder", {"_itemMC"});
    children("mc.ItemWakuMC", {"_itemMC", "dummy"});
    children("mc.SwipeItemMC", {"_itemMC"});
    children("game.TutorialPop", {"_btn"});
    labels("game.HakoCutIn", {"CHANGE", "SE"});
    // Pairs each dialog with the frame at which its opening ends, passed on as the stop of the
    // wait between POP_OPEN and POP_ANIM_END. The result and video dialogs use the LONG timing, so
    // changing a dialog's timing set means changing its row.
    const std::pair<const char*, int> pops[] = {
        {"pop.HintPop", BasePop::STANDARD.openEnd},  {"pop.LogPop", BasePop::STANDARD.openEnd},
        {"pop.MenuPop", BasePop::STANDARD.openEnd},  {"pop.ResultPop", BasePop::LONG.openEnd},
        {"pop.TohyoDogaPop", BasePop::LONG.openEnd}, {"pop.TohyoPop", BasePop::STANDARD.openEnd}};
    for (const auto& [pop, stop] : pops) {
        wanted.requireChild(pop, "_dialogMC");
        labels(pop, {"POP_OPEN", "POP_ANIM_END", "POP_CLOSE"});
        wanted.requireWait(pop, "POP_OPEN", "POP_ANIM_END", stop);
    }
}

}  // namespace zemdo
