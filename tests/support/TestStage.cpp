/*
 * Looks up the placed clips by name and hands them to the stage-set base, which runs the steps;
 * the overrides add only the choice of figure and counters.
 */
#include "support/TestStage.h"

#include "game/Tables.h"

namespace zemdo::test {

TestStage::TestStage() : STAGE_BASE(SYMBOL) {
    kyaku1Scenario1MC = child("_kyaku1Scenario1MC");
    haikeiSotoMC = child("_haikeiSotoMC");
    kyaku1Scenario3MC = child("_kyaku1Scenario3MC");
    kyaku2Scenario3MC = child("_kyaku2Scenario3MC");
    waiterMC = child("_waiterMC");
    eventMC = child("_eventMC");
    addKyaku1Event(child("_kyaku1HitAreaMC"), child("_kyaku1HukidasiMC"));
}

void TestStage::changeStep(const std::string& _step, int _judge) {
    STAGE_BASE::changeStep(_step, _judge);
    // Runs after the base call, so the waiter is shown on top of whatever the base set up for the
    // step.
    if (_step == "scenario_3" && judgeState == Tables::JUDGE_BATSU) waiterMC->setVisible(true);
}

bool TestStage::stageEvent() {
    ++eventCnt;
    // The label stops at 2: a third event plays "EVENT2" again, while eventCnt goes on counting.
    eventMC->gotoAndPlay("EVENT" + std::to_string(eventCnt > 2 ? 2 : eventCnt));
    return true;
}

void TestStage::kyakuExit() {
    // The figure must be chosen before the base call that follows. Exits and entrances share the
    // one kyakuCnt.
    kyakuExitMC = kyaku2Scenario3MC;
    ++kyakuCnt;
    STAGE_BASE::kyakuExit();
}

void TestStage::kyakuEnter() {
    kyakuEnterMC = waiterMC;
    ++kyakuCnt;
    STAGE_BASE::kyakuEnter();
}

void TestStage::_remove() {
    eventMC.reset();
    STAGE_BASE::_remove();
}

}  // namespace zemdo::test
