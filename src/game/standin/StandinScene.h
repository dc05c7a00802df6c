#pragma once
// Base of the stand-in screens until the real screens land: an empty clip that keeps the
// scene duties a screen owes the controller (its own per-tick handler from _start to _remove).

#include <string>

#include "game/system/IFScene.h"
#include "runtime/display/Clip.h"

namespace zemdo {

class StandinScene : public rt::Clip, public IFScene {
public:
    explicit StandinScene(std::string screenName) : name_(std::move(screenName)) { setName(name_); }
    // With art of its own.
    StandinScene(std::string screenName, std::string_view symbol)
        : rt::Clip(symbol), name_(std::move(screenName)) {
        setName(name_);
    }
    ~StandinScene() override;

    void _start() override;
    void play_loop() override { ++ticks; }
    void _remove() override;
    void _delete() override { removeChildren(); }
    void _taiki() override { removeLoop(); }
    void _fukki() override { addLoop(); }
    void _chudan() override { removeLoop(); }
    void _active() override {
        removeLoop();
        addLoop();
    }

    const std::string& screenName() const { return name_; }
    int ticks = 0;

private:
    void addLoop();
    void removeLoop();
    const void* tickKey() const { return static_cast<const rt::DisplayObject*>(this); }
    std::string name_;
};

}  // namespace zemdo
