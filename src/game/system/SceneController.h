#pragma once
// One screen at a time: the registry of screen classes, and every change hidden behind the
// loading cover. A change: _remove of the old screen at once; at the covered frame its _delete,
// the new screen built, the store's backup copy, the opt-in after the title screen; then a wait
// until the frame rate has settled (bounded: after MAX_SETTLE_MS, not counting time suspended,
// the cover lifts anyway), a hold while an interstitial is up; then the cover lifts and the new
// screen gets _start. A change asked during an interstitial on request takes the cover over.
//
// Sections: set-up · changes · interstitial on request · suspend and resume · bands ·
//           queries · scene stack · per-tick work

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/system/AppLinks.h"
#include "game/system/IFScene.h"
#include "game/system/SceneClass.h"
#include "runtime/display/Clip.h"
#include "runtime/display/DisplayObject.h"

namespace zemdo {

class Loading;

class SceneController : public rt::DisplayObject {
public:
    using CheckFunction = std::function<bool(const SceneClass* before, const SceneClass* next)>;

    // How long a change waits for a settled frame rate before it lifts the cover anyway.
    static constexpr double MAX_SETTLE_MS = 5000;

    // --- set-up
    SceneController(AppLinks links, CheckFunction interAdCheckCallback);
    ~SceneController() override;

    void set_fps_ok_per(int per = 80) { def_fps_ok_per = per / 100.0; }
    void set_fps_ok_sec(double sec = 0.5) { def_fps_ok_sec = sec; }
    void onetime_set_fps_ok_per(int per = 80) { onetime_fps_ok_per = per / 100.0; }
    void onetime_set_fps_ok_sec(double sec = 0.5) { onetime_fps_ok_sec = sec; }
    void registScence(const SceneClass& cls) { sceneArr.push_back(&cls); }
    void set_scene_change_dispose(bool flag) { disposeFlg = flag; }
    void set_debug_on(double x, double y);

    // --- changes
    void toScene(const SceneClass& cls);
    // The registered class of that name; none: an error line and no change.
    void toScene(std::string_view name);

    // --- interstitial on request
    void showInterNow(const std::string& eventName);
    void interstitialFinishedCallback(const std::string& result);

    // --- suspend and resume of the current screen
    void _chudan();
    void _active();

    // --- bands
    void blackObiDisplay();

    // --- queries
    const SceneClass* getStartClass() const { return is_start ? targetClass : nullptr; }
    std::shared_ptr<IFScene> getStartScene() const { return is_start ? targetScene : nullptr; }
    const SceneClass* getBeforeClass() const;
    const SceneClass* getTaikiClass() const { return taikiClass; }
    std::shared_ptr<IFScene> getTaikiScene() const { return taikiScene; }
    const SceneClass* getTaikiAndTaikiClass() const { return taikiClass2; }
    std::shared_ptr<IFScene> getTaikiAndTaikiScene() const { return taikiScene2; }
    // The first parent of obj that is the started current screen, else null.
    std::shared_ptr<IFScene> getParentScene(const rt::DisplayObject& obj) const;
    // The screen being changed to (built or not yet) and the one left.
    const SceneClass* currentClass() const { return targetClass; }
    std::shared_ptr<IFScene> currentScene() const { return targetScene; }
    bool changing() const;
    bool requestRunning() const;

    // --- scene stack (offered; this game puts no screen into waiting)
    void addScene(const SceneClass& cls);
    void toTaikiFukki();
    void toTaikiAndTaikiFukki();

    // --- tree pausing
    void stopTree(rt::Container& root);
    void clearStoppedTree() { chudanMC.clear(); }

    // Public: others ask whether it is shown.
    std::shared_ptr<Loading> loading;

private:
    void startChange();
    void changeTick();
    void changeStep();
    void requestTick();
    void coveredFrame();
    void deleteBefore();
    void buildTarget();
    void deleteScene(const std::shared_ptr<IFScene>& scene, bool removeFromParent);
    void deepDelete(rt::DisplayObject& obj);
    bool interGate() const;
    bool startInterstitial();
    void lift(bool startScreen);
    rt::Container& app() const;
    const void* tickKey() const { return static_cast<const rt::DisplayObject*>(this); }

    bool autoDelFlg = false;
    bool disposeFlg = false;
    bool USE_TRACE_FLG = false;
    AppLinks links_;
    bool is_start = false;
    int firstLoadFlg = 0;
    int changeDiv = 0;
    std::shared_ptr<IFScene> targetScene;
    const SceneClass* targetClass = nullptr;
    std::shared_ptr<IFScene> beforeScene;
    const SceneClass* beforeClass = nullptr;
    std::shared_ptr<IFScene> taikiScene;
    const SceneClass* taikiClass = nullptr;
    std::shared_ptr<IFScene> taikiScene2;
    const SceneClass* taikiClass2 = nullptr;
    std::weak_ptr<IFScene> chudanScene;
    int fps_ok_flg = 0;
    int fpsCnt = 0;
    double fpsCheckTime = 0;
    double def_fps_ok_per = 0.8, onetime_fps_ok_per = 0, use_fps_ok_per = 0;
    double def_fps_ok_sec = 0.5, onetime_fps_ok_sec = 0, use_fps_ok_sec = 0;
    bool showInterFlg = false;
    std::string currentInterEventTag;
    CheckFunction interAdCheckCallback;
    bool cm_disp_checkFlg = false;
    int inter_hairu_flg = 0;
    int inter_hairu_cnt = 0;
    std::shared_ptr<rt::Container> blackTopMC, blackBottomMC;
    std::shared_ptr<rt::Clip> blackTopB, blackBottomB;
    int blackMCAddFlg = 0;
    int blackTest = 0;
    bool debug = false;
    std::vector<const SceneClass*> sceneArr;
    std::vector<std::weak_ptr<rt::Clip>> chudanMC;

    double changeStartTime = 0;  // ms clock at the start of the change (the settle bound)
    double suspendedAt_ = -1;    // ms clock at the suspension in force, else -1
    std::string pendingError_;   // an unregistered class, raised at the end of the tick
    std::shared_ptr<IFScene> skippedTaiki_;  // a two-level return deletes it
};

}  // namespace zemdo
