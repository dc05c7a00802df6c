#pragma once
// The overlay of the maker's app wall: a background, a title and a close button from three
// pictures, and an inner frame sized to the display that the web view fills. No time-out; the
// close button is there from the start. A failed page leaves the wall up with its loading
// animation until the player closes it.

#include <memory>
#include <string>

#include "game/OwnAdOverlay.h"
#include "game/lib/AdAppJisha.h"

namespace zemdo {

class Appjisha : public OwnAdOverlay {
public:
    static constexpr std::string_view SYMBOL = "Appjisha";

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

    void _start() override;
    void call_stop(int flag = 0);
    void closeView(int flag) override { call_stop(flag); }
    void _complete() override;
    void _error() override;

    // The display size sent with the page: the height stops at the stage height plus 160.
    static void displaySize(double& width, double& height);

    AdAppJisha* loader() const { return adAppJisha.get(); }

private:
    OwnAdLoader* pageLoader() const override { return adAppJisha.get(); }

    std::unique_ptr<AdAppJisha> adAppJisha;
    std::shared_ptr<rt::Clip> mc_blackCover, mc_moji, mc_in;
};

}  // namespace zemdo
