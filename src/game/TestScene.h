#pragma once
// The developer screen: never registered, so no change reaches it. It holds a form client on
// the API host for trying the vote statistics request.

#include <memory>

#include "game/system/BaseScene.h"
#include "game/system/MyHTTP.h"
#include "game/system/SceneClass.h"
#include "runtime/core/Value.h"
#include "runtime/display/Clip.h"

namespace zemdo {

class TestScene : public BaseScene {
public:
    TestScene();
    ~TestScene() override;
    static const SceneClass& cls();

    void _start() override;
    void play_loop() override {}
    void _remove() override;
    void _delete() override { removeChildren(); }
    void _taiki() override;

    // On a completed reply, asks for the vote statistics with the second callback. Nothing
    // calls it: the screen is never registered.
    void resultFunc(const rt::Map& result);
    void resultFunc2(const rt::Map& result) { (void)result; }

private:
    std::unique_ptr<MyHTTP> myHTTP;
};

}  // namespace zemdo
