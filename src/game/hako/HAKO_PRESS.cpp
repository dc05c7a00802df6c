/*
 * Opens a box when its keys are pressed in a fixed order, with a table row supplying the keys, the
 * answer and the kind of display. For most kinds onUp locks input and leaves the key in btnStat,
 * play_loop passes it to takeKey, and lowerCounter runs the lamps and unlocks input; the Lyric
 * kind judges inside onUp and uses the countdown only for blinking. The entry lives in count with
 * correctFlg, or with ansVec and overFlg for Lyric, and newEntry resets it.
 */
#include "game/hako/HAKO_PRESS.h"

#include <algorithm>
#include <stdexcept>

#include "game/Main.h"
#include "game/system/MyClickManager.h"

namespace zemdo {

const std::vector<HAKO_PRESS::Row>& HAKO_PRESS::rows() {
    // Answers are key indexes from 0 even where the clip names start at 1, so a 3 in a Lamps row
    // means _btn4. The LOVE_LETTER row instead holds KEY_STAT_UP and KEY_STAT_DOWN. The table is
    // static, so the reference each box keeps in spec stays valid.
    static const std::vector<Row> table{
        {"DELICACY", Kind::Delicacy, 12, 1, 8, {2, 3, 6, 5, 1, 0, 1, 10}, false, true},
        {"LOVE_LETTER", Kind::LoveLetter, 2, 1, 5, {2, 1, 2, 1, 1}, false, false},
        {"RABBIT", Kind::Lamps, 4, 1, 5, {1, 3, 2, 3, 0}, true, false},
        {"STALKER", Kind::Lamps, 4, 1, 8, {1, 2, 3, 2, 1, 1, 0, 0}, false, false},
        {"MOTETEKU", Kind::Moteteku, 6, 1, 5, {3, 1, 0, 4, 2}, false, false},
        {"LYRIC", Kind::Lyric, 10, 0, 4, {1, 0, 2, 6}, false, false},
    };
    return table;
}

const HAKO_PRESS::Row& HAKO_PRESS::row(const std::string& tag) {
    for (const auto& r : rows())
        if (r.tag == tag) return r;
    throw std::invalid_argument("no press-sequence box " + tag);
}

// The idle value of btnStat must differ from every key: index 0 is a real key in most kinds, so
// they use -1, while LoveLetter's keys are 1 and 2 and leave 0 free. ANS_LIST is a copy, which
// lets _remove clear it without touching the shared table.
HAKO_PRESS::HAKO_PRESS(const Row& r)
    : HAKO_BASE("hako.HAKO_" + r.tag),
      spec(r),
      KEY_STAT_NONE(r.kind == Kind::LoveLetter ? 0 : -1),
      ANS_LIST(r.ANS_LIST),
      ansVec(r.presses, true),
      btnStat(KEY_STAT_NONE) {
    bindPlacedClips(spec.view2);
    auto up = [this](rt::PointerEvent& e) { onUp(e); };
    if (spec.kind == Kind::LoveLetter) {
        keyVec = {_gimic1MC->child("_btnUp"), _gimic1MC->child("_btnDown")};
        // Taps go to the _dummy inside each key, while keyVec holds the key itself, whose frame 2
        // is the lit look.
        for (auto& k : keyVec) btnVec.push_back(k->child("_dummy"));
        for (int i = 0; i < 2; ++i) {
            main.myClickManager->addEventListener(btnVec[i], up);
            main.myClickManager->setKey(btnVec[i], i == 0 ? KEY_STAT_UP : KEY_STAT_DOWN);
        }
        for (auto& k : keyVec) k->gotoAndStop(1);
    } else {
        btnVec = hakoparts::clips(*_gimic1MC, "_btn", spec.first, spec.keys);
        // Here the tapped clip and the displayed key are the same, so both lists share an index.
        keyVec = btnVec;
        hakoparts::addTaps(main, btnVec, up);
        switch (spec.kind) {
            case Kind::Delicacy:
                outputVec = {_gimic1MC->child("_output1")};
                countMC = _gimic1MC->child("_output2");
                break;
            case Kind::Moteteku:
                outputVec = hakoparts::clips(*_gimic1MC, "_output", 1, spec.keys);
                countMC = _gimic1MC->child("_countMC");
                questionMC = _gimic1MC->child("_questionMC");
                break;
            default:
                outputVec = hakoparts::clips(*_gimic1MC, "_output", spec.first, spec.keys);
                break;
        }
    }
    if (spec.hint) hintMC = _gimic1MC->child("_hintMC");
    hakoparts::noInput(outputVec);
    hakoparts::noInput({countMC, questionMC, hintMC});
    if (countMC) countMC->gotoAndStop(1);
    if (questionMC) questionMC->gotoAndStop(1);
    showAll(outputVec, false);
    if (countMC) countMC->setVisible(false);
    newEntry();
}

void HAKO_PRESS::showAll(const hakoparts::Clips& list, bool v) {
    for (const auto& c : list) c->setVisible(v);
}

void HAKO_PRESS::newEntry() {
    count = 0;
    correctFlg = true;
    ansVec.assign(spec.presses, true);
    overFlg = false;
    // Each Lyric press disables its key and leaves its lamp on, so a new entry has to undo both
    // for all keys.
    if (spec.kind == Kind::Lyric) {
        for (auto& b : btnVec) b->setMouseEnabled(true);
        showAll(outputVec, false);
        setIsClickable(true);
    }
}

// Locks input for a blink of 16 ticks. Other kinds clear their entry at once; Lyric keeps its old
// one until the blink ends, where restartFlg makes lowerCounter clear it even if it was right so
// far.
void HAKO_PRESS::restartStep(bool _isHierarchy) {
    HAKO_BASE::restartStep(_isHierarchy);
    setIsClickable(false);
    btnStat = KEY_STAT_NONE;
    btnDelay = BTN_RESET_DELAY;
    btnBlinkFlg = true;
    if (spec.kind == Kind::Lyric) {
        restartFlg = true;
        showAll(outputVec, true);
        return;
    }
    newEntry();
    // The counter's last frame is also its look for a wrong entry, and it blinks because newEntry
    // has set count to 0.
    if (countMC && spec.kind != Kind::LoveLetter) countMC->gotoAndStop(countMC->totalFrames());
}

void HAKO_PRESS::onHako1(rt::PointerEvent* e) {
    HAKO_BASE::onHako1(e);
    if (hintMC) hintMC->gotoAndPlay(1);
}

void HAKO_PRESS::onUp(rt::PointerEvent& e) {
    if (!isClickable()) return;
    const int key = hakoparts::keyOf(main, e);
    if (spec.kind != Kind::Lyric) {
        setIsClickable(false);
        btnStat = key;
        return;
    }
    if (key < 0 || key >= spec.keys) return;
    hakoparts::playSE(main, "SE_INPUT");
    if (count < spec.presses)
        ansVec[count] = key == ANS_LIST[count];
    else
        overFlg = true;  // past the answer list: wrong
    outputVec[key]->setVisible(true);
    // A key counts once per entry; newEntry enables it again.
    btnVec[key]->setMouseEnabled(false);
    ++count;
    if (count < spec.presses) return;
    if (entryRight()) {
        setCheckDelay();
        return;
    }
    // The wrong entry is kept while the lamps blink, and lowerCounter replaces it at the end.
    setIsClickable(false);
    btnDelay = BTN_RESET_DELAY;
    btnBlinkFlg = true;
    hakoparts::playSE(main, "SE_CANCEL");
}

// Places not yet pressed count as right, since both flags and vector start true. A true result
// therefore says only that nothing is wrong so far, and check() also compares count.
bool HAKO_PRESS::entryRight() const {
    if (spec.kind == Kind::Lyric)
        return !overFlg && std::all_of(ansVec.begin(), ansVec.end(), [](bool b) { return b; });
    return correctFlg;
}

// newEntry must come first: with count at 0, showBlink lets the counter blink. Input is still
// locked from the tap and stays so for the longer delay.
void HAKO_PRESS::wrongEntry() {
    newEntry();
    btnDelay = BTN_RESET_DELAY;
    showWrong();
    hakoparts::playSE(main, "SE_CANCEL");
}

// Moteteku judges each press and ends the entry at the first wrong one. The other kinds only note
// a mistake in correctFlg and judge when the last press is in, so the player doesn't learn which
// press was wrong.
void HAKO_PRESS::takeKey(int key) {
    btnDelay = BTN_DELAY;
    btnBlinkFlg = true;
    hakoparts::playSE(main, "SE_INPUT");
    const bool right = count < spec.presses && key == ANS_LIST[count];
    if (spec.kind == Kind::Moteteku) {
        if (!right) {
            showPress(key, false);
            wrongEntry();
            return;
        }
        // Raised before showPress, which picks the frame from it: the first right press shows
        // frame 2.
        ++count;
        showPress(key, true);
        if (count < spec.presses) return;
        setCheckDelay();
        lowerCounter();
        return;
    }
    if (!right) correctFlg = false;
    ++count;
    showPress(key, right);
    if (count < spec.presses) {
        // LoveLetter goes on to lowerCounter in this same tick, so its lamp goes out and input
        // returns one tick sooner than in the other kinds.
        if (spec.kind != Kind::LoveLetter) return;
    } else if (correctFlg) {
        setCheckDelay();
    } else {
        wrongEntry();
    }
    lowerCounter();
}

// One tick of the delay. A count of 16 lights the lamps at 12, darkens them at 8, lights them at 4
// and ends at 0; a press starts at 4 and meets only the end. btnBlinkFlg makes the end run once,
// because btnDelay keeps falling below 0 while the box is idle.
void HAKO_PRESS::lowerCounter() {
    --btnDelay;
    if (btnBlinkFlg && btnDelay <= 0) {
        showBlink(Blink::Out);
        btnBlinkFlg = false;
        if (spec.kind == Kind::Lyric) {
            if (restartFlg || !entryRight()) newEntry();
            restartFlg = false;
            return;
        }
        // A complete right entry leaves input locked.
        if (!check()) setIsClickable(true);
        return;
    }
    if (btnDelay <= 0) return;
    if (btnDelay % 8 == 0)
        showBlink(Blink::Dark);
    else if (btnDelay % 4 == 0)
        showBlink(Blink::Lit);
}

void HAKO_PRESS::play_loop() {
    HAKO_BASE::play_loop();
    if (spec.kind != Kind::Lyric && btnStat != KEY_STAT_NONE) {
        const int key = btnStat;
        // Cleared before the key is handled so that one tap is taken once. This tick returns
        // early, since takeKey calls lowerCounter itself where it is wanted.
        btnStat = KEY_STAT_NONE;
        takeKey(key);
        return;
    }
    lowerCounter();
}

bool HAKO_PRESS::check() {
    return count == spec.presses && entryRight();
}

// --- lamps and displays

void HAKO_PRESS::showPress(int key, bool right) {
    switch (spec.kind) {
        case Kind::Delicacy:
            // All twelve keys share one lamp, which is moved onto the pressed key.
            outputVec[0]->setX(keyVec[key]->x());
            outputVec[0]->setY(keyVec[key]->y());
            outputVec[0]->setVisible(true);
            countMC->setVisible(true);
            countMC->gotoAndStop(count + 1);
            break;
        case Kind::LoveLetter:
            keyVec[key == KEY_STAT_UP ? 0 : 1]->gotoAndStop(2);
            break;
        case Kind::Lamps:
            outputVec[key]->setVisible(true);
            break;
        case Kind::Moteteku:
            // The output replaces the key and stays through later right presses; showBlink brings
            // the keys back once count is 0 again.
            keyVec[key]->setVisible(false);
            outputVec[key]->setVisible(true);
            countMC->setVisible(true);
            if (right) {
                countMC->gotoAndStop(count + 1);
                questionMC->gotoAndStop(count + 1);
            } else {
                countMC->gotoAndStop(countMC->totalFrames());
            }
            break;
        case Kind::Lyric:
            break;
    }
}

void HAKO_PRESS::showWrong() {
    switch (spec.kind) {
        case Kind::Delicacy:
            countMC->gotoAndStop(countMC->totalFrames());
            break;
        case Kind::LoveLetter:
            for (auto& k : keyVec) k->gotoAndStop(2);
            break;
        case Kind::Lamps:
            showAll(outputVec, false);
            break;
        // Nothing to do for Moteteku, as showPress has already put its counter on the last frame.
        case Kind::Moteteku:
        case Kind::Lyric:
            break;
    }
}

// Delicacy and Moteteku change their counter only before the first press of an entry.
void HAKO_PRESS::showBlink(Blink look) {
    const bool lit = look == Blink::Lit;
    switch (spec.kind) {
        case Kind::Delicacy:
            outputVec[0]->setVisible(false);
            if (count == 0) countMC->setVisible(lit);
            break;
        case Kind::LoveLetter:
            for (auto& k : keyVec) k->gotoAndStop(lit ? 2 : 1);
            break;
        case Kind::Lamps:
            showAll(outputVec, lit);
            break;
        case Kind::Moteteku:
            if (count != 0) break;
            countMC->setVisible(lit);
            // Reached with count at 0, after a wrong entry or a restart, so the question returns
            // to its first frame along with the keys.
            if (look == Blink::Out) {
                questionMC->gotoAndStop(1);
                showAll(outputVec, false);
                showAll(keyVec, true);
            }
            break;
        case Kind::Lyric:
            if (look != Blink::Out) showAll(outputVec, lit);  // else the new entry hides the lamps
            break;
    }
}

void HAKO_PRESS::_remove() {
    // Needs btnVec still filled, so it runs before the lists are cleared.
    hakoparts::removeTaps(main, btnVec);
    btnVec.clear();
    keyVec.clear();
    outputVec.clear();
    countMC.reset();
    questionMC.reset();
    hintMC.reset();
    ANS_LIST.clear();
    count = 0;  // check() answers false from here on
    HAKO_BASE::_remove();
}

}  // namespace zemdo
