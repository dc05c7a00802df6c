/*
 * Runs the counter-lock boxes from one table: the constructor wires up the clips a row asks for,
 * and a tap passes through onBtn to setKey, which moves the display and refreshes that key's entry
 * in ansVec. No position is stored; it is read back from the display's frame or visibility. check
 * looks at ansVec alone, so a display changed without setKey would leave the verdict stale. The
 * constructor fills ansVec with false, and restartStep brings displays and verdicts into line.
 */
#include "game/hako/HAKO_COUNTER.h"

#include <stdexcept>

#include "game/Main.h"
#include "game/lib/Tutility.h"
#include "game/system/MyClickManager.h"
#include "game/system/SoundMaster.h"

namespace zemdo {

namespace {

using H = HAKO_COUNTER;

// The family table. Answers run from key 1 upwards; every reset puts every key on its start.
const std::vector<H::Row> ROWS = {
    {"BUYUDEN", 5, 10, 1, {6, 8, 2, 5, 10}, "SE_INPUT", H::EX_NONE},
    {"DAIHON", 3, 9, 9, {6, 7, 2}, "SE_INPUT_PLASTIC", H::EX_NONE},
    {"DAMEO", 3, 10, 10, {3, 2, 9}, "SE_INPUT", H::EX_HIGHLIGHT | H::EX_VIEW2},
    {"FORGET", 3, 10, 10, {3, 5, 3}, "SE_INPUT", H::EX_NONE},
    {"GAP", 4, 6, 1, {3, 6, 2, 3}, "SE_INPUT", H::EX_NONE},
    {"GOKON", 4, 8, 1, {3, 6, 2, 5}, "SE_INPUT", H::EX_NONE},
    {"IDOL", 5, 6, 1, {5, 6, 3, 2, 4}, "SE_INPUT", H::EX_INIT_CLOSED},
    {"KAJI", 4, 10, 10, {9, 3, 8, 7}, "SE_INPUT", H::EX_VIEW2},
    {"KAREPIPPI", 2, 5, 3, {2, 1}, "SE_INPUT", H::EX_NONE},
    {"KINENBI", 4, 10, 10, {1, 2, 1, 9}, "SE_INPUT", H::EX_NONE},
    {"MAZAKON", 4, 4, 1, {2, 1, 4, 3}, "SE_INPUT", H::EX_NONE},
    {"NANDEMO", 3, 4, 1, {2, 4, 3}, "SE_INPUT", H::EX_NONE},
    {"NIOWASE", 4, 9, 1, {6, 3, 8, 4}, "SE_INPUT", H::EX_NONE},
    {"NUKEGAKE", 5, 8, 1, {4, 6, 8, 2, 7}, "SE_INPUT", H::EX_NONE},
    {"PRESENT", 4, 5, 4, {2, 5, 3, 1}, "SE_INPUT", H::EX_NONE},
    {"ROMEO", 4, 9, 1, {1, 5, 6, 9}, "SE_INPUT", H::EX_NONE},
    {"SEXY", 5, 5, 1, {2, 1, 3, 5, 4}, "SE_INPUT", H::EX_PICKUP | H::EX_INIT_CLOSED},
    {"SURUSAGI", 3, 6, 1, {4, 5, 6}, "SE_INPUT", H::EX_NONE},
    {"TARASHI", 4, 5, 1, {2, 1, 1, 4}, "SE_INPUT", H::EX_NONE},
    {"WAKARERU", 4, 5, 1, {5, 2, 1, 3}, "SE_INPUT", H::EX_NONE},
    {"WARIKAN", 6, 10, 10, {1, 10, 1, 10, 1, 10}, "SE_INPUT_METAL", H::EX_NONE},
    // Lamps 4, 5, 9 and 10 lit, all others off.
    {"HIGH",
     20,
     2,
     1,
     {1, 1, 1, 2, 2, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
     "SE_INPUT",
     H::EX_LAMPS},
};

void show(const std::shared_ptr<rt::Clip>& mc, bool v) {
    if (mc) mc->setVisible(v);
}

}  // namespace

const std::vector<HAKO_COUNTER::Row>& HAKO_COUNTER::rows() {
    return ROWS;
}

// The reference points into ROWS, which lasts as long as the program, so a box can keep it as spec
// without copying the row.
const HAKO_COUNTER::Row& HAKO_COUNTER::row(const std::string& tag) {
    for (const auto& r : ROWS)
        if (r.tag == tag) return r;
    throw std::invalid_argument("no counter-lock box " + tag);
}

HAKO_COUNTER::HAKO_COUNTER(const Row& r)
    : HAKO_BASE("hako.HAKO_" + r.tag),
      spec(r),
      KEY_MAX(r.keys),
      OUTPUT_MAX(r.positions),
      ANS_LIST(r.ans) {
    const bool view2 = (spec.extras & EX_VIEW2) != 0;
    bindPlacedClips(view2);
    // Both extras use the clip name _gimic2HitAreaMC, so the pick-up is wired only on a box
    // without a second view.
    if (!view2 && (spec.extras & EX_PICKUP)) {
        _gimic2HitAreaMC = child("_gimic2HitAreaMC");
        addGimic2Event(_gimic2HitAreaMC, [this](rt::PointerEvent& e) { onPickUp(e); });
    }
    // selectMC stays null without this extra, and the other methods test that pointer instead of
    // the flag.
    if (spec.extras & EX_HIGHLIGHT) {
        selectMC = gimic1MC->child("_selectMC");
        selectMC->setVisible(false);
        Tutility::toEnabled(*selectMC, false);
    }
    for (int i = 0; i < KEY_MAX; ++i) {
        const std::string n = std::to_string(i + 1);
        auto out = gimic1MC->child("_output" + n);
        if (lamps()) {
            out->setMouseChildren(false);
            out->setVisible(false);
        } else {
            Tutility::toEnabled(*out, false);
        }
        outputVec.push_back(out);
        auto btn = gimic1MC->child("_btn" + n);
        btnVec.push_back(btn);
        main.myClickManager->addEventListener(btn, [this](rt::PointerEvent& e) { onBtn(e); });
        // Keys count from 0 while clip names count from 1: _btn3 has key 2, the index of its
        // entries in outputVec, btnVec, ansVec and ANS_LIST.
        main.myClickManager->setKey(btn, i);
        ansVec.push_back(false);
    }
}

void HAKO_COUNTER::restartStep(bool _isHierarchy) {
    HAKO_BASE::restartStep(_isHierarchy);
    setIsClickable(true);
    // Keys whose answer equals the start must be marked right here, as they may never be tapped.
    // In HIGH that is the sixteen lamps that stay off.
    for (int k = 0; k < KEY_MAX; ++k) setKey(k, spec.start);
    if (selectMC) selectMC->setVisible(false);
    btnBlinkFlg = false;
}

int HAKO_COUNTER::position(int k) const {
    if (lamps()) return outputVec[k]->visible() ? 2 : 1;
    return outputVec[k]->currentFrame();
}

// Position p shows frame ((p - 1) mod OUTPUT_MAX) + 1; a lamp is lit at 2.
void HAKO_COUNTER::setKey(int k, int p) {
    // With 10 positions, a tap on 10 asks for 11, and (11 - 1) % 10 + 1 gives 1. A lit lamp asks
    // for 3 of 2 and also gets 1, which is off.
    const int f = (p - 1) % OUTPUT_MAX + 1;
    if (lamps())
        outputVec[k]->setVisible(f == 2);
    else
        outputVec[k]->gotoAndStop(f);
    // position reads the display, so this comparison has to follow the change above.
    ansVec[k] = ANS_LIST[k] == position(k);
}

void HAKO_COUNTER::onBtn(rt::PointerEvent& e) {
    if (!isClickable()) return;
    main.soundMaster->playSE(spec.sound);
    const int k = main.myClickManager->getKey(e);
    // The vectors are indexed without further checks below, so a key outside the row stops here.
    if (k < 0 || k >= KEY_MAX) return;
    setKey(k, position(k) + 1);
    if (selectMC) {
        // Another tap during the countdown moves the highlight to the new button and starts the
        // four ticks afresh.
        btnDelay = BTN_DELAY;
        selectMC->setX(btnVec[k]->x());
        selectMC->setY(btnVec[k]->y());
        selectMC->setVisible(true);
        btnBlinkFlg = true;
    }
    if (check()) setCheckDelay();
}

// Not locked by isClickable and silent: the item leaves the closed box once per puzzle phase.
// The area leaves the base's slot meanwhile, so the overview does not bring it back.
void HAKO_COUNTER::onPickUp(rt::PointerEvent&) {
    _hakoCloseMC->gotoAndStop(2);
    itemGetFlg = PICKUP_ITEM;
    show(_gimic2HitAreaMC, false);
    gimic2HitAreaMC.reset();
}

bool HAKO_COUNTER::check() {
    for (bool ok : ansVec)
        if (!ok) return false;
    return true;
}

void HAKO_COUNTER::init() {
    HAKO_BASE::init();
    if (spec.extras & EX_INIT_CLOSED) _hakoCloseMC->gotoAndStop(1);
    if (spec.extras & EX_PICKUP) {
        // _gimic2HitAreaMC keeps hold of the clip after onPickUp has emptied the base's slot,
        // which lets a new phase offer the item again.
        gimic2HitAreaMC = _gimic2HitAreaMC;
        show(gimic2HitAreaMC, true);
    }
}

void HAKO_COUNTER::play_loop() {
    HAKO_BASE::play_loop();
    if (!selectMC) return;
    --btnDelay;
    // A tap sets btnDelay to 4, so the fourth tick brings it to 0 and hides the highlight. The
    // count goes on falling afterwards, and btnBlinkFlg keeps the hiding to once a tap.
    if (btnBlinkFlg && btnDelay <= 0) {
        selectMC->setVisible(false);
        btnBlinkFlg = false;
    }
}

void HAKO_COUNTER::_remove() {
    // Listeners go first, while btnVec still names the buttons they hang on.
    for (const auto& b : btnVec) main.myClickManager->removeEventListener(b);
    if (_gimic2HitAreaMC) main.myClickManager->removeEventListener(_gimic2HitAreaMC);
    outputVec.clear();
    btnVec.clear();
    ansVec.clear();
    ANS_LIST.clear();
    selectMC.reset();
    HAKO_BASE::_remove();
}

}  // namespace zemdo
