#pragma once
// One start of the game on a data folder for the ways-out tests (the test and its child
// process): the title screen up and the tables parsed, a change of the play data made between
// two ticks, and the rows of changes with the store cell that must hold each one.

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/headless/HeadlessDriver.h"
#include "backend/host/Host.h"
#include "game/GameEntry.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/system/DataIkouPop.h"
#include "game/system/MySqlLite.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/display/Stage.h"
#include "support/HeadlessPlay.h"

namespace zemdo::test {

constexpr const char* WAY_OUT_VOTE_PATH = "/app_api/zemdo/send_zemdo_event.php";

class WayOutRun {
public:
    WayOutRun(const std::filesystem::path& dataDir, const std::string& apiHost) {
        std::string error;
        host = headlessHost(
            dataDir, error,
            {"api_host=" + apiHost, "push_host=" + apiHost, "site_host=example.invalid"},
            std::string(ZEMDO_BINARY_DIR) + "/package");
        if (!host) throw std::runtime_error("host: " + error);
        MySqlLite::forgetAll();
        Device::forget();
        driver = std::make_unique<rt::headless::HeadlessDriver>(*host);
        app = startGame(host->platform());
        for (int i = 0; i < 60 && !app->_tables->isStageDataLoaded(); ++i) driver->step();
        if (!app->_tables->isStageDataLoaded()) throw std::runtime_error("no tables");
    }
    ~WayOutRun() {
        if (auto pop = DataIkouPop::instance()) pop->dispose();
        host->stage()->removeChildren();
        app.reset();
        MySqlLite::forgetAll();
        Device::forget();
    }
    WayOutRun(const WayOutRun&) = delete;
    WayOutRun& operator=(const WayOutRun&) = delete;

    // Delivers between-tick work (HTTP replies) until `done`, without a tick; false on time-out.
    template <class F>
    bool deliverUntil(F&& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            host->loop().deliver();
            host->loop().waitIo(5);
        }
        return done();
    }

    std::unique_ptr<rt::host::Host> host;
    std::unique_ptr<rt::headless::HeadlessDriver> driver;
    std::shared_ptr<Main> app;
};

// A change of the play data on stage 1, made on a store that `before` has set and the play data
// have flushed; the row of the store's table and, for an array, the cell that must hold it.
struct WayOutChange {
    const char* name;
    void (*before)(WayOutRun&);
    void (*make)(WayOutRun&);
    const char* key;
    int cell;  // -1: a scalar
    std::string value;
};

inline void chooseStageOne(WayOutRun& r) {
    r.app->pro->setSexState(Pro::SEX_MAN);
    r.app->pro->setSelectStageNo(1, Tables::JUDGE_NONE);
}

inline void openStageOne(WayOutRun& r) {
    chooseStageOne(r);
    r.app->pro->setStageClearFlg();
}

inline const std::vector<WayOutChange>& wayOutChanges() {
    static const std::vector<WayOutChange> rows = {
        {"Verdict", &openStageOne,
         [](WayOutRun& r) { r.app->pro->setStageJudgeClearFlg(Tables::JUDGE_BATSU); },
         "judgeStatArr", 1, std::to_string(Tables::JUDGE_BATSU)},
        {"BoxOpened", &chooseStageOne, [](WayOutRun& r) { r.app->pro->setStageClearFlg(); },
         "stageStatArr", 1, std::to_string(Tables::STEP_CLEAR_TAIKI)},
        {"Sex", [](WayOutRun&) {}, [](WayOutRun& r) { r.app->pro->setSexState(Pro::SEX_WOMAN); },
         "sexState", -1, std::to_string(Pro::SEX_WOMAN)},
        {"Hint", &openStageOne, [](WayOutRun& r) { r.app->pro->setHintKaihoFlg(1); },
         "hintKaihoArr", 1, "1"},
        {"Answer", &openStageOne, [](WayOutRun& r) { r.app->pro->setAnserKaihoFlg(1); },
         "anserKaihoArr", 1, "1"},
        {"AfterStorySeen",
         [](WayOutRun& r) {
             openStageOne(r);
             r.app->pro->setStageJudgeClearFlg(Tables::JUDGE_YURUSU);
         },
         [](WayOutRun& r) { r.app->pro->setStageJudgeClearFlg(Tables::JUDGE_BATSU); },
         "judgeStatArr", 1, std::to_string(Tables::JUDGE_COMPLETE)},
        {"VoteSent", &openStageOne,
         [](WayOutRun& r) {
             r.app->pro->sendStatistics(Tables::JUDGE_YURUSU);
             r.deliverUntil([&] { return r.app->pro->pendingVoteCount() == 0; });
         },
         "tohyoStatArr", 1, "1"},
    };
    return rows;
}

inline const WayOutChange* wayOutChange(const std::string& name) {
    for (const auto& c : wayOutChanges())
        if (name == c.name) return &c;
    return nullptr;
}

// `before`, then ticks until the play data have flushed it, then the change, with no tick after.
inline void makeWayOutChange(WayOutRun& r, const WayOutChange& c) {
    c.before(r);
    for (int i = 0; i < 3; ++i) r.driver->step();
    c.make(r);
}

}  // namespace zemdo::test
