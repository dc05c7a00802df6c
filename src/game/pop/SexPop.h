#pragma once
// The sex question: man or woman. A press stores the answer at once (in the click handler) and
// raises isSelect; the owner polls it. The dialog never closes itself.

#include <memory>

#include "game/pop/BasePop.h"
#include "runtime/input/PointerEvent.h"

namespace zemdo {

class SexPop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.SexPop";

    SexPop();
    void popOpen();
    bool isSelect() const { return selectFlg; }
    void setIsSelect(bool v) { selectFlg = v; }
    void _remove() override;

private:
    void onSex(rt::PointerEvent& e);

    bool selectFlg = false;
    std::shared_ptr<rt::Clip> manBtn, womanBtn;
};

}  // namespace zemdo
