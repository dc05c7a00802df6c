/*
 * Swaps screens behind a loading cover. toScene, addScene and the two return methods only record
 * the old and new screen and set changeDiv (0 replace, 1 push, 2 return); startChange then fades
 * the cover out and registers a tick handler. Its ticks delete and build under the full cover,
 * wait for a steady frame rate, play an interstitial if one was granted, lift the cover and start
 * the screen. showInterNow runs a shorter sequence for an ad alone, sharing the cover and the
 * inter_hairu counters, so a change that begins meanwhile takes it over.
 */
#include "game/system/SceneController.h"

#include <stdexcept>

#include "game/ads/AdManager.h"
#include "game/common/Loading.h"
#include "game/system/DataIkouPop.h"
#include "game/system/MainShori.h"
#include "game/system/MyClickManager.h"
#include "game/system/MyOptIn.h"
#include "game/system/MySqlLite.h"
#include "game/system/SoundMaster.h"
#include "game/system/StoredNumber.h"
#include "game/tamblet/core/Log.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"

namespace zemdo {

namespace {
// Both handlers are registered under the same tickKey(); the slot is what lets one be removed or
// queried without the other.
constexpr int SLOT_CHANGE = 0;
constexpr int SLOT_REQUEST = 1;

rt::EventLoop& loop() {
    return *rt::EventLoop::current();
}

// IFScene is not itself a display object type, hence the cross-cast. Gives null for a null scene
// and for a screen that is no display object.
std::shared_ptr<rt::DisplayObject> displayOf(const std::shared_ptr<IFScene>& scene) {
    return std::dynamic_pointer_cast<rt::DisplayObject>(scene);
}

std::string nameOf(const SceneClass* cls) {
    return cls ? cls->name() : std::string("none");
}
}  // namespace

// --- set-up

SceneController::SceneController(AppLinks links, CheckFunction check)
    : rt::DisplayObject(rt::DisplayKind::Object),
      loading(std::make_shared<Loading>()),
      links_(std::move(links)),
      interAdCheckCallback(std::move(check)) {
    loading->changeToLoading();
    blackObiDisplay();
}

SceneController::~SceneController() {
    // The event loop may already be gone at teardown, so this does not use loop(), which
    // dereferences it unchecked.
    if (auto* l = rt::EventLoop::current()) {
        l->removeTickListener(tickKey(), SLOT_CHANGE);
        l->removeTickListener(tickKey(), SLOT_REQUEST);
    }
}

void SceneController::set_debug_on(double x, double y) {
    (void)x;
    (void)y;
    debug = true;
}

rt::Container& SceneController::app() const {
    return *links_.root;
}

// --- changes

void SceneController::toScene(std::string_view name) {
    // The first class with this name wins. An unknown name is logged and changes nothing, so the
    // current screen stays.
    for (const SceneClass* cls : sceneArr) {
        if (cls->name() != name) continue;
        toScene(*cls);
        return;
    }
    Log::logError("SceneController", "toScene() @ 登録されていない画面です: " + std::string(name));
}

void SceneController::toScene(const SceneClass& cls) {
    changeDiv = 0;
    // targetScene is null while an earlier change has not built its screen yet. beforeScene then
    // still holds the screen that change was leaving, and must keep it so that deleteBefore can
    // delete it.
    if (targetScene) {
        beforeScene = targetScene;
        beforeClass = targetClass;
        beforeScene->_remove();
    }
    // Parked screens are told of their removal now, but they are deleted only under the cover, in
    // deleteBefore.
    if (taikiScene) taikiScene->_remove();
    if (taikiScene2) taikiScene2->_remove();
    targetClass = &cls;
    targetScene = nullptr;
    rt::trace("scene toScene " + cls.name());
    startChange();
}

void SceneController::startChange() {
    // A change takes over a running request: one handler drives the cover from here on.
    if (requestRunning()) {
        loop().removeTickListener(tickKey(), SLOT_REQUEST);
        rt::trace("scene request taken over by the change");
    }
    inter_hairu_flg = 0;
    inter_hairu_cnt = 0;
    cm_disp_checkFlg = true;
    currentInterEventTag = "SceneChange";
    is_start = false;
    AdManager* ads = links_.ads();
    // The first change of the run has no screen before it and is not counted.
    if (beforeClass && ads) ads->addSceneChangeCnt();
    // An ad needs two consents: the app's callback for this pair of classes, then the gate on the
    // ad manager's state. The gate is asked before the ads are closed below.
    showInterFlg = false;
    if (interAdCheckCallback && interAdCheckCallback(beforeClass, targetClass))
        showInterFlg = interGate();
    if (ads) ads->closeAllAdsAndJisha();
    // Two clocks start together: fpsCheckTime restarts with each failed measuring window, while
    // changeStartTime keeps running to bound the whole wait.
    fpsCheckTime = loop().now();
    changeStartTime = fpsCheckTime;
    fpsCnt = 0;
    // A one-time value above 0 replaces the default for this change; both are zeroed when the
    // change ends.
    use_fps_ok_per = onetime_fps_ok_per > 0 ? onetime_fps_ok_per : def_fps_ok_per;
    use_fps_ok_sec = onetime_fps_ok_sec > 0 ? onetime_fps_ok_sec : def_fps_ok_sec;
    std::weak_ptr<const void> owner = weak_from_this();
    loop().addTickListener(
        owner, [this] { changeTick(); }, SLOT_CHANGE);
    fps_ok_flg = 0;
    if (showInterFlg)
        loading->changeToPreInter();
    else
        loading->changeToLoading();
    app().addChild(loading);
    loading->startFadeOut();
    if (links_.sound() && links_.sound()->sm) links_.sound()->sm->no_play_del_all();
    blackObiDisplay();
}

// Runs the step to its end and only then throws what buildTarget left in pendingError_. The text
// is cleared first, so the error is raised once and later ticks carry on with the change.
void SceneController::changeTick() {
    changeStep();
    if (pendingError_.empty()) return;
    std::string error = std::move(pendingError_);
    pendingError_.clear();
    throw std::logic_error(error);
}

void SceneController::changeStep() {
    // While the app is suspended the change stands still: no tick is counted and no state moves.
    if (*links_.chudanFlg == 1) return;
    ++fpsCnt;
    rt::trace("scene tick fpsCnt " + std::to_string(fpsCnt) + " cover " +
              std::to_string(loading->currentFrame()));
    if (loading->isFadingOut()) return;
    // Deleting and building wait for the finished fade-out, so neither can be seen.
    if (loading->isFinishedFadeOut()) coveredFrame();

    if (fps_ok_flg == 0) {
        double now = loop().now();
        // With 60 fps, 0.5 seconds and a share of 0.8, need is 30 * 0.8 = 24 ticks, and they must
        // fall within 500 ms. A slower window starts again from zero. Ticks and time during the
        // fade-out count too, since both began in startChange.
        double need = static_cast<int>(*links_.fps * use_fps_ok_sec) * use_fps_ok_per;
        if (fpsCnt >= need) {
            double spent = now - fpsCheckTime;
            if (spent <= 1000 * use_fps_ok_sec) {
                fps_ok_flg = 1;
                rt::trace("scene settled " + std::to_string(fpsCnt) + " ticks in " +
                          std::to_string(static_cast<long long>(spent)) + " ms");
            } else {
                rt::trace("scene window restarts after " + std::to_string(fpsCnt) + " ticks in " +
                          std::to_string(static_cast<long long>(spent)) + " ms");
                fpsCnt = 0;
                fpsCheckTime = now;
            }
            // Ends the tick whether the window passed or failed; after a pass, the ad and lift
            // steps begin on the next tick.
            return;
        }
        // Upper bound on the wait, so a device that never reaches the rate still gets its screen.
        // It falls through to the steps below in the same tick.
        if (now - changeStartTime < MAX_SETTLE_MS) return;
        rt::logLine(rt::LogLevel::Warning,
                    "[SceneController] <WARNING> changeTick() @ フレームレートが安定しないまま"
                    "ローディングを開けます。");
        fps_ok_flg = 1;
    }
    AdManager* ads = links_.ads();
    // An ad on display holds the cover; the steps below go on once it has ended.
    if (ads && (ads->_is_disp_interAdMC() || ads->isPlayingInterstitial())) {
        loading->keepFadeOut();
        return;
    }
    // Delay before the ad: 0 goes to 2, state 2 counts ticks, 3 allows the start. At 30 fps the
    // count runs to 30 / 2.5 = 12 ticks.
    if (showInterFlg) {
        if (inter_hairu_flg == 0) {
            inter_hairu_flg = 2;
            inter_hairu_cnt = 0;
            return;
        }
        if (inter_hairu_flg == 2) {
            ++inter_hairu_cnt;
            if (inter_hairu_cnt >= *links_.fps / 2.5) inter_hairu_flg = 3;
            return;
        }
        // cm_disp_checkFlg permits one try per change. When the ad is over the flag is down and
        // the tick passes on to the lift; if no ad could start, the lift follows at once.
        if (inter_hairu_flg == 3 && cm_disp_checkFlg) {
            cm_disp_checkFlg = false;
            if (startInterstitial()) {
                loading->keepFadeOut();
                return;
            }
        }
    }
    lift(true);
    // Removed before the screen starts, because _start may itself ask for a change, whose newly
    // added handler must not be taken away here.
    loop().removeTickListener(tickKey(), SLOT_CHANGE);
    if ((links_.store() && links_.store()->torikomiSaikidou) ||
        (links_.store() &&
         StoredNumber::toInt("dataikou", links_.store()->data.get("dataikou")) == 1))
        DataIkouPop::show();
    else
        DataIkouPop::close();
    // Set before the screen is called, so getParentScene already answers inside its _start or
    // _fukki.
    is_start = true;
    // targetScene is null here if the class was not registered; the cover has then lifted with no
    // screen to start.
    if (targetScene) {
        rt::trace("scene start " + nameOf(targetClass));
        if (changeDiv == 2)
            targetScene->_fukki();
        else
            targetScene->_start();
    }
    // Cleared after the screen's start, so one-time values set inside _start serve only a change
    // begun there.
    onetime_fps_ok_per = 0;
    onetime_fps_ok_sec = 0;
}

void SceneController::lift(bool startScreen) {
    (void)startScreen;
    // Returns the delay to its first state; showInterNow does not reset these itself and relies on
    // it.
    inter_hairu_flg = 0;
    inter_hairu_cnt = 0;
    rt::trace("scene lift " + nameOf(targetClass));
    // Ads reappear only when the fade-in is over. The weak pointer covers a manager released
    // before then.
    std::weak_ptr<AdManager> ads = *links_.adManager;
    loading->startFadeIn([ads] {
        if (auto a = ads.lock()) a->unHideAllAds();
    });
}

void SceneController::coveredFrame() {
    // The old screen goes before the new one is made, so the two do not exist fully built side by
    // side.
    deleteBefore();
    buildTarget();
    if (links_.store()) links_.store()->backupEXE();
    // buildTarget has just added the screen, so the cover is added again to lie above it, and the
    // bands after that.
    app().addChild(loading);
    blackObiDisplay();
    loading->keepFadeOut();
    AdManager* ads = links_.ads();
    if (ads && ads->_is_disp_interAdMC()) ads->interAdKeepTop();
    if (beforeClass && beforeClass == *links_.titleSceneClass && MainShori::instance() &&
        MainShori::instance()->optIn)
        MainShori::instance()->optIn->call();
}

// Calls _delete first, while the screen's tree is still whole, then drops click listeners and
// takes the tree apart if autoDelFlg is set. removeFromParent is false for parked screens, which
// deleteBefore detaches when another is pushed over them.
void SceneController::deleteScene(const std::shared_ptr<IFScene>& scene, bool removeFromParent) {
    if (!scene) return;
    scene->_delete();
    auto obj = displayOf(scene);
    if (!obj) return;
    if (links_.clicks()) links_.clicks()->removeEventListenerAll(*obj);
    if (autoDelFlg) deepDelete(*obj);
    if (removeFromParent && obj->parent()) obj->parent()->removeChild(obj.get());
}

void SceneController::deleteBefore() {
    // A push only detaches the covered screen, which must survive for the return. A return deletes
    // the screen left and any skipped one; a replacement deletes the parked screens as well.
    if (changeDiv == 1) {
        if (auto obj = displayOf(taikiScene); obj && obj->parent())
            obj->parent()->removeChild(obj.get());
        return;
    }
    if (beforeScene) rt::trace("scene delete " + nameOf(beforeClass));
    deleteScene(beforeScene, true);
    beforeScene = nullptr;
    if (changeDiv == 2) {
        deleteScene(skippedTaiki_, false);
        skippedTaiki_ = nullptr;
    }
    if (changeDiv == 0) {
        deleteScene(taikiScene, false);
        deleteScene(taikiScene2, false);
        taikiScene = nullptr;
        taikiClass = nullptr;
        taikiScene2 = nullptr;
        taikiClass2 = nullptr;
    }
}

void SceneController::buildTarget() {
    // A return puts the existing object back into the tree; nothing is constructed, so the screen
    // keeps its state.
    if (changeDiv == 2) {
        if (auto obj = displayOf(targetScene)) app().addChild(obj);
        blackObiDisplay();
        return;
    }
    for (const SceneClass* cls : sceneArr) {
        if (cls != targetClass) continue;
        // appStart runs once, ahead of the first screen's construction.
        if (firstLoadFlg == 0) {
            firstLoadFlg = 1;
            links_.appStart();
        }
        auto scene = cls->create();
        auto obj = displayOf(scene);
        if (!obj) throw std::logic_error("screen class " + cls->name() + " is no display object");
        // Play scripts and traces address the screen by its class's name.
        obj->setName(cls->name());
        targetScene = scene;
        rt::trace("scene build " + cls->name());
        app().addChild(obj);
        blackObiDisplay();
        return;
    }
    // Raised once this tick's work is done, so the change still lifts the cover.
    pendingError_ = "★ERROR:" + (targetClass ? targetClass->printed() : std::string("null")) +
                    "はシーンコントローラーに登録されていません！！";
}

void SceneController::deepDelete(rt::DisplayObject& obj) {
    try {
        if (obj.kind() == rt::DisplayKind::Clip) static_cast<rt::Clip&>(obj).stop();
        if (!obj.isContainer()) return;
        auto& c = static_cast<rt::Container&>(obj);
        // The cap of 500 ends the loop if removing a child does not lower the count. Each child is
        // emptied before it is removed, and first keeps it alive meanwhile.
        for (int pass = 0; pass < 500 && c.numChildren() > 0; ++pass) {
            auto first = c.getChildAt(0);
            deepDelete(*first);
            c.removeChild(first.get());
        }
    } catch (const std::exception&) {
        // A teardown that fails leaves the rest to the release of the screen.
    }
}

// --- interstitials

bool SceneController::interGate() const {
    // True only if ads are allowed, none is on display and at least one of the two kinds is ready.
    AdManager* ads = links_.ads();
    if (!ads) return false;
    if (ads->isSinsaMode() || ads->isNoAdMode()) return false;
    if (ads->_is_disp_interAdMC()) return false;
    if (ads->isReadyInterstitial()) return true;
    return ads->isReadyInterAdRectan();
}

// Prefers the interstitial and falls back to the rectangle ad. True tells the caller to keep the
// cover down; false lets it lift in the same tick.
bool SceneController::startInterstitial() {
    AdManager* ads = links_.ads();
    if (!ads) return false;
    if (ads->isReadyInterstitial()) {
        // The ad may finish after this controller is gone, so the callback checks self before it
        // touches this.
        std::weak_ptr<const void> self = weak_from_this();
        ads->playInterstitial(
            currentInterEventTag,
            [this, self](const std::string& result) {
                if (self.lock()) interstitialFinishedCallback(result);
            },
            "SceneChange");
        currentInterEventTag.clear();
        return true;
    }
    if (ads->isReadyInterAdRectan()) {
        ads->_start_interAdMC("SceneChange");
        return true;
    }
    return false;
}

void SceneController::interstitialFinishedCallback(const std::string& result) {
    AdManager* ads = links_.ads();
    if (!ads) return;
    // A failed or timed-out ad is replaced by the rectangle ad if that is ready. Otherwise only
    // the end callback runs, and the ad condition is not reset as it is after other results.
    if (result == "failed" || result == "timeout") {
        if (ads->isReadyInterAdRectan())
            ads->_start_interAdMC("SceneChange");
        else
            ads->callInterAdEndCallback();
        return;
    }
    ads->callInterAdEndCallback();
    ads->resetInterAdCondition();
}

void SceneController::showInterNow(const std::string& eventName) {
    // A refused request has no effect at all: no cover and no tick handler.
    if (!interGate()) return;
    cm_disp_checkFlg = true;
    currentInterEventTag = eventName;
    loading->changeToShowInterNow();
    app().addChild(loading);
    // Hidden and not closed, as the same screen comes back; lift shows them again.
    if (links_.ads()) links_.ads()->hideAllAds();
    loading->startFadeOut();
    std::weak_ptr<const void> owner = weak_from_this();
    loop().addTickListener(
        owner, [this] { requestTick(); }, SLOT_REQUEST);
}

void SceneController::requestTick() {
    if (*links_.chudanFlg == 1) return;
    ++fpsCnt;
    if (loading->isFadingOut()) return;
    if (loading->isFinishedFadeOut()) {
        app().addChild(loading);
        loading->keepFadeOut();
    }
    AdManager* ads = links_.ads();
    if (ads && (ads->_is_disp_interAdMC() || ads->isPlayingInterstitial())) {
        loading->keepFadeOut();
        return;
    }
    // Unlike in changeStep, these states fall through within one tick. At 60 fps the count runs to
    // 60 / 1.2 = 50, and the ad is tried on that same tick.
    if (inter_hairu_flg == 0) {
        inter_hairu_flg = 2;
        inter_hairu_cnt = 0;
    }
    if (inter_hairu_flg == 2) {
        ++inter_hairu_cnt;
        if (inter_hairu_cnt < *links_.fps / 1.2) return;
        inter_hairu_flg = 3;
    }
    if (inter_hairu_flg == 3 && cm_disp_checkFlg) {
        cm_disp_checkFlg = false;
        if (startInterstitial()) {
            loading->keepFadeOut();
            return;
        }
    }
    lift(false);
    loop().removeTickListener(tickKey(), SLOT_REQUEST);
}

// The registered handler is itself the record of a running change, so there is no separate flag to
// keep in step.
bool SceneController::changing() const {
    return loop().hasTickListener(tickKey(), SLOT_CHANGE);
}
bool SceneController::requestRunning() const {
    return loop().hasTickListener(tickKey(), SLOT_REQUEST);
}

// --- suspend and resume

void SceneController::_chudan() {
    // Noted even when no screen is started, because a change under way needs it in _active.
    suspendedAt_ = loop().now();
    if (!is_start || !targetScene) return;
    chudanScene = targetScene;
    try {
        targetScene->_chudan();
    } catch (const std::exception&) {
        // A screen's failure here must not stop the suspension.
    }
}

void SceneController::_active() {
    // Time away does not count against the settle bound of a running change.
    if (suspendedAt_ >= 0) {
        // A change begun at 10000, suspended at 12000 and resumed at 42000 moves its start to
        // 40000, so only 2000 ms count. fpsCheckTime is not moved; a window that spans a long
        // absence fails and restarts.
        changeStartTime += loop().now() - suspendedAt_;
        suspendedAt_ = -1;
    }
    // Only the screen that was told of the suspension is resumed; one started since then is not.
    if (!is_start || !targetScene || chudanScene.lock() != targetScene) return;
    try {
        targetScene->_active();
    } catch (const std::exception&) {
        // A screen's failure here must not stop the resume.
    }
}

// --- bands

void SceneController::blackObiDisplay() {
    if (!MainShori::kuroobiFlg) return;
    rt::Container& root = app();
    // The bands are built once; later calls only add them again, above whatever was added since.
    if (blackMCAddFlg == 0) {
        blackMCAddFlg = 1;
        int h = static_cast<int>((*links_.displayHeight - AppLinks::stageHeight) / 2);
        rt::ClipDef def;
        def.name = "SceneController.band";
        def.width = 50;
        def.height = 50;
        def.look.fill = blackTest == 1 ? 0xCCFF00u : 0x000000u;
        auto band = [&](std::shared_ptr<rt::Container>& mc, std::shared_ptr<rt::Clip>& pic,
                        double y) {
            mc = std::make_shared<rt::Container>();
            pic = std::make_shared<rt::Clip>(def);
            mc->addChild(pic);
            mc->setScaleX(640.0 / 50);
            mc->setScaleY(150.0 / 50);
            mc->setY(y);
            root.addChild(mc);
        };
        // Each 50 by 50 clip is scaled to 640 by 150. With h = 40 the top band spans -189 to -39
        // and the bottom one starts at stageHeight + 39, so both overlap the edge by one pixel.
        band(blackTopMC, blackTopB, -h - 150 + 1);
        band(blackBottomMC, blackBottomB, AppLinks::stageHeight + h - 1);
    }
    root.addChild(blackTopMC);
    root.addChild(blackBottomMC);
}

// --- queries

const SceneClass* SceneController::getBeforeClass() const {
    // The nearest parked screen counts as the previous one, ahead of the screen last left.
    if (taikiClass) return taikiClass;
    return beforeClass;
}

std::shared_ptr<IFScene> SceneController::getParentScene(const rt::DisplayObject& obj) const {
    // Null during a change, even for objects of the new screen. The walk starts at the parent, so
    // passing the screen itself gives null too.
    if (!is_start || !targetScene) return nullptr;
    auto target = displayOf(targetScene);
    for (const rt::DisplayObject* p = obj.parent(); p; p = p->parent())
        if (p == target.get()) return targetScene;
    return nullptr;
}

// --- scene stack

void SceneController::addScene(const SceneClass& cls) {
    // Tested before anything is moved, so a refused third level leaves the stack intact. From A,
    // adding B and then C parks B in taikiScene and A in taikiScene2.
    if (taikiScene2) throw std::logic_error("★ERROR:addSceneは二回まで！！！");
    taikiScene2 = taikiScene;
    taikiClass2 = taikiClass;
    taikiScene = targetScene;
    taikiClass = targetClass;
    if (taikiScene) taikiScene->_taiki();
    beforeClass = targetClass;
    targetClass = &cls;
    targetScene = nullptr;
    changeDiv = 1;
    startChange();
}

// Goes back one level: with C over B over A, C is left, B becomes the target and A moves up to
// taikiScene. Ignored while the current screen is not built or nothing is parked.
void SceneController::toTaikiFukki() {
    if (!targetScene || !taikiScene) return;
    beforeScene = targetScene;
    beforeClass = targetClass;
    beforeScene->_remove();
    targetScene = taikiScene;
    targetClass = taikiClass;
    taikiScene = taikiScene2;
    taikiClass = taikiClass2;
    taikiScene2 = nullptr;
    taikiClass2 = nullptr;
    changeDiv = 2;
    startChange();
}

void SceneController::toTaikiAndTaikiFukki() {
    if (!targetScene || !taikiScene2) return;
    beforeScene = targetScene;
    beforeClass = targetClass;
    beforeScene->_remove();
    // The skipped middle screen gets its _remove here, as it will not be shown again.
    taikiScene->_remove();
    skippedTaiki_ = taikiScene;  // deleted with the screen that was left
    targetScene = taikiScene2;
    targetClass = taikiClass2;
    taikiScene = nullptr;
    taikiClass = nullptr;
    taikiScene2 = nullptr;
    taikiClass2 = nullptr;
    changeDiv = 2;
    startChange();
}

// --- tree pausing

void SceneController::stopTree(rt::Container& root) {
    if (root.kind() == rt::DisplayKind::Clip) {
        auto& clip = static_cast<rt::Clip&>(root);
        // Only clips that were playing are stopped and recorded, so chudanMC does not list those
        // already at rest.
        if (clip.isPlaying()) {
            clip.stop();
            chudanMC.push_back(std::static_pointer_cast<rt::Clip>(clip.shared_from_this()));
        }
    }
    auto kids = root.children();
    for (const auto& k : kids)
        if (k->isContainer()) stopTree(static_cast<rt::Container&>(*k));
}

}  // namespace zemdo
