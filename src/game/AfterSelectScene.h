#pragma once
// The after-story select screen: the 43 stages again, four frames to a page, with a forgive and
// a guilty button for each stage whose box was opened. A verdict button offers that
// after-story for a rewarded video; once watched, the play screen opens the stage at it.

#include <memory>
#include <string>

#include "game/SelectNaviScene.h"
#include "game/system/SceneClass.h"

namespace zemdo {

class AfterSelectPageMC;
class AfterDogaPop;

class AfterSelectScene : public SelectNaviScene {
public:
    static constexpr std::string_view SYMBOL = "AfterSelectScene";
    static constexpr int BTN_SELECT = 4;

    AfterSelectScene();
    ~AfterSelectScene() override;
    static const SceneClass& cls();

    void _start() override;
    void play_loop() override;
    void _remove() override;
    void _delete() override;
    void _taiki() override;

    // The offered video's result and the offer's close request.
    void dogaCallBack(const std::string& resultStr);
    void dogaPopCloseFunction(const std::string& resultStr);

    int getSceneStat() const { return sceneStat; }
    bool isClickable() const { return clickableFlg; }
    std::shared_ptr<AfterSelectPageMC> page(int n) const;
    const std::shared_ptr<AfterDogaPop>& getAfterDogaPop() const { return afterDogaPop; }

    static constexpr int STEP_END = 0;
    static constexpr int STEP_TAIKI = 1;

private:
    void onSelect() { buttonFlg = BTN_SELECT; }
    void onYurusuStageBtn(rt::PointerEvent& e);
    void onBatsuStageBtn(rt::PointerEvent& e);

    bool clickableFlg = false;
    bool touchStageFlg = false;
    int stageNo = 0;
    int stageJudge = 0;
    int sceneStat = STEP_TAIKI;
    std::shared_ptr<AfterDogaPop> afterDogaPop;
    std::shared_ptr<rt::Clip> titleMC, selectBtn, obiMC;
};

}  // namespace zemdo
