#pragma once
// One page of the after-story select: four stage frames; the verdict buttons of the stages
// whose box was opened take taps, with the stage number as their key.

#include <functional>
#include <memory>
#include <vector>

#include "runtime/display/Clip.h"
#include "runtime/input/PointerEvent.h"

namespace zemdo {

class AfterSelectFlameMC;
class Main;

class AfterSelectPageMC : public rt::Clip {
public:
    static constexpr std::string_view SYMBOL = "mc.AfterSelectPageMC";
    using Handler = std::function<void(rt::PointerEvent&)>;

    AfterSelectPageMC(Handler yurusuCallBackFunction, Handler batsuCallBackFunction);
    void setPage(int pageNo);
    void play_loop();
    void _remove();

    int getPageNo() const { return pageNo; }
    const std::shared_ptr<AfterSelectFlameMC>& flame(int i) const {
        return pageFlameArr[static_cast<std::size_t>(i)];
    }

private:
    Main& main;
    int STAGE_MAX = 43;
    int pageNo = 0;
    std::vector<std::shared_ptr<AfterSelectFlameMC>> pageFlameArr;
    Handler yurusuCallBackFunction, batsuCallBackFunction;
};

}  // namespace zemdo
