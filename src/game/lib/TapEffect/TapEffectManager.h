#pragma once
// A pool of 30 tap animations over the application object: each click anywhere in its tree
// starts the first free one at the click's position, once per tick, unless the display
// condition says no (loading cover, interstitial, own ads, video). A clip that is never shown.

#include <array>
#include <functional>
#include <memory>

#include "game/lib/TapEffect/EffectMC.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Geometry.h"

namespace zemdo {

class TapEffectManager : public rt::Clip {
public:
    static constexpr int TAP_CLICK = 1;
    static constexpr int TAP_EFFECT_MAX = 30;

    // `condition` answers whether an effect may show now; empty: always.
    TapEffectManager(std::shared_ptr<rt::Container> app, std::function<bool()> condition = {},
                     bool enable = true);
    ~TapEffectManager() override;

    void effectEnable();
    void effectDisable();
    bool isEffectEnabled() const { return _isEffectEnabled; }
    void effectAllStop();
    const std::shared_ptr<EffectMC>& effect(int i) const {
        return effects[static_cast<std::size_t>(i)];
    }

protected:
    bool checkEffectDispCondition() const { return !condition_ || condition_(); }

private:
    void loop();

    std::weak_ptr<rt::Container> main;
    std::function<bool()> condition_;
    std::array<std::shared_ptr<EffectMC>, TAP_EFFECT_MAX + 1> effects;  // 0 stays empty
    int _tapFlg = 0;
    bool _isEffectEnabled = true;
    rt::Point tapPos;
};

}  // namespace zemdo
