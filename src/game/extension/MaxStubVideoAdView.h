#pragma once
// The desktop stub's full-screen dummy video, shared by interstitial and rewarded videos. Its
// buttons choose how the video ends; each press calls the close callback once with
// (rewarded, failed), after which presses do nothing until a new callback is set.

#include <functional>
#include <memory>
#include <string>

#include "runtime/display/Container.h"

namespace rt {
class TextField;
}

namespace zemdo {

class MaxStubVideoAdView : public rt::Container {
public:
    static constexpr const char* NAME = "MaxExtension_VIDEO_AD";
    static constexpr const char* LABEL_X = "×";
    static constexpr const char* LABEL_CLOSE = "閉じる";
    static constexpr const char* LABEL_REWARD = "最後まで視聴した";
    static constexpr const char* LABEL_CANCEL = "視聴を中断した";
    static constexpr const char* LABEL_FAILED = "再生失敗した";

    using CloseCallback = std::function<void(bool rewarded, bool failed)>;

    // Builds its parts; call once after make_shared.
    static std::shared_ptr<MaxStubVideoAdView> create(double width, double height,
                                                      const std::string& font);

    void setTitle(const std::string& name);
    void setAdUnitId(const std::string& id);
    void setCloseEventCallback(CloseCallback callback) { closeCallback = std::move(callback); }
    // Shows "閉じる", hides the reward and cancel buttons.
    void setUseCloseButton();
    // Hides "閉じる", shows the reward and cancel buttons.
    void setUseRewardAndCancelButton();

    std::string titleText() const;
    std::string adUnitIdText() const;
    // The button with this label (one of the LABEL_ texts), or null.
    std::shared_ptr<rt::Container> button(const std::string& label) const;

    MaxStubVideoAdView() = default;

private:
    void build(double width, double height, const std::string& font);
    void onButton(bool rewarded, bool failed);
    std::shared_ptr<rt::Container> makeButton(const std::string& label, double w, double h,
                                              int size, const std::string& font, bool rewarded,
                                              bool failed);

    CloseCallback closeCallback;
    std::shared_ptr<rt::TextField> title;
    std::shared_ptr<rt::TextField> adUnitId;
    std::shared_ptr<rt::Container> xButton, closeButton, rewardButton, cancelButton, failButton;
};

}  // namespace zemdo
