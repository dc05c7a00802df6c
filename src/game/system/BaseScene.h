#pragma once
// A screen: a clip for the scene controller that ticks its own play_loop while it is live. The
// tick listener is added by addLoop with the screen as its weak owner and removed by
// removeLoop (and on destruction); resuming adds it, suspending removes it, activation adds it
// afresh. A screen adds it in _start and removes it in _remove and _taiki.

#include <string_view>

#include "game/system/IFScene.h"
#include "runtime/display/Clip.h"

namespace zemdo {

class BaseScene : public rt::Clip, public IFScene {
public:
    ~BaseScene() override;

    void _fukki() override { addLoop(); }
    void _chudan() override { removeLoop(); }
    void _active() override {
        removeLoop();
        addLoop();
    }

protected:
    BaseScene() = default;
    explicit BaseScene(std::string_view symbol) : rt::Clip(symbol) {}

    void addLoop();
    void removeLoop();
    // The key the tick listener is registered under (also used for other per-screen listeners).
    const void* tickKey() const { return static_cast<const rt::DisplayObject*>(this); }
};

}  // namespace zemdo
