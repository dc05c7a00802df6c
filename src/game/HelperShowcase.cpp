/*
 * Builds the showcase scene, wires its helpers together and drives them all from one tick listener
 * on the platform's loop. start creates the clip under shared ownership and only then calls begin,
 * which makes the managers and registers the tick. Pointer handlers store a code that play_loop
 * consumes, so the effect of a tap runs inside the tick. While the fade reports that it is running
 * play_loop does nothing else; afterwards it advances scroll, text and reel in that order.
 */
#include "game/HelperShowcase.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "game/ButtonManager.h"
#include "game/common/TextWrite.h"
#include "game/lib/PieChart.h"
#include "game/lib/ReelMC.h"
#include "game/mc/FadeMC.h"
#include "game/system/MyClickManager.h"
#include "game/system/MyScroll.h"
#include "game/system/SoundMaster.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

HelperShowcase::HelperShowcase() : rt::Clip(SYMBOL) {
    okBtn = child("_okBtn");
    ngBtn = child("_ngBtn");
    list = child("_list");
    listMask = child("_listMask");
    track = child("_track");
    knob = child("_knob");
    auto reelClip = child("_reel");
    strip = reelClip->child("_strip");
    reelMask = reelClip->child("_reelMask");
    pie = child("_pieHolder")->child("_pie");
    kaiwaTxt = child<rt::TextField>("_kaiwaTxt");
    fadeMC = child<FadeMC>("_fadeMC");
}

// Defaulted here because the header only forward-declares the types behind the unique_ptr members,
// and deleting them needs the complete types included above.
HelperShowcase::~HelperShowcase() = default;

std::shared_ptr<HelperShowcase> HelperShowcase::start(rt::Platform& platform) {
    if (!platform.loop || !platform.stage || !platform.audio || !platform.sounds)
        throw std::logic_error("HelperShowcase needs the loop, stage, audio and sounds");
    // Must come before the scene is constructed: the constructor looks up _kaiwaTxt as an
    // rt::TextField.
    rt::registerTextFieldFactory();  // the placed text field
    auto scene = std::make_shared<HelperShowcase>();
    scene->setName("showcase");
    platform.stage->addChild(scene);
    scene->begin(platform);
    return scene;
}

// Kept out of the constructor because shared_from_this needs an owning shared_ptr, which does not
// exist until make_shared has returned.
void HelperShowcase::begin(rt::Platform& platform) {
    MySoundManager::Link link;
    link.loop = platform.loop;
    link.audio = platform.audio;
    link.read = [this](std::string_view k) { return store.get(k); };
    link.write = [this](std::string_view k, rt::Value v) { store.set(k, std::move(v)); };
    link.flush = [] { rt::trace("showcase store flush"); };
    const double rate = platform.loop->frameRate();
    // Rounded to a whole number, so 29.97 gives 30; a rate of zero or below falls back to 24.
    link.fps = rate > 0 ? static_cast<int>(std::lround(rate)) : 24;
    soundMaster = std::make_shared<SoundMaster>(link, *platform.sounds);
    soundMaster->muteSet();
    clicks = std::make_shared<MyClickManager>(-0.3, this);
    buttons = std::make_shared<ButtonManager>(clicks, soundMaster);
    buttons->setStandardSeStr("SE_TAP");

    auto onButton = [this](rt::PointerEvent& e) {
        const int key = clicks->getKey(e);
        rt::trace("showcase button " + std::to_string(key));
        // One slot, not a queue: of two presses between ticks, only the later one is acted on.
        buttonFlg = key;
    };
    buttons->addEventListenerDownUp(okBtn, onButton, 0.9, BTN_OK);
    buttons->addEventListenerDownUp(ngBtn, onButton, 0.9, BTN_NG);

    list->setMask(listMask);
    scroll = std::make_unique<MyScroll>(list, clicks);
    scroll->toUseDepthMeter(knob, track);
    scroll->OrderDepth(1);
    scroll->_start();
    // Read after _start, so that a position set there does not look like movement on the first
    // tick.
    lastListY = list->y();

    text = std::make_unique<TextWrite>(kaiwaTxt, link.fps);
    clicks->addEventListener(kaiwaTxt, [this](rt::PointerEvent&) { textTapFlg = 1; });

    strip->setMask(reelMask);
    reel = std::make_unique<ReelMC>(1, strip, 8, ReelMC::DIRECTION_Y, 0, 928, 20);
    reel->setIdxPos(4);

    pieChart = std::make_unique<PieChart>(100, pie);
    pieChart->setPer(35);

    fadeMC->setFadeIn(24, FadeMC::BG_BLACK, 1);
    std::weak_ptr<HelperShowcase> self =
        std::static_pointer_cast<HelperShowcase>(shared_from_this());
    // Both the registration and the lambda hold weak pointers, so the loop does not keep the scene
    // alive, and a tick after its end does nothing.
    platform.loop->addTickListener(std::weak_ptr<const void>(self), [self] {
        if (auto s = self.lock()) s->play_loop();
    });
}

void HelperShowcase::startText() {
    text->clearText();
    text->setFontSize(23);
    text->setWriteSpeed(1);
    text->clearColor();
    text->setColor("鍵", "#EA3B65");
    text->addText("箱の鍵は、\n引き出しの奥にある。", false);
    text->clearColor();
    text->writeStart();
}

void HelperShowcase::play_loop() {
    if (fadeMC->play_loop()) {
        if (fadeMC->step() == FadeMC::STEP_END) rt::trace("showcase fade end");
        // The latched codes are not cleared on this path, so a press during the fade takes effect
        // on the first tick after it.
        return;
    }
    switch (buttonFlg) {
        case BTN_OK:
            startText();
            soundMaster->playFadeBGM("BGM_MAIN", 1000);
            break;
        case BTN_NG:
            // A press while the reel is turning is dropped, since buttonFlg is cleared below in
            // the same tick.
            if (!reel->isMove()) reel->toUp();
            break;
        default:
            break;
    }
    buttonFlg = 0;
    if (textTapFlg == 1 && text->isStart()) text->textAllWrite();
    // Cleared even when no text is being written, so an early tap cannot complete a text started
    // on a later tick.
    textTapFlg = 0;

    scroll->play_loop();
    const double y = list->y();
    // Traces once per movement, on the first tick without change: for y of 0, -12, -20, -20 the
    // line comes on the fourth tick, with -20.0.
    if (y != lastListY) {
        listMoving = true;
    } else if (listMoving) {
        listMoving = false;
        char buf[64];
        std::snprintf(buf, sizeof buf, "showcase list at %.1f (%.0f%%)", y,
                      scroll->getNowPercent() * 100);
        rt::trace(buf);
    }
    lastListY = y;

    if (text->writeLoop() == TextWrite::PROCESS_OUTPUT_END) {
        // A copy, so turning the line breaks into slashes keeps the trace on one line and leaves
        // the field as it is.
        std::string shown = kaiwaTxt->text();
        for (auto& c : shown)
            if (c == '\r') c = '/';
        rt::trace("showcase text " + shown);
    }
    // play_loop stands first in the condition because it must run on every tick; the second test
    // lets only the stop through.
    if (reel->play_loop() && !reel->isMove())
        rt::trace("showcase reel " + std::to_string(reel->reelIdx()));
}

}  // namespace zemdo
