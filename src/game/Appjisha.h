#pragma once
// The overlay of the maker's app wall: a background, a title and a close button from three
// pictures, and an inner frame sized to the display that the web view fills. No time-out; the
// close button is there from the start. A failed page leaves the wall up with its loading
// animation until the player closes it.

#include <functional>
#include <memory>
#include <string>

#include "game/lib/AdAppJisha.h"
#include "runtime/display/Clip.h"

namespace zemdo {

class Appjisha : public rt::Clip, public IFOwnAdOverlay {
public:
    static constexpr std::string_view SYMBOL = "Appjisha";
    static constexpr std::string_view VERSION = "2.0.2";
    static constexpr int STAT_NOT_COMMUNICATING = 0;
    static constexpr int STAT_CONNECTING = 1;
    static constexpr int STAT_SUCCESS = 2;
    static constexpr int STAT_FAILURE = 9;

    Appjisha(rt::Container* root, const std::string& host, int appId, const std::string& appVersion,
             int mode, std::shared_ptr<rt::DisplayObject> haikei,
             std::shared_ptr<rt::DisplayObject> closeButton,
             std::shared_ptr<rt::DisplayObject> title, const std::string& language = "ja");
    ~Appjisha() override;
    // Builds the wall, puts it outside the screen in the root and gives its loader the area.
    static std::shared_ptr<Appjisha> create(rt::Container* root, const std::string& host, int appId,
                                            const std::string& appVersion, int mode,
                                            std::shared_ptr<rt::DisplayObject> haikei,
                                            std::shared_ptr<rt::DisplayObject> closeButton,
                                            std::shared_ptr<rt::DisplayObject> title,
                                            const std::string& language = "ja");

    void _start();
    void call_stop(int flag = 0);
    void setCompleteCallback(std::function<void()> f) { completeCallback = std::move(f); }
    void setFailedCallback(std::function<void()> f) { failedCallback = std::move(f); }
    void setStopCallback(std::function<void(int)> f) { stopCallback = std::move(f); }
    bool isStart() const { return adAppJisha && adAppJisha->startFlg == 1; }
    void _complete() override;
    void _error() override;
    void _remove();
    void _chudan();
    void _onActive();
    std::string_view version() const { return VERSION; }

    // The display size sent with the page: the height stops at the stage height plus 160.
    static void displaySize(double& width, double& height);

    int stat = STAT_NOT_COMMUNICATING;
    AdAppJisha* loader() const { return adAppJisha.get(); }

private:
    std::unique_ptr<AdAppJisha> adAppJisha;
    rt::Container* root;
    std::shared_ptr<rt::Clip> mc_haikei, mc_blackCover, mc_moji, mc_in, button_close, anim_loading;
    std::function<void()> completeCallback, failedCallback;
    std::function<void(int)> stopCallback;
};

}  // namespace zemdo
