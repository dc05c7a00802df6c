#pragma once
// Stand-in for the after-story offer until the video offers land: the offer's open, its video
// and close buttons, the no-video notice (a placed clip shown or hidden) and the calls its
// owners make. The video button grants at once in the developer modes and on the desktop build,
// plays a rewarded video when one is ready, and otherwise shows the notice.

#include <functional>
#include <memory>
#include <string>

#include "game/pop/BasePop.h"

namespace zemdo {

class StandinAfterDogaPop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.AfterDogaPop";
    using ResultFunction = std::function<void(const std::string&)>;

    StandinAfterDogaPop();
    void popOpen(ResultFunction dogaFunction, ResultFunction closeFunction);
    void adFailed();
    void changeAdBtnEnabled(bool on);
    void _remove() override;

    bool noAdShown() const;

private:
    void onAd();
    void onClose();

    std::shared_ptr<rt::Clip> adBtn, closeBtn, noAdPop;
    ResultFunction dogaCallBackFunction, closeFunction_;
};

}  // namespace zemdo
