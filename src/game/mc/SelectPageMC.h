#pragma once
// One page of the stage select: four television sets, stages (p - 1) * 4 + 1 to p * 4 (the
// fourth set of page 11 is hidden), and the effects due on them.

#include <functional>
#include <memory>
#include <vector>

#include "runtime/display/Clip.h"
#include "runtime/input/PointerEvent.h"

namespace zemdo {

class Main;
class StageBtnMC;

class SelectPageMC : public rt::Clip {
public:
    static constexpr std::string_view SYMBOL = "mc.SelectPageMC";
    using TouchHandler = std::function<void(rt::PointerEvent&)>;

    explicit SelectPageMC(TouchHandler callBackFunction);
    void setPage(int pageNo);
    // Starts the clear effect of every stage whose box was opened; true when there was one.
    bool checkClearEffect();
    // Starts the switch-on effect of every newly unlocked stage; true when there was one.
    bool checkKaihoHako();
    // True while a set's effect runs; otherwise switches the clicks of all four sets on.
    bool checkIsUpdate();
    void setClickFlg(bool flg);
    void play_loop();
    void _remove();

    int getPageNo() const { return pageNo; }
    // Position 1 to 4.
    const std::shared_ptr<StageBtnMC>& set(int i) const {
        return pagePhotoArr[static_cast<std::size_t>(i)];
    }

private:
    // The stages of the page that exist (up to 43) with their set.
    template <class F>
    void eachStage(F&& f);

    Main& main;
    int STAGE_MAX = 43;
    int pageNo = 0;
    std::vector<std::shared_ptr<StageBtnMC>> pagePhotoArr;
    TouchHandler touchCallBackFunction;
};

}  // namespace zemdo
