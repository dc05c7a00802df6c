#pragma once
// What every screen does for the scene controller. A screen is also a display object (a clip).

namespace zemdo {

class IFScene {
public:
    virtual ~IFScene() = default;
    // Once, when the cover starts to lift after the screen was built: binds, registers, and adds
    // its own per-tick play_loop.
    virtual void _start() = 0;
    virtual void play_loop() = 0;
    // At once when a change away is asked; may come without a _start before it.
    virtual void _remove() = 0;
    // Once the cover is closed: releases its children.
    virtual void _delete() = 0;
    virtual void _taiki() = 0;
    virtual void _fukki() = 0;
    virtual void _chudan() = 0;
    virtual void _active() = 0;
};

}  // namespace zemdo
