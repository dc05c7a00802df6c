#pragma once
// The developer screen: never registered, so no change reaches it. It holds a form client on
// the API host for trying the vote statistics request.

#include <memory>

#include "game/system/IFScene.h"
#include "game/system/MyHTTP.h"
#include "game/system/SceneClass.h"
#include "runtime/core/Value.h"
#include "runtime/display/Clip.h"

namespace zemdo {

class TestScene : public rt::Clip, public IFScene {
public:
    TestScene();
    ~TestScene() override;
    static const SceneClass& cls();

    void _start() override;
    void play_loop() override {}
    void _remove() override;
    void _delete() override { removeChildren(); }
    void _taiki() override;
    void _fukki() override { addLoop(); }
    void _chudan() override { removeLoop(); }
    void _active() override {
        removeLoop();
        addLoop();
    }

    // On a completed reply, asks for the vote statistics with the second callback.
    void resultFunc(const rt::Map& result);
    void resultFunc2(const rt::Map& result) { (void)result; }

private:
    void addLoop();
    void removeLoop();
    const void* tickKey() const { return static_cast<const rt::DisplayObject*>(this); }
    std::unique_ptr<MyHTTP> myHTTP;
};

}  // namespace zemdo
