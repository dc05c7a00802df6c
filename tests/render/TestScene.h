#pragma once
// The test scene of the art manifests, built through the asset library on a stage of a given
// display size, after one tick (frame 1's scripts hide the cover). Restores the process-wide
// resolver and text factory when it goes.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/display/ClipDef.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "runtime/library/Library.h"

namespace rt::test {

class TestScene {
public:
    TestScene(EventLoop& loop, double displayW, double displayH)
        : stage(std::make_shared<Stage>(loop)) {
        stage->setDisplaySize(displayW, displayH);
        const auto report =
            library->loadFolder(std::filesystem::path(ZEMDO_SOURCE_DIR) / "assets/art/test");
        errors = report.errors;
        if (!report.ok()) return;
        setSymbolResolver(library);
        registerTextFieldFactory();
        scene = library->instantiate("test.TestScene");
        if (scene) stage->addChild(scene);
        loop.tick();
    }
    ~TestScene() {
        stage->removeChildren();
        setSymbolResolver(nullptr);
        setTextFieldFactory({});
    }
    TestScene(const TestScene&) = delete;
    TestScene& operator=(const TestScene&) = delete;

    std::shared_ptr<Stage> stage;
    std::shared_ptr<Library> library = std::make_shared<Library>();
    std::shared_ptr<DisplayObject> scene;
    std::vector<std::string> errors;
};

}  // namespace rt::test
