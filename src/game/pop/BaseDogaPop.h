#pragma once
// Base of the rewarded-video offers: a video button, a close button and a no-video notice placed
// inside. The offer decides nothing: its owner hands popOpen a video-result callback and a close
// callback, and closes the offer itself. The video button grants at once in the developer modes
// (buttons off) and on the desktop build (buttons stay on), plays the rewarded video
// "AfterStory" when one is ready (buttons off until the owner switches them on again), and
// otherwise opens the notice.

#include <functional>
#include <memory>
#include <string>

#include "game/pop/BasePop.h"

namespace zemdo {

class NoAdPop;

class BaseDogaPop : public BasePop {
public:
    using ResultFunction = std::function<void(const std::string&)>;

    void popOpen(ResultFunction dogaFunction, ResultFunction closeFunction);
    // Opens the no-video notice at (0, 560).
    void adFailed();
    void changeAdBtnEnabled(bool on);
    void _remove() override;

    const std::shared_ptr<NoAdPop>& getNoAdPop() const { return noAdPop; }

protected:
    BaseDogaPop(std::string_view symbol, Timeline timeline);
    // Binds _dialogMC's _adBtn and _closeBtn as press-scale buttons and the placed _noAdPop.
    void bindOffer();
    void onAd();
    // Calls the close callback with "scenario_doga"; the owner closes the offer.
    void onClose();

    std::shared_ptr<rt::Clip> adBtn;
    std::shared_ptr<rt::Clip> closeBtn;
    std::shared_ptr<NoAdPop> noAdPop;
    ResultFunction dogaCallBackFunction;
    ResultFunction closeFunction;
};

// The plain offer: placed in the result dialog and on the after-story select screen.
class AfterDogaPop : public BaseDogaPop {
public:
    static constexpr std::string_view SYMBOL = "pop.AfterDogaPop";
    AfterDogaPop();
};

}  // namespace zemdo
