#pragma once
// A stage set for tests, on the stage-set base: the guest with its touch area and bubble, the
// after-story background, two after-story figures and a waiter; each exit fades figure 2, each
// entrance the waiter; the guilty after-story also shows the waiter; stage events play _eventMC
// from "EVENT1", "EVENT2", ... Built under whatever class name a test registers it.

#include <memory>

#include "game/stage/STAGE_BASE.h"

namespace zemdo::test {

class TestStage : public STAGE_BASE {
public:
    static constexpr const char* SYMBOL = "test.STAGE_TEST";

    TestStage();
    void changeStep(const std::string& _step, int _judge = 1) override;
    bool stageEvent() override;
    void kyakuExit() override;
    void kyakuEnter() override;
    void _remove() override;

    // For the tests' checks.
    std::shared_ptr<rt::Clip> figure(const char* name) const { return optionalChild(name); }
    int events() const { return eventCnt; }

private:
    std::shared_ptr<rt::Clip> eventMC;
};

}  // namespace zemdo::test
