#pragma once
// A started game (the title screen up and taking presses) for tests of dialogs and screens,
// with taps on display objects by the centre of their bounds.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameRun.h"
#include "game/Main.h"
#include "game/Zengamen.h"
#include "game/ads/AdManager.h"
#include "game/system/SceneController.h"
#include "runtime/display/DisplayObject.h"

namespace zemdo::test {

// Names each table row after its case's `name`.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& row) const {
        return row.param.name;
    }
};

class ScreenFixture {
public:
    explicit ScreenFixture(int testMode = 0, RunFolders folders = {})
        : run(*rt::DeviceProfile::named("desktop"),
              {"api_host=127.0.0.1:9", "push_host=127.0.0.1:9"}, std::move(folders)) {
        run.start();
        run.app().TEST_MODE = testMode;
        // The title screen starts at tick 11 and the cover is gone by tick 20.
        run.ticks(24);
        // The player closes the title's own full-screen ad with its close button.
        if (auto own = run.app().adManager->jishaZengamen(); own && own->isStart())
            own->call_zengamen_stop(0);
    }
    Main& app() { return run.app(); }
    // Press and release at the object's centre; the handlers run and the next tick acts.
    void tap(const rt::DisplayObject& obj) {
        auto b = obj.getBounds(nullptr);
        const double x = b.x + b.width / 2, y = b.y + b.height / 2;
        run.pointer->press(x, y);
        run.tick();
        run.pointer->release(x, y);
        run.ticks(2);
    }
    // Ticks until the condition holds, at most n; false when it never did.
    template <class F>
    bool tickUntil(F&& f, int n = 60) {
        for (int i = 0; i < n; ++i) {
            if (f()) return true;
            run.tick();
        }
        return f();
    }
    template <class T>
    std::shared_ptr<T> screen() {
        return std::dynamic_pointer_cast<T>(app().sceneController->getStartScene());
    }

    GameRun run;
};

}  // namespace zemdo::test
