/*
 * Drives what the puzzle boxes share: switching between the closed box and its views, and the
 * steps from a finished answer to the opened box. A tap on a hit area opens a view and records it
 * in hakoStat. A subclass reports a finished answer with setCheckDelay, and play_loop, called once
 * per tick, then asks check(). A true answer leads through the unlock wait and the closed-box
 * pause to the open box; a false one returns to play. Clips are hidden as a group first, then the
 * few needed are shown.
 */
#include "game/hako/HAKO_BASE.h"

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/lib/Tutility.h"
#include "game/system/MyClickManager.h"
#include "game/system/SoundMaster.h"

namespace zemdo {

namespace {

// Lets the view code name clips a box does not have, such as a second view or a dialog button not
// yet set.
void show(const std::shared_ptr<rt::Clip>& mc, bool v) {
    if (mc) mc->setVisible(v);
}

}  // namespace

HAKO_BASE::HAKO_BASE(std::string_view symbol) : rt::Clip(symbol), main(Main::instance()) {
    openFlg = false;
    // In this step play_loop only counts delay down; hakoPopOpenAnimEnd starts play.
    step = STEP_END;
    clickableFlg = true;
    Tutility::toEnabled(*this, true);
    setClearSeStr("SE_HAKO_OPEN");
}

HAKO_BASE::~HAKO_BASE() = default;

void HAKO_BASE::setHakosBtn(const std::shared_ptr<rt::Clip>& _resetBtn,
                            const std::shared_ptr<rt::Clip>& _closeBtn) {
    setResetBtn(_resetBtn, [this] { restartStep(false); });
    setCloseBtn(_closeBtn, [this] { onClose(); });
    openFlg = false;
}

void HAKO_BASE::setCloseBtn(const std::shared_ptr<rt::Clip>& btn, std::function<void()> fn) {
    closeBtn = btn;
    if (!btn) return;
    // The listener owns its function, which captures this box, so _remove has to unregister it.
    main.buttonManager->addEventListenerDownUp(
        btn, [f = std::move(fn)](rt::PointerEvent&) { f(); }, 0.9);
}

void HAKO_BASE::setResetBtn(const std::shared_ptr<rt::Clip>& btn, std::function<void()> fn) {
    resetBtn = btn;
    resetFunction = std::move(fn);
    if (!btn) return;
    main.buttonManager->addEventListenerDownUp(
        btn,
        [this](rt::PointerEvent&) {
            // The function is read from the field at each press, so clearing the field in _remove
            // also disarms the button.
            if (resetFunction) resetFunction();
        },
        0.9);
}

void HAKO_BASE::restartStep(bool _isHierarchy) {
    if (_isHierarchy) hierarchyReset();
}

// Hides all the base's clips, whatever the name suggests; each caller then shows its own
// selection.
void HAKO_BASE::setMCVisible() {
    for (const auto* mc : {&hakoOpenMC, &hakoCloseMC, &gimic1MC, &gimic2MC, &gimic3MC, &closeBtn,
                           &resetBtn, &gimic1HitAreaMC, &gimic2HitAreaMC, &gimic3HitAreaMC,
                           &hakoPopBackMC, &hakoPopChudanBtn, &hakoPopCompleteBtn})
        show(*mc, false);
}

void HAKO_BASE::hierarchyReset() {
    setMCVisible();
    show(hakoCloseMC, true);
    show(gimic1HitAreaMC, true);
    show(gimic2HitAreaMC, true);
    show(gimic3HitAreaMC, true);
    show(hakoPopChudanBtn, true);
    // 0 means no view is open, which subclasses test before they take input or move parts.
    hakoStat = 0;
}

void HAKO_BASE::openView(int n) {
    setMCVisible();
    // Any n other than 1 or 2 selects the third view. The step is left alone here.
    show(n == 1 ? gimic1MC : n == 2 ? gimic2MC : gimic3MC, true);
    if (n == 1) show(resetBtn, true);
    show(closeBtn, true);
    show(hakoPopBackMC, true);
    show(hakoPopChudanBtn, true);
    hakoStat = n;
    openFlg = true;
    main.soundMaster->playSE("SE_TAP");
}

void HAKO_BASE::onHako1(rt::PointerEvent*) {
    openView(1);
}

void HAKO_BASE::onHako2(rt::PointerEvent*) {
    openView(2);
}

void HAKO_BASE::onHako3(rt::PointerEvent*) {
    openView(3);
}

// Goes back to the closed box. hakoStat is already 0 when the subclass's pause runs, and leaving
// STEP_CHECK drops an answer test still waiting.
void HAKO_BASE::onClose(rt::PointerEvent*) {
    hierarchyReset();
    openFlg = false;
    pause();
    step = STEP_TAIKI;
}

void HAKO_BASE::bindPlacedClips(bool withView2) {
    _hakoCloseMC = child("_hakoCloseMC");
    _hakoOpenMC = child("_hakoOpenMC");
    _gimic1HitAreaMC = child("_gimic1HitAreaMC");
    _gimic1MC = child("_gimic1MC");
    gimic1MC = _gimic1MC;
    hakoOpenMC = _hakoOpenMC;
    hakoCloseMC = _hakoCloseMC;
    // Also fills gimic1HitAreaMC, which is why only the other view fields are assigned by hand.
    addGimic1Event(_gimic1HitAreaMC);
    if (!withView2) return;
    _gimic2HitAreaMC = child("_gimic2HitAreaMC");
    _gimic2MC = child("_gimic2MC");
    gimic2MC = _gimic2MC;
    addGimic2Event(_gimic2HitAreaMC);
}

void HAKO_BASE::addGimicEvent(std::shared_ptr<rt::Clip>& slot, std::shared_ptr<rt::Clip> hitArea,
                              Handler fn, void (HAKO_BASE::*dflt)(rt::PointerEvent*)) {
    slot = std::move(hitArea);
    if (!slot) return;
    // The call through the member pointer is still virtual, so a subclass's onHako1 runs even
    // though the handler is registered during base construction.
    if (!fn) fn = [this, dflt](rt::PointerEvent& e) { (this->*dflt)(&e); };
    main.myClickManager->addEventListener(slot, std::move(fn));
}

void HAKO_BASE::addGimic1Event(std::shared_ptr<rt::Clip> hitArea, Handler fn) {
    addGimicEvent(gimic1HitAreaMC, std::move(hitArea), std::move(fn), &HAKO_BASE::onHako1);
}

void HAKO_BASE::addGimic2Event(std::shared_ptr<rt::Clip> hitArea, Handler fn) {
    addGimicEvent(gimic2HitAreaMC, std::move(hitArea), std::move(fn), &HAKO_BASE::onHako2);
}

void HAKO_BASE::addGimic3Event(std::shared_ptr<rt::Clip> hitArea, Handler fn) {
    addGimicEvent(gimic3HitAreaMC, std::move(hitArea), std::move(fn), &HAKO_BASE::onHako3);
}

void HAKO_BASE::setCheckDelay() {
    // The eighth play_loop call after this runs check(). Calling it again before then starts the
    // count afresh.
    delay = INPUT_DELAY;
    step = STEP_CHECK;
}

// Locks input and starts the unlock wait. clearFlg is raised here already, before the box is seen
// to open.
void HAKO_BASE::gimicClearDelay() {
    clickableFlg = false;
    Tutility::toEnabled(*this, false);
    if (hakoCloseMC) Tutility::toEnabled(*hakoCloseMC, false);
    delay = HAKO_OPEN_DELAY;
    // Bound by the dialog before the box can be opened; a box not yet handed them skips them.
    show(closeBtn, false);
    show(resetBtn, false);
    step = STEP_CLEAR;
    clearFlg = 1;
}

void HAKO_BASE::gimicClear() {
    // Repeats the lock, which also sets step to STEP_CLEAR and delay to 48; the delay is cleared
    // below and the caller must set the next step afterwards.
    gimicClearDelay();
    setMCVisible();
    show(hakoCloseMC, true);
    clearEffectCnt = 0;
    delay = 0;
}

void HAKO_BASE::play_loop() {
    // Falls below zero in idle steps, which does no harm because setCheckDelay and gimicClearDelay
    // set it before it is tested.
    --delay;
    switch (step) {
        case STEP_END:
        case STEP_TAIKI:
            break;
        case STEP_PLAY:
            // The debug switch skips check() and goes straight to the unlock.
            if (isDebugeClear) gimicClearDelay();
            break;
        case STEP_CHECK:
            if (delay <= 0) {
                if (check())
                    gimicClearDelay();
                else
                    step = STEP_PLAY;
            }
            break;
        case STEP_CLEAR:
            // Together with the decrement at the top, 48 becomes 46 on the first tick and 0 on the
            // 24th.
            --delay;
            if (delay <= 0) {
                gimicClear();
                main.soundMaster->playSE("SE_LOCK");
                // Has to follow gimicClear, which leaves STEP_CLEAR behind and would repeat the
                // unlock.
                step = STEP_CLEAR_EFF;
            }
            break;
        case STEP_CLEAR_EFF:
            ++clearEffectCnt;
            // Counts main.fps ticks with the closed box on show: at 30 the box opens on the 30th.
            if (clearEffectCnt >= main.fps) {
                show(hakoOpenMC, true);
                show(hakoCloseMC, false);
                show(hakoPopCompleteBtn, true);
                clearEffectCnt = 0;
                // An empty name makes the box open without a sound.
                if (!clearSeStr.empty()) main.soundMaster->playSE(clearSeStr);
                step = STEP_END;
            }
            break;
        default:
            break;
    }
}

bool HAKO_BASE::hitTestMC(SwipeItemMC&) {
    return false;
}

void HAKO_BASE::_remove() {
    // Listeners go first, while the fields still point to the clips they were registered on.
    main.myClickManager->removeEventListenerAll(*this);
    for (const auto* mc : {&gimic1HitAreaMC, &gimic2HitAreaMC, &gimic3HitAreaMC})
        if (*mc) main.myClickManager->removeEventListener(*mc);
    main.buttonManager->removeEventListenerAll(closeBtn);
    main.buttonManager->removeEventListenerAll(resetBtn);
    _hakoCloseMC.reset();
    _hakoOpenMC.reset();
    _gimic1HitAreaMC.reset();
    _gimic1MC.reset();
    _gimic2HitAreaMC.reset();
    _gimic2MC.reset();
    // The same clips are held twice, by the placed fields and by the view fields, so both
    // references have to be dropped.
    gimic1MC.reset();
    gimic2MC.reset();
    gimic3MC.reset();
    gimic1HitAreaMC.reset();
    gimic2HitAreaMC.reset();
    gimic3HitAreaMC.reset();
    hakoOpenMC.reset();
    hakoCloseMC.reset();
    closeBtn.reset();
    hakoPopChudanBtn.reset();
    hakoPopCompleteBtn.reset();
    hakoPopBackMC.reset();
    resetBtn.reset();
    resetFunction = nullptr;
    removeChildren();
}

}  // namespace zemdo
