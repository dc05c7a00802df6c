#pragma once
// Stand-in for the pointer-listener registry until it lands: keeps no handlers.

namespace rt {
class DisplayObject;
}

namespace zemdo {

class StandinClickManager {
public:
    explicit StandinClickManager(double pressBrightness) : brightness(pressBrightness) {}

    void removeEventListenerAll(rt::DisplayObject& target) {
        (void)target;
        ++removals;
    }
    void moveTimerStopAll() { ++dragStops; }

    const double brightness;
    int removals = 0;
    int dragStops = 0;
};

}  // namespace zemdo
