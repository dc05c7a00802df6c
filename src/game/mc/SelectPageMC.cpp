/*
 * Binds four buttons to the stages of one page and runs their effects. setPage comes first, as it
 * fixes the page number the checks work from and resets each button's marks. A check that finds a
 * waiting stage advances its saved state, starts the button's effect and blocks clicks; play_loop
 * then moves the effects on, and checkIsUpdate gives the clicks back once none is running.
 */
#include "game/mc/SelectPageMC.h"

#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/mc/StageBtnMC.h"
#include "game/system/MyClickManager.h"

namespace zemdo {

SelectPageMC::SelectPageMC(TouchHandler callBackFunction)
    : rt::Clip(SYMBOL),
      main(Main::instance()),
      pagePhotoArr(5),
      touchCallBackFunction(std::move(callBackFunction)) {
    STAGE_MAX = main.pro->STAGE_MAX;
    for (int i = 1; i <= 4; ++i)
        pagePhotoArr[static_cast<std::size_t>(i)] =
            child<StageBtnMC>("_stage" + std::to_string(i) + "MC");
}

template <class F>
void SelectPageMC::eachStage(F&& f) {
    for (int i = 1; i <= 4; ++i) {
        const int s = (pageNo - 1) * 4 + i;
        // Before the first setPage the page number is 0, which gives stages -3 to 0, so nothing is
        // visited.
        if (s > STAGE_MAX || s < 1) continue;
        f(s, *pagePhotoArr[static_cast<std::size_t>(i)]);
    }
}

void SelectPageMC::setPage(int p) {
    pageNo = p;
    MyClickManager& clicks = *main.myClickManager;
    for (int i = 1; i <= 4; ++i) {
        const int s = (p - 1) * 4 + i;
        const auto& btn = pagePhotoArr[static_cast<std::size_t>(i)];
        // With 43 stages, position 4 of page 11 gives 10 * 4 + 4 = 44: that button is hidden and
        // gets no listener or key.
        if (s > STAGE_MAX) {
            btn->setVisible(false);
            continue;
        }
        btn->changeHako(s);
        clicks.addEventListener(btn, touchCallBackFunction);
        clicks.setKey(btn, s);
        const int P = main.pro->getStageStatFlg(s);
        // Stages that have not reached STEP_TAIKI get their listener too, but their clicks are
        // off.
        if (P < Tables::STEP_TAIKI) clicks.setClickFlg(btn, false);
    }
}

bool SelectPageMC::checkClearEffect() {
    bool any = false;
    eachStage([&](int s, StageBtnMC& btn) {
        if (main.pro->getStageStatFlg(s) != Tables::STEP_CLEAR_TAIKI) return;
        // Moving the state on at once keeps a second check from starting the same effect again.
        main.pro->changeStageStat(s, Tables::STEP_CLEAR);
        btn.setClear();
        any = true;
    });
    if (any) setClickFlg(false);
    return any;
}

bool SelectPageMC::checkKaihoHako() {
    bool any = false;
    eachStage([&](int s, StageBtnMC& btn) {
        if (main.pro->getStageStatFlg(s) != Tables::STEP_KAIHO_TAIKI) return;
        // The stage counts as unlocked from here on, even though its button still shows the grey
        // picture until the effect swaps it.
        main.pro->changeStageStat(s, Tables::STEP_TAIKI);
        btn.setKaiho();
        any = true;
    });
    if (any) setClickFlg(false);
    return any;
}

bool SelectPageMC::checkIsUpdate() {
    bool running = false;
    eachStage([&](int, StageBtnMC& btn) { running = running || btn.isUpdate(); });
    if (running) return true;
    setClickFlg(true);
    return false;
}

void SelectPageMC::setClickFlg(bool flg) {
    for (int i = 1; i <= 4; ++i)
        main.myClickManager->setClickFlg(pagePhotoArr[static_cast<std::size_t>(i)], flg);
}

void SelectPageMC::play_loop() {
    for (int i = 1; i <= 4; ++i) pagePhotoArr[static_cast<std::size_t>(i)]->play_loop();
}

void SelectPageMC::_remove() {
    for (int i = 1; i <= 4; ++i) {
        auto& btn = pagePhotoArr[static_cast<std::size_t>(i)];
        if (!btn) continue;
        main.myClickManager->removeEventListener(btn);
        btn->_remove();
        btn.reset();
    }
    // Releases this object's copy of the handler and whatever it captured.
    touchCallBackFunction = nullptr;
    removeChildren();
}

}  // namespace zemdo
