#pragma once
// The desktop stub's dummy banner: a translucent black area holding the opaque inner banner
// in one of three looks (0 full size top left; 1 and 2 at 0.7, centred across, at the top and
// at the bottom). While shown a repeating timer picks a look at random; a tap on the inner
// banner stops the timer and steps to the next look.

#include <memory>
#include <string>

#include "runtime/core/Timer.h"
#include "runtime/display/Container.h"

namespace zemdo {

class MaxStubBannerAdView : public rt::Container {
public:
    static constexpr int BANNER_WIDTH = 320;
    static constexpr int BANNER_HEIGHT = 50;

    static std::shared_ptr<MaxStubBannerAdView> create(const std::string& name,
                                                       const std::string& adUnitId, double scale,
                                                       const std::string& font,
                                                       int autoRefreshIntervalSec = 15);

    int adWidth = 0;
    int adHeight = 0;
    std::string titleText;
    std::string adUnitIdText;

    int getAutoRefreshInterval() const { return refreshSec; }
    void setAutoRefreshInterval(int sec);
    void startAutoRefresh();
    void stopAutoRefresh();
    bool autoRefreshing() const { return timer && timer->running(); }
    int lookIndex() const { return look; }
    void applyLook(int index);
    const std::shared_ptr<rt::Container>& innerBanner() const { return inner; }
    void dispose();

    MaxStubBannerAdView() = default;

private:
    void onTimer();

    std::shared_ptr<rt::Container> inner;
    std::unique_ptr<rt::Timer> timer;
    int refreshSec = 15;
    int look = 1;
};

}  // namespace zemdo
