/*
 * Drives a test screen for ads from one polled button value. _start() registers a handler per
 * button that only stores the button's key in buttonFlg, and play_loop() takes that value, clears
 * it and performs the action. Results of a rewarded video come back later through a callback and
 * are written to the text field by show(). _remove() undoes the loop and the listeners.
 */
#include "game/AdShowcase.h"

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/ads/AdManager.h"
#include "game/lib/Tutility.h"
#include "game/system/MainShori.h"
#include "game/system/MyClickManager.h"
#include "game/system/MyOptIn.h"
#include "game/system/SceneController.h"
#include "runtime/core/Log.h"
#include "runtime/display/TextField.h"

namespace zemdo {

AdShowcase::AdShowcase() : BaseScene(SYMBOL), main(Main::instance()) {
    // The names must match the children of the symbol; show() uses the text field without a null
    // check.
    rewardBtn = child<rt::Clip>("_rewardBtn");
    interBtn = child<rt::Clip>("_interBtn");
    rectBtn = child<rt::Clip>("_rectBtn");
    againBtn = child<rt::Clip>("_againBtn");
    adDummy = child<rt::Clip>("_adDummy");
    resultTxt = child<rt::TextField>("_resultTxt");
}

AdShowcase::~AdShowcase() = default;

const SceneClass& AdShowcase::cls() {
    static const SceneClass c = SceneClass::of<AdShowcase>("AdShowcase");
    return c;
}

// The screen is registered before the change to it is requested. The opt-in call is skipped when
// there is no MainShori instance or it has no optIn.
void AdShowcase::start(Main& app) {
    app.sceneController->registScence(cls());
    if (MainShori::instance() && MainShori::instance()->optIn) MainShori::instance()->optIn->call();
    app.sceneController->toScene(cls());
}

void AdShowcase::_start() {
    rt::trace("showcase ads _start");
    AdManager& ads = *main.adManager;
    ads.setHouchiOn(true);
    ads.setChudanFukkiOn(true);
    ads.showFooter();
    // Captures this, so _remove() has to take the listeners off before the screen goes away.
    auto onButton = [this](rt::PointerEvent& e) { buttonFlg = main.myClickManager->getKey(e); };
    ButtonManager& buttons = *main.buttonManager;
    buttons.addEventListenerDownUp(rewardBtn, onButton, 0.9, BTN_REWARD);
    buttons.addEventListenerDownUp(interBtn, onButton, 0.9, BTN_INTER);
    buttons.addEventListenerDownUp(rectBtn, onButton, 0.9, BTN_RECT);
    buttons.addEventListenerDownUp(againBtn, onButton, 0.9, BTN_AGAIN);
    addLoop();
}

void AdShowcase::play_loop() {
    const int btn = buttonFlg;
    // Cleared before acting, so one tap acts once. 0 means no button, which is why the BTN_ values
    // start at 1; of two taps between loops the later wins.
    buttonFlg = 0;
    if (!btn) return;
    AdManager& ads = *main.adManager;
    rt::trace("showcase ads button " + std::to_string(btn));
    switch (btn) {
        case BTN_REWARD: {
            if (!ads.isReadyRewardedAd()) {
                show("動画の準備ができていません");
                return;
            }
            // The screen can be gone by the time the video ends. The callback holds only a weak
            // reference and gives up when it has expired, before touching this.
            std::weak_ptr<rt::DisplayObject> self = weak_from_this();
            ads.playRewardedAd("Hint", [this, self](const std::string& result) {
                if (!self.lock()) return;
                // Only "finished" counts as a reward; another result is shown as it came, for
                // example "結果: canceled".
                show(result == "finished" ? "ヒントを獲得しました" : "結果: " + result);
            });
            return;
        }
        case BTN_INTER:
            main.sceneController->showInterNow("HakoOpen");
            return;
        case BTN_RECT:
            if (ads.isShownRectan())
                ads.closeRectan();
            else
                ads.showRectan(adDummy.get());
            return;
        case BTN_AGAIN:
            // The rectangle belongs to the ad manager, not to this screen, so it is closed before
            // the change to the new copy.
            ads.closeRectan();
            main.sceneController->toScene(cls());
            return;
        default:
            return;
    }
}

void AdShowcase::show(const std::string& text) {
    resultTxt->setText(text);
    rt::trace("showcase ads text " + text);
}

void AdShowcase::_remove() {
    removeLoop();
    Tutility::_stopAllClips(*this);
    main.buttonManager->removeEventListenerAll(*this);
}

}  // namespace zemdo
