#pragma once
// The update notice: a text and a close button that acts at once (not while closing).

#include <memory>

#include "game/pop/BasePop.h"

namespace zemdo {

class UpdatePop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.UpdatePop";

    UpdatePop();
    void popOpen() { openCommon(); }
    void _remove() override;

private:
    std::shared_ptr<rt::Clip> closeBtn;
};

}  // namespace zemdo
