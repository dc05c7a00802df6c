#pragma once
// Stand-in for the hint dialog until it lands: opens on a page, names it, and closes with its
// button. No picture, no video.

#include <memory>
#include <string>

#include "game/pop/BasePop.h"

namespace zemdo {

class StandinHintPop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.HintPop";

    StandinHintPop();
    void popOpen(const std::string& _tag);
    bool play_loop();
    const std::string& page() const { return page_; }
    void _remove() override;

private:
    std::shared_ptr<rt::Clip> closeBtn;
    std::string page_;
};

}  // namespace zemdo
