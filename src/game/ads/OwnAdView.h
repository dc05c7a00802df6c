#pragma once
// An overlay of the maker's own ads as the ad manager drives it: the own full-screen ad or the
// app wall. Both are the application's clips, made by the makers it gives the manager
// (AdManager::OwnAdMakers).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/display/Clip.h"

namespace rt {
class DisplayObject;
}

namespace zemdo {

class OwnAdView : public rt::Clip {
public:
    virtual void _start() = 0;
    // The overlay's own close, with the flag its stop callback hears.
    virtual void closeView(int flag) = 0;
    virtual bool isStart() const = 0;
    virtual void setStopCallback(std::function<void(int)> f) = 0;
    // The background's opacity; an overlay without one ignores it.
    virtual void set_alpha(double value) { (void)value; }

protected:
    explicit OwnAdView(std::string_view symbol) : rt::Clip(symbol) {}
};

// What an overlay's page is asked with.
struct OwnAdPage {
    std::string host;  // the API server's
    int appId = 0;
    std::string appVersion;
};

}  // namespace zemdo
