#pragma once
// What the store's parts need of the application object: the container the storage-failure
// notice and the transfer dialog go into, the display and stage sizes and the suspend flag.
// Each may be left empty: the notice then waits unattached (its per-tick handler attaches it
// once the application answers), the sizes fall back to the design size and the app counts as
// running.

#include <functional>
#include <memory>

namespace rt {
class Container;
}

namespace zemdo {

struct StoreHost {
    static constexpr double kDesignWidth = 640;
    static constexpr double kDesignHeight = 1120;

    std::function<std::shared_ptr<rt::Container>()> application;
    std::function<double()> displayWidth;
    std::function<double()> displayHeight;
    std::function<double()> stageWidth;
    std::function<double()> stageHeight;
    std::function<bool()> suspended;

    // The linked application (AppLinks), read at each call.
    static StoreHost ofApp();
};

}  // namespace zemdo
