/*
 * Turns dials in two stages: onBtn changes the logical position at once and locks taps, then
 * play_loop moves the clip a little each tick until it arrives. outputStat therefore holds where a
 * dial is going and rotations where it is now; setDial makes the two agree without animation. One
 * selectBtn and one animStat serve all dials, which works because the lock lets a single dial turn
 * at a time. The answer is checked on arrival, not on the tap.
 */
#include "game/hako/HAKO_DIAL.h"

#include <algorithm>
#include <stdexcept>

#include "game/Main.h"
#include "game/system/MyClickManager.h"

namespace zemdo {

const std::vector<HAKO_DIAL::Row>& HAKO_DIAL::rows() {
    // Built on the first call and kept until the program ends, so the reference a box holds as
    // spec stays valid. Answers count from 0 here, up to OUTPUT_MAX - 1.
    static const std::vector<Row> table{
        {"CINDERELLA", 5, 8, 360, 4, 3, {4, 2, 5, 6, 1}, EX_NONE},
        {"SEISAN", 5, 4, 360, 2, 5, {0, 1, 2, 0, 3}, EX_HINT},
        {"SURPRISE", 3, 4, 180, 0, 3, {3, 2, 1}, EX_WINDOW},
    };
    return table;
}

const HAKO_DIAL::Row& HAKO_DIAL::row(const std::string& tag) {
    for (const auto& r : rows())
        if (r.tag == tag) return r;
    throw std::invalid_argument("no dial box " + tag);
}

// ROTATION_OFSET is the angle between neighbouring positions: 360 / 8 = 45 degrees for CINDERELLA,
// 180 / 4 = 45 for SURPRISE. The cast keeps fractions for spans that do not divide evenly.
HAKO_DIAL::HAKO_DIAL(const Row& r)
    : HAKO_BASE("hako.HAKO_" + r.tag),
      spec(r),
      KEY_MAX(r.KEY_MAX),
      OUTPUT_MAX(r.OUTPUT_MAX),
      ROTATION_OFSET(static_cast<double>(r.ROTATION_MAX) / r.OUTPUT_MAX),
      ANS_LIST(r.ANS_LIST),
      outputStat(r.KEY_MAX, r.INIT_STAT),
      ansVec(r.KEY_MAX, false),
      rotations(r.KEY_MAX, 0) {
    const bool window = (spec.extras & EX_WINDOW) != 0;
    bindPlacedClips(window);
    if (window) {
        outputMC = _gimic1MC->child("_output");
        outputMask = _gimic1MC->child("_outputMask");
        outputVec = hakoparts::clips(*outputMC, "_output", 1, KEY_MAX);
        lampVec = hakoparts::clips(*_gimic1MC, "_output2_", 1, KEY_MAX);
        outputMC->setMask(outputMask);
        hakoparts::noInput({outputMC});
        hakoparts::noInput(lampVec);
    } else {
        outputVec = hakoparts::clips(*_gimic1MC, "_output", 1, KEY_MAX);
    }
    hakoparts::noInput(outputVec);
    btnVec = hakoparts::clips(*_gimic1MC, "_btn", 1, KEY_MAX);
    hakoparts::addTaps(main, btnVec, [this](rt::PointerEvent& e) { onBtn(e); });
    if ((spec.extras & EX_HINT) != 0) {
        hintLampVec = hakoparts::clips(*_gimic1MC, "_output", KEY_MAX + 1, HINT_MAX);
        hintBtnVec = hakoparts::clips(*_gimic1MC, "_btn", KEY_MAX + 1, HINT_MAX);
        hakoparts::noInput(hintLampVec);
        // Release and sliding off the button share one handler, so the lamp also goes out when the
        // pointer leaves before letting go.
        auto up = [this](rt::PointerEvent& e) { onHintUp(e); };
        for (int i = 0; i < HINT_MAX; ++i) {
            main.myClickManager->addEventListenerDownUp(
                hintBtnVec[i], [this](rt::PointerEvent& e) { onHintDown(e); }, up);
            main.myClickManager->addEventListenerOut(hintBtnVec[i], up);
            // The key is the place in the hint vectors, from 0, not the number in the clip's name:
            // _btn6 gets 0.
            main.myClickManager->setKey(hintBtnVec[i], i);
        }
        for (auto& l : hintLampVec) l->gotoAndStop(1);
    }
    for (int k = 0; k < KEY_MAX; ++k) setDial(k, spec.INIT_STAT);
    lampsOff();
}

// Sets position, verdict, angle and clip together. On CINDERELLA position 4 gives 4 * 45 - 180 = 0
// degrees.
void HAKO_DIAL::setDial(int k, int p) {
    outputStat[k] = p;
    ansVec[k] = p == ANS_LIST[k];
    rotations[k] = angleOf(p);
    outputVec[k]->setRotation(rotations[k]);
}

void HAKO_DIAL::lampsOff() {
    for (auto& l : lampVec) l->gotoAndStop(1);
}

void HAKO_DIAL::restartStep(bool _isHierarchy) {
    HAKO_BASE::restartStep(_isHierarchy);
    setIsClickable(true);
    // Dropping the turn before the dials are reset keeps play_loop from carrying on with a
    // half-finished one.
    animStat = ANIM_NONE;
    selectBtn = -1;
    for (int k = 0; k < KEY_MAX; ++k) setDial(k, spec.INIT_STAT);
    for (auto& l : hintLampVec) l->gotoAndStop(1);
    lampsOff();
}

void HAKO_DIAL::onBtn(rt::PointerEvent& e) {
    if (!isClickable()) return;
    const int k = hakoparts::keyOf(main, e);
    if (k < 0 || k >= KEY_MAX) return;
    hakoparts::playSE(main, "SE_INPUT");
    // The last position wraps to 0, as 7 does with 8 positions. setDial is not used here because
    // it would make the clip jump to the end of the turn.
    outputStat[k] = (outputStat[k] + 1) % OUTPUT_MAX;
    ansVec[k] = outputStat[k] == ANS_LIST[k];
    if (!lampVec.empty()) lampVec[k]->gotoAndStop(2);
    selectBtn = k;
    animStat = ANIM_TURN;
    setIsClickable(false);
}

void HAKO_DIAL::onHintDown(rt::PointerEvent& e) {
    if (!isClickable()) return;
    const int k = hakoparts::keyOf(main, e);
    if (k < 0 || k >= HINT_MAX) return;
    hakoparts::playSE(main, "SE_PARIN");
    pushHintIdx = k;
    hintLampVec[k]->gotoAndStop(2);
}

// Does not ask isClickable, so a lamp lit before taps were locked can still go out.
void HAKO_DIAL::onHintUp(rt::PointerEvent&) {
    if (pushHintIdx < 0) return;
    hintLampVec[pushHintIdx]->gotoAndStop(1);
}

void HAKO_DIAL::play_loop() {
    HAKO_BASE::play_loop();
    if (animStat != ANIM_TURN || selectBtn < 0) return;
    const int k = selectBtn;
    const int p = outputStat[k];
    // Position 0 is reached by turning on to the end of the span, so a dial always turns clockwise.
    const double target = p == 0 ? spec.ROTATION_MAX - 180.0 : angleOf(p);
    // A fifteenth of the remaining angle plus SPEED. From 0 to 45 degrees at speed 3 the first
    // step is 45 / 15 + 3 = 6, the next 39 / 15 + 3 = 5.6. The constant part makes the dial
    // arrive, where easing alone would only creep closer.
    const double add = (target - rotations[k]) / MOVE + spec.SPEED;
    if (rotations[k] + add >= target) {
        // Snaps to the exact angle. After a turn to position 0 this also takes the dial from the
        // end of the span back to -180, so the next turn starts low again.
        setDial(k, p);
        animStat = ANIM_NONE;
        lampsOff();
        // A right answer leaves taps locked while the delayed check is pending.
        if (check())
            setCheckDelay();
        else
            setIsClickable(true);
    } else {
        rotations[k] += add;
        outputVec[k]->setRotation(rotations[k]);
    }
}

bool HAKO_DIAL::check() {
    return std::all_of(ansVec.begin(), ansVec.end(), [](bool b) { return b; });
}

void HAKO_DIAL::_remove() {
    hakoparts::removeTaps(main, btnVec);
    hakoparts::removeTaps(main, hintBtnVec);
    outputVec.clear();
    btnVec.clear();
    hintLampVec.clear();
    hintBtnVec.clear();
    lampVec.clear();
    outputMC.reset();
    outputMask.reset();
    ANS_LIST.clear();
    // Refilled with false instead of cleared, because all_of over an empty vector is true and
    // check would report a solved box.
    ansVec.assign(KEY_MAX, false);
    HAKO_BASE::_remove();
}

}  // namespace zemdo
