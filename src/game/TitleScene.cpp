/*
 * Runs the title screen: it lays out the buttons, then on each tick serves the open dialogs, acts
 * on the number in buttonFlg and moves on when the player starts. sceneStat carries the start
 * press: STEP_SEX while the question is open, STEP_GOTO_SELECT for the tick that changes scene,
 * then STEP_END, in which ticks do nothing. The stage and scenario tables are parsed from here
 * too, on entry or on the first tick after the texts have arrived.
 */
#include "game/TitleScene.h"

#include "game/ButtonManager.h"
#include "game/GameScene.h"
#include "game/Main.h"
#include "game/SelectScene.h"
#include "game/Tables.h"
#include "game/ads/AdManager.h"
#include "game/common/MyUtil.h"
#include "game/common/Pro.h"
#include "game/lib/Tutility.h"
#include "game/pop/LineAtPop.h"
#include "game/pop/SexPop.h"
#include "game/pop/SharePop.h"
#include "game/system/MyClickManager.h"
#include "game/system/MySqlLite.h"
#include "game/system/SceneController.h"
#include "game/system/SoundMaster.h"
#include "game/system/StoredNumber.h"
#include "game/system/TextManager.h"
#include "game/tamblet/core/Log.h"
#include "runtime/core/Log.h"
#include "runtime/device/Settings.h"
#include "runtime/display/TextField.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

TitleScene::TitleScene() : BaseScene(SYMBOL), main(Main::instance()) {
    setName(std::string(SYMBOL));
    // getStdY() with its sign turned: -50 there gives 50 here, which _start() takes off the
    // header's y and adds to the footer's.
    saHeight = -main.pro->getStdY();
}

TitleScene::~TitleScene() = default;

const SceneClass& TitleScene::cls() {
    static const SceneClass c = SceneClass::of<TitleScene>(std::string(SYMBOL));
    return c;
}

void TitleScene::_start() {
    parseTables();
    addLoop();
    started = true;
    if (main.adManager->zengamenCnt == 0) main.adManager->_start_jishaZengamen();
    obiMC = child("_obiMC");
    headerMC = child("_headerMC");
    footerMC = child("_footerMC");
    popLayer = child("_popLayer");
    startBtn = child("_startBtn");
    testModeTxt = child<rt::TextField>("_testModeTxt");
    priBtn = headerMC->child("_priBtn");
    shareBtn = footerMC->child("_shareBtn");
    sintyakuBtn = footerMC->child("_sintyakuBtn");
    osusumeBtn = footerMC->child("_osusumeBtn");
    Tutility::toEnabled(*obiMC, false);
    headerMC->setY(headerMC->y() - saHeight);
    footerMC->setY(footerMC->y() + saHeight);
    auto& b = *main.buttonManager;
    b.addEventListenerDownUp(
        priBtn, [this](rt::PointerEvent&) { onPri(); }, 0.9);
    b.addEventListenerDownUp(
        shareBtn, [this](rt::PointerEvent&) { onShare(); }, 0.9);
    b.addEventListenerDownUp(
        sintyakuBtn, [this](rt::PointerEvent&) { onSintyaku(); }, 0.9);
    b.addEventListenerDownUp(
        osusumeBtn, [this](rt::PointerEvent&) { onOsusume(); }, 0.9);
    b.addEventListenerDownUp(
        startBtn, [this](rt::PointerEvent&) { onStart(); }, 0.9);
    main.soundMaster->playBGM("BGM_MAIN");
    const int testMode = main.TEST_MODE;
    testModeTxt->setText(testModeLabel(testMode));
    if (testMode > 0) {
        testModeTxt->setX(400);
        testModeTxt->setY(70);
        testModeTxt->setVisible(true);
    } else {
        testModeTxt->setVisible(false);
    }
    // Makes it the last child, after popLayer. Dialogs opened later are added to popLayer and not
    // to the scene, so this order holds.
    setChildIndex(obiMC, numChildren() - 1);
}

// Called on entry and again on each tick, so it must be cheap once both tables are in and must not
// log the same failure twice.
void TitleScene::parseTables() {
    auto& tables = *main._tables;
    if (tables.isStageDataLoaded() && tables.isScenarioDataLoaded()) return;
    const auto& text = *main.textManager;
    // Waits for all the texts, not just the two parsed here.
    if (text.isAllLoaded()) {
        tables.loadStageData();
        tables.loadScenarioData();
    } else if (text.isAnyFailed() && !failureLogged) {
        // A failed file never arrives: the tables stay empty for the run.
        failureLogged = true;
        Log::logError("TitleScene", "_start() @ テキストファイルを読めません。表は空のままです。");
    }
}

// The sex question is not ticked here; play_loop() polls it for an answer instead.
void TitleScene::popLoop() {
    if (lineAtPop) lineAtPop->play_loop();
    if (sharePop) sharePop->play_loop();
}

void TitleScene::play_loop() {
    if (sceneStat == STEP_END) return;
    parseTables();
    if (sceneStat == STEP_TAIKI) {
        popLoop();
    } else if (sceneStat == STEP_SEX) {
        // The share and LINE dialogs opened over the question must still close.
        popLoop();
        if (sexPop && sexPop->isSelect()) {
            // Takes the answer once; the scene change follows on the next tick.
            sexPop->setIsSelect(false);
            sceneStat = STEP_GOTO_SELECT;
        }
    } else if (sceneStat == STEP_GOTO_SELECT) {
        // Set before the change is asked for, so a further tick returns at the top and cannot ask
        // a second time.
        sceneStat = STEP_END;
        // A player still at the first tutorial step skips the stage select and goes straight into
        // stage 1 with no verdict. The stage is set before toScene() so that the play screen finds
        // it.
        if (main.pro->getTutorialFlg() == Pro::TUTORIAL_1) {
            rt::trace("TitleScene tutorial start, music fades over 500 ms");
            main.soundMaster->stopFadeBGM(500);
            main.pro->setSelectStageNo(1, Tables::JUDGE_NONE);
            main.sceneController->toScene(GameScene::cls());
        } else {
            main.sceneController->toScene(SelectScene::cls());
        }
        // Later presses do nothing.
        buttonFlg = 0;
        return;
    }

    // Also runs while the question is open, which is how the other dialogs can come up over it.
    // One number is handled per tick, then cleared below.
    switch (buttonFlg) {
        case 1: {
            std::string host;
            // With no platform or no settings the host stays empty, and the press ends in a
            // warning rather than a page without a host.
            if (rt::Platform::available() && rt::Platform::current().settings)
                host = rt::Platform::current().settings->get("site_host");
            if (host.empty()) {
                Log::logWarning("TitleScene", "onPri() @ 設定 site_host がありません。");
            } else {
                rt::trace("TitleScene privacy https://" + host + std::string(PRIVACY_PATH));
                MyUtil::webOpen("https://" + host + std::string(PRIVACY_PATH));
            }
            break;
        }
        case 2:
            // Built on the first press and reused by later ones until _delete(); the LINE dialog
            // works the same way.
            if (!sharePop) {
                sharePop = std::make_shared<SharePop>();
                sharePop->setName("SharePop");
                popLayer->addChild(sharePop);
            }
            sharePop->popOpen("title");
            break;
        case 3:
            if (!lineAtPop) {
                lineAtPop = std::make_shared<LineAtPop>();
                lineAtPop->setName("LineAtPop");
                popLayer->addChild(lineAtPop);
            }
            lineAtPop->popOpen();
            break;
        case 4:
            // Records the first press and flushes it to storage at once. The wall opens on this
            // and each later press.
            if (StoredNumber::toInt("firstJishaWall", main.so->data.get("firstJishaWall")) == 0) {
                main.so->data.set("firstJishaWall", 1);
                main.so->flush();
            }
            main.adManager->_start_jishaWall();
            break;
        case 5: {
            const int sex = main.pro->getSexState();
            // This adds just a log line; the test after it sends such a value to the question
            // anyway.
            if (sex < Pro::SEX_NONE || sex > Pro::SEX_HIMITSU)
                Log::logWarning("TitleScene", "onStart() @ 保存された性別 " + std::to_string(sex) +
                                                  " は範囲外です。質問し直します。");
            // Only man or woman is a usable answer; none, secret or a broken value asks again.
            if (sex != Pro::SEX_MAN && sex != Pro::SEX_WOMAN) {
                sceneStat = STEP_SEX;
                // A second start press while the question is up lands here again, so the old
                // dialog is taken out first and no two are stacked.
                if (sexPop) {
                    sexPop->_remove();
                    popLayer->removeChild(sexPop);
                }
                sexPop = std::make_shared<SexPop>();
                sexPop->setName("SexPop");
                popLayer->addChild(sexPop);
                sexPop->popOpen();
                rt::trace("TitleScene sex question");
            } else {
                // With a usable answer stored, the question is skipped and the next tick changes
                // scene.
                sceneStat = STEP_GOTO_SELECT;
            }
            break;
        }
        default:
            break;
    }
    buttonFlg = 0;
}

void TitleScene::_remove() {
    removeLoop();
    main.myClickManager->removeEventListenerAll(*this);
    main.adManager->hideAllAds();
    // Effects stop here but the music does not, so the 500 ms fade begun for the tutorial is not
    // cut short by this call.
    main.soundMaster->stopSEAll();
    Tutility::_stopAllClips(*this);
    main.myClickManager->removeEventListener(
        std::static_pointer_cast<rt::DisplayObject>(shared_from_this()));
    // The buttons are null if _start() has not run, hence the test.
    for (const auto& b : {priBtn, shareBtn, sintyakuBtn, osusumeBtn, startBtn})
        if (b) main.buttonManager->removeEventListenerAll(b);
}

void TitleScene::_delete() {
    obiMC.reset();
    // Shuts a dialog down, takes it off its parent and lets go of it; one that was not opened is
    // null and is skipped.
    auto drop = [](auto& pop) {
        if (!pop) return;
        pop->_remove();
        if (auto* parent = pop->parent()) parent->removeChild(pop);
        pop.reset();
    };
    drop(lineAtPop);
    drop(sharePop);
    drop(sexPop);
    removeChildren();
}

// Unlike _remove(), stops the music but keeps the button listeners.
void TitleScene::_taiki() {
    removeLoop();
    main.adManager->hideAllAds();
    main.soundMaster->stopBGM();
}

}  // namespace zemdo
