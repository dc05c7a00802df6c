#pragma once
// One stage's frame on the after-story select: picture, number, name, the alleged misdeed once
// the box was opened, and a forgive and a guilty button (frame 1 not offered, 2 offered, 3
// offered and seen).

#include <memory>

#include "runtime/display/Clip.h"

namespace rt {
class TextField;
}

namespace zemdo {

class Main;
class StageDisplayMC;

class AfterSelectFlameMC : public rt::Clip {
public:
    static constexpr std::string_view SYMBOL = "mc.AfterSelectFlameMC";
    static constexpr std::string_view UNKNOWN = "？？？";

    AfterSelectFlameMC();
    void changeHako(int stageNo);
    void play_loop() {}
    bool isUpdate() const { return updateFlg; }
    void _remove();

    int getStageNo() const { return stageNo; }
    const std::shared_ptr<rt::Clip>& getYurusuBtn() const { return yurusuBtn; }
    const std::shared_ptr<rt::Clip>& getBatsuBtn() const { return batsuBtn; }
    const std::shared_ptr<rt::TextField>& getTitleTxt() const { return stageTitleTxt; }
    const std::shared_ptr<rt::TextField>& getZemdoTxt() const { return stageZemdoTxt; }

private:
    Main& main;
    std::shared_ptr<StageDisplayMC> displayMC;
    std::shared_ptr<rt::TextField> stageTitleTxt, stageZemdoTxt;
    std::shared_ptr<rt::Clip> stageNoMC, yurusuBtn, batsuBtn;
    int stageNo = 0;
    bool updateFlg = false;
};

}  // namespace zemdo
