#pragma once
// Device facts of the run (from one profile) and the device switches the game sets: keep the
// screen awake, mix audio with other apps. The switches have no effect on the desktop; their
// last state is kept so callers and tests can read it back.

#include <string>
#include <utility>

#include "runtime/device/DeviceProfile.h"

namespace rt {

class Device {
public:
    explicit Device(DeviceProfile profile) : profile_(std::move(profile)) {}

    const DeviceProfile& profile() const { return profile_; }
    const std::string& osText() const { return profile_.osText; }
    const std::string& manufacturer() const { return profile_.manufacturer; }
    const std::string& hardwareModel() const { return profile_.hardwareModel; }
    int screenResolutionX() const { return profile_.screenWidth; }
    int screenResolutionY() const { return profile_.screenHeight; }
    double screenDpi() const { return profile_.dpi; }
    const std::string& language() const { return profile_.language; }
    bool isDesktop() const { return profile_.desktop; }

    void setKeepAwake(bool on) { keepAwake_ = on; }
    bool keepAwake() const { return keepAwake_; }
    void setAmbientAudio(bool on) { ambientAudio_ = on; }
    bool ambientAudio() const { return ambientAudio_; }

private:
    DeviceProfile profile_;
    bool keepAwake_ = false;
    bool ambientAudio_ = false;
};

}  // namespace rt
