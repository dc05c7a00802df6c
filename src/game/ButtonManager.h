#pragma once
// Makes a timeline clip a button that shrinks while pressed, calls its handler on release and
// then plays its tap sound. Each button gets an invisible hit area on top, registered with the
// pointer registry (so its 1 ms deferral and roll-out rules hold). A press within 100 ms of the
// button's last accepted press, or of its registration, is ignored together with its release.
// The manager is a clip that is never shown; held by std::shared_ptr.
//
// Sections: construction · registration · settings · removal · steps

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/Clip.h"
#include "runtime/input/PointerEvent.h"

namespace zemdo {

class MyClickManager;
class SoundMaster;

class ButtonManager : public rt::Clip {
public:
    using Handler = std::function<void(rt::PointerEvent&)>;
    static constexpr int NO_KEY = 99999;
    static constexpr double GUARD_MS = 100;

    // --- construction
    ButtonManager(std::shared_ptr<MyClickManager> clickManager, std::weak_ptr<SoundMaster> sound);

    // --- registration: the handler gets the release event, whose target is the hit area, so
    // the registry's getKey answers `key` (0 when NO_KEY).
    void addEventListenerDownUp(const std::shared_ptr<rt::Clip>& buttonMC, Handler fn,
                                double scale = 1, int key = NO_KEY);
    // For a button whose origin is at its bottom centre.
    void addEventListenerDownUpLowerStandard(const std::shared_ptr<rt::Clip>& buttonMC, Handler fn,
                                             double scale = 1, int key = NO_KEY);

    // --- settings
    // Empty optional: the standard name; "" keeps the button silent.
    void changeSoundEfect(const std::shared_ptr<rt::Clip>& buttonMC,
                          std::optional<std::string> se = std::nullopt);
    void setStandardSeStr(std::string str) { standardSeStr = std::move(str); }
    // Length in ms of the button's last completed tap; 0 while pressed. No screen calls it.
    double getTimeSa(const std::shared_ptr<rt::Clip>& buttonMC) const;
    // The hit area of a registered button (the newest), or null.
    std::shared_ptr<rt::Clip> hitAreaOf(const std::shared_ptr<rt::Clip>& buttonMC) const;

    // --- removal: every button whose hit area lies below the target (or is the target's own)
    void removeEventListenerAll(const rt::DisplayObject& target);
    void removeEventListenerAll(const std::shared_ptr<rt::DisplayObject>& target) {
        if (target) removeEventListenerAll(*target);
    }

private:
    struct HitEntry {
        std::weak_ptr<rt::Clip> hitArea;
        std::weak_ptr<rt::Clip> buttonMC;
        Handler function;
        double effectScale = 1;
        double stdScaleX = 1, stdScaleY = 1;
    };
    struct ButtonEntry {
        std::weak_ptr<rt::Clip> buttonMC;
        std::string sound;
        double downTime = 0;
        double downTimeSa = 0;
        double oldTapTime = 0;
        int oldTapChancelFlg = 0;
    };

    void regist(const std::shared_ptr<rt::Clip>& buttonMC, Handler fn, double scale, int key,
                bool lower);
    HitEntry* hitEntry(const rt::DisplayObject* hitArea);
    ButtonEntry* buttonEntry(const rt::DisplayObject* buttonMC);
    const ButtonEntry* buttonEntry(const rt::DisplayObject* buttonMC) const;
    void prune();
    double now() const;

    // --- steps (from the registry's 1 ms timers)
    void downStep(const std::weak_ptr<rt::Clip>& hitArea);
    void upStep(const std::weak_ptr<rt::Clip>& hitArea, rt::PointerEvent& e);
    void outStep(const std::weak_ptr<rt::Clip>& hitArea);
    void restore(const HitEntry& h) const;

    std::shared_ptr<MyClickManager> clicks_;
    std::weak_ptr<SoundMaster> sound_;
    std::vector<HitEntry> hits_;
    std::vector<ButtonEntry> buttons_;
    std::string standardSeStr = "SE_TAP";
};

}  // namespace zemdo
