#pragma once
// The still interstitial's behaviour: showing the rectangle ad in a full-screen clip with a
// close button, with its side effects (own ads stopped, sound muted as the system's, other ads
// hidden), and the idle check that shows it after a spell without a touch. The ad facade builds
// the one instance and is the only way in for other code.
//
// Sections: set-up · showing · switches · idle check

#include <memory>
#include <string>
#include <string_view>

#include "runtime/display/Clip.h"

namespace zemdo {

class AdManager;
struct AppLinks;

class BaseInterAdMC : public rt::Clip {
public:
    explicit BaseInterAdMC(std::string_view symbol);
    ~BaseInterAdMC() override;

    // --- set-up: binds the marker and the button and sets the idle limit
    void setup(std::shared_ptr<rt::DisplayObject> adDummy,
               std::shared_ptr<rt::DisplayObject> closeButton, int defaultHouchiSec = 60);
    // Puts the built clip into the application's root container as its lowest child, where
    // it stays for the run (the builder calls it once the clip is held).
    void addToRoot();

    // --- showing
    bool isShown() const { return _isShown; }
    void show(const std::string& interAdType);
    void close();
    void keepTop();

    // --- switches
    bool isEnabledHouchi() const { return _isEnabledHouchi; }
    void setHouchi(bool on, int sec = -1);
    bool isEnabledChudanFukki() const { return _isEnabledChudanFukki; }
    void setChudanFukki(bool on) { _isEnabledChudanFukki = on; }
    bool isReadyAd() const;
    void resetHouchiTime() { houchiFrameCount = 0; }

    // --- idle check state
    int frameCount() const { return houchiFrameCount; }
    int frameLimit() const { return houchiFrameLimit; }
    bool idleCheckRegistered() const;

    std::shared_ptr<rt::DisplayObject> adDummy;
    std::shared_ptr<rt::DisplayObject> closeButton;

protected:
    virtual void changeDispType(const std::string& interAdType) { (void)interAdType; }
    virtual void onCloseButton() { close(); }

    // The application's root clip when built and set up; null without an application.
    rt::Clip* main = nullptr;

private:
    // The links while the application of main is still linked.
    const AppLinks* links() const;
    AdManager* ads() const;
    void houchiCheck();
    void addHouchiHandlers();
    void removeHouchiHandlers();

    bool _isShown = false;
    bool _isEnabledHouchi = false;
    bool _isEnabledChudanFukki = false;
    int houchiFrameCount = 0;
    int houchiFrameLimit = 0;
};

}  // namespace zemdo
