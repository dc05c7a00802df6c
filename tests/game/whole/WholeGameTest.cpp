// The whole game on a fresh install: the title, then all 43 stages in the install's order, each
// from the stage select through its talks, box, verdict and after-story to the result dialog,
// with the data folder's database files read after every stage (progress, verdicts, vote marks,
// unlocks) and the votes the fake API server received; then a new game process on the same
// folder finds everything again. The same run is repeated against a server that answers every
// request badly, and with the working database damaged between two stages while the game is
// stopped: the next start restores the last backup copy (by itself, or from the save-data
// notice's button), and the play goes on from there.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "StoreFile.h"
#include "backend/headless/HeadlessDriver.h"
#include "backend/host/Host.h"
#include "game/GameEntry.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/system/DataIkouPop.h"
#include "game/system/MySqlLite.h"
#include "game/system/OneSQL.h"
#include "game/system/StorageNotice.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/display/Container.h"
#include "runtime/display/Stage.h"
#include "runtime/input/PointerDispatcher.h"
#include "runtime/net/HttpClient.h"
#include "support/FakeServer.h"
#include "support/HeadlessPlay.h"
#include "support/StagePlayer.h"

namespace zemdo::test {
namespace {

namespace fs = std::filesystem;

constexpr int STAGES = 43;
constexpr const char* VOTE_PATH = "/app_api/zemdo/send_zemdo_event.php";
constexpr const char* STATS_PATH = "/app_api/zemdo/get_zemdo_event.php";
constexpr const char* WORKING = "zemdoDB.db";
constexpr const char* BACKUP = "zemdoDB_BACKUP.db";

// Forgive the odd stages, find the even ones guilty.
int verdictOf(int stage) {
    return stage % 2 ? Tables::JUDGE_YURUSU : Tables::JUDGE_BATSU;
}

// Stages unlocked (not counting cleared ones) once stages 1 to `cleared` are cleared in order:
// the tutorial opens stage 2, then 3 to 5; from then on three stages stay open ahead.
int lastUnlocked(int cleared) {
    if (cleared == 0) return 1;
    if (cleared == 1) return 2;
    return std::min(cleared + 3, STAGES);
}

// ------------------------------------------------------------------------- a game process

// One start of the game on a data folder, as a new process would make it; the destructor ends
// it as the process's end would (nothing is flushed or backed up on the way out).
class GameProcess {
public:
    GameProcess(const fs::path& dataDir, const std::string& apiHost, double lockstepMs) {
        std::string error;
        host = headlessHost(
            dataDir, error,
            {"api_host=" + apiHost, "push_host=" + apiHost, "site_host=example.invalid"},
            std::string(ZEMDO_BINARY_DIR) + "/package");
        if (!host) throw std::runtime_error("host: " + error);
        if (lockstepMs > 0) host->http().setLockstep(lockstepMs);
        MySqlLite::forgetAll();
        Device::forget();
        driver = std::make_unique<rt::headless::HeadlessDriver>(*host);
        app = startGame(host->platform());
        player = std::make_unique<StagePlayer>(*driver, *app);
    }
    ~GameProcess() {
        if (::testing::Test::HasFailure()) {
            const auto& lines = driver->traceLines();
            for (auto i = lines.size() > 60 ? lines.size() - 60 : 0; i < lines.size(); ++i)
                std::cerr << lines[i] << "\n";
        }
        player.reset();
        if (auto pop = DataIkouPop::instance()) pop->dispose();
        host->stage()->removeChildren();
        app.reset();
        MySqlLite::forgetAll();
        Device::forget();
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    void steps(int n) {
        for (int i = 0; i < n; ++i) driver->step();
    }
    // Steps until `done`, at most `limit` turns.
    template <class F>
    bool stepUntil(F&& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) driver->step();
        return done();
    }
    const StorageNotice* notice() const {
        auto engine = OneSQL::current();
        return engine && engine->notice().shown() ? &engine->notice() : nullptr;
    }
    void tapNoticeButton() {
        const auto b = notice()->button()->getBounds(nullptr);
        auto& pointer = host->pointer();
        pointer.press(b.x + b.width / 2, b.y + b.height / 2);
        driver->step();
        pointer.release(b.x + b.width / 2, b.y + b.height / 2);
        steps(2);
    }

    std::unique_ptr<rt::host::Host> host;
    std::unique_ptr<rt::headless::HeadlessDriver> driver;
    std::shared_ptr<Main> app;
    std::unique_ptr<StagePlayer> player;
};

// ------------------------------------------------------------------------- the store checks

// What the database must hold once stages 1 to `cleared` are cleared in order with verdictOf.
struct Progress {
    int cleared = 0;
    // A working server takes every vote; a broken one may take some (garbage with a success
    // status), so a stage may or may not be marked voted then.
    bool votesMarked = true;
};

// Progress, verdicts, vote marks, unlocks, tutorial and sex as the file holds them.
void expectStore(const StoreFile& store, const Progress& p, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(store.scalar("ini"), "1");
    EXPECT_EQ(store.scalar("updateUserFlg"), "1") << "a fresh install plays the new order";
    EXPECT_EQ(store.scalar("sexState"), std::to_string(Pro::SEX_MAN));
    const int tutorial = p.cleared >= 2   ? Pro::TUTORIAL_END
                         : p.cleared == 1 ? Pro::TUTORIAL_2
                                          : Pro::TUTORIAL_1;
    EXPECT_EQ(store.scalar("tutorial"), std::to_string(tutorial));
    for (int n = 1; n <= STAGES; ++n) {
        SCOPED_TRACE("stage " + std::to_string(n));
        const auto i = static_cast<std::size_t>(n);
        const int step = store.cell("stageStatArr", i);
        if (n <= p.cleared) {
            EXPECT_GE(step, Tables::STEP_CLEAR_TAIKI) << "the opened box";
            EXPECT_EQ(store.cell("judgeStatArr", i), verdictOf(n));
            if (p.votesMarked) {
                EXPECT_EQ(store.cell("tohyoStatArr", i), 1);
            } else {
                EXPECT_LE(store.cell("tohyoStatArr", i), 1);
            }
        } else {
            if (n <= lastUnlocked(p.cleared)) {
                EXPECT_TRUE(step == Tables::STEP_KAIHO_TAIKI || step == Tables::STEP_TAIKI)
                    << "unlocked, got " << step;
            } else {
                EXPECT_EQ(step, Tables::STEP_MIKAIHO) << "still locked";
            }
            EXPECT_EQ(store.cell("judgeStatArr", i), Tables::JUDGE_NONE);
            EXPECT_EQ(store.cell("tohyoStatArr", i), 0);
        }
        EXPECT_EQ(store.cell("hintKaihoArr", i), 0);
        EXPECT_EQ(store.cell("anserKaihoArr", i), 0);
    }
}

StoreFile readStore(const fs::path& file) {
    std::string error;
    auto store = StoreFile::read(file, error);
    if (!store) ADD_FAILURE() << error;
    return store ? *store : StoreFile{};
}

// The vote requests the server received. Each names a cleared stage by its common number and
// carries the sex and that stage's verdict. A working server got exactly one per cleared stage,
// in stage order. A broken one got them in stage order too (a failed vote is tried again before
// the next one goes), and every stage the store marks voted was sent.
void expectVotes(const FakeServer& server, const StoreFile& store, const Progress& p) {
    static const auto stages = shippedStages();
    std::map<std::string, int> byCommon;
    for (int n = 1; n <= p.cleared; ++n) byCommon[std::to_string(stages.at(n).common)] = n;
    std::vector<int> sent;
    std::size_t requests = 0;
    for (const auto& r : server.requests()) {
        if (r.path != VOTE_PATH) continue;
        ++requests;
        auto it = byCommon.find(r.queryField("stage").value_or("?"));
        ASSERT_NE(it, byCommon.end()) << "a vote for no cleared stage: " << r.target;
        const int n = it->second;
        EXPECT_EQ(r.queryField("sex"), std::to_string(Pro::SEX_MAN)) << n;
        EXPECT_EQ(r.queryField("yurusu"), std::to_string(verdictOf(n))) << n;
        if (sent.empty() || sent.back() != n) sent.push_back(n);
    }
    EXPECT_TRUE(std::is_sorted(sent.begin(), sent.end()));
    for (int n = 1; n <= p.cleared; ++n) {
        const bool marked = store.cell("tohyoStatArr", static_cast<std::size_t>(n)) == 1;
        if (marked || p.votesMarked) {
            EXPECT_NE(std::find(sent.begin(), sent.end(), n), sent.end()) << "no vote for " << n;
        }
    }
    if (p.votesMarked) {
        EXPECT_EQ(requests, static_cast<std::size_t>(p.cleared)) << "one each";
    }
}

// ------------------------------------------------------------------------- damage

enum class Damage {
    None,
    Truncated,    // cut to half its size
    Overwritten,  // its first page overwritten with other bytes
    Emptied,      // zero bytes
};

void damage(const fs::path& file, Damage how) {
    const auto size = fs::file_size(file);
    switch (how) {
        case Damage::None:
            return;
        case Damage::Truncated:
            fs::resize_file(file, size / 2);
            return;
        case Damage::Overwritten: {
            std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
            const std::string junk(std::min<std::uintmax_t>(size, 4096), '\x5a');
            f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
            return;
        }
        case Damage::Emptied:
            fs::resize_file(file, 0);
            return;
    }
}

// ------------------------------------------------------------------------- the cases

// After stage `after` the game is stopped and its working file damaged.
struct Damaged {
    int after = 0;
    Damage how = Damage::None;
    bool olderThanBackup = false;  // the file dated back: the start restores by itself
};

struct Case {
    const char* name;
    bool brokenServer = false;  // every request answered badly
    std::vector<Damaged> damaged{};
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class WholeGame : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        dataDir = makeFolder();
        server.reply(VOTE_PATH, {200, ""});
        server.reply(STATS_PATH, {200, "1_1_3=3&1_2_3=1&2_1_3=1&2_2_3=3"});
        if (GetParam().brokenServer) server.misbehave(FakeServer::brokenReplies());
        server.start();
        apiHost = "127.0.0.1:" + std::to_string(server.port());
    }
    void TearDown() override {
        game.reset();
        server.stop();
        std::error_code ec;
        fs::remove_all(dataDir.parent_path(), ec);
    }
    static fs::path makeFolder() {
        std::string pattern = (fs::temp_directory_path() / "zemdo-whole-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!::mkdtemp(name.data())) throw std::runtime_error("no temporary folder");
        return fs::path(name.data()) / "data";
    }

    // A new game process on the data folder. A broken server's held replies must not hold
    // the headless loop: its lockstep wait is cut short, and the game's own time-outs run.
    void startGame() {
        game.reset();
        game = std::make_unique<GameProcess>(dataDir, apiHost, GetParam().brokenServer ? 20 : 0);
    }
    Progress progress(int cleared) const { return {cleared, !GetParam().brokenServer}; }

    // On the stage select after stage n: its clear effect played and the store written.
    void settleOnSelect(int n) {
        ASSERT_TRUE(game->stepUntil(
            [&] { return game->app->pro->getStageStatFlg(n) == Tables::STEP_CLEAR; }, 2400))
            << "stage " << n << " never shows its clear effect";
        game->steps(4);
    }

    // Stopped after stage n: the working file damaged; the next start must bring back the
    // backup copy as it was, and the game goes on from it.
    void damageAndRecover(int n, const Damaged& d);

    fs::path dataDir;
    std::string apiHost;
    FakeServer server;
    std::unique_ptr<GameProcess> game;
};

void WholeGame::damageAndRecover(int n, const Damaged& d) {
    const StoreFile backedUp = readStore(dataDir / BACKUP);
    expectStore(backedUp, progress(n), "the backup copy after stage " + std::to_string(n));
    game.reset();
    damage(dataDir / WORKING, d.how);
    const auto backupTime = fs::last_write_time(dataDir / BACKUP);
    fs::last_write_time(
        dataDir / WORKING,
        backupTime + (d.olderThanBackup ? -std::chrono::seconds(60) : std::chrono::seconds(60)));
    const std::string backupBytes = readText(dataDir / BACKUP);

    startGame();
    if (!d.olderThanBackup) {
        // The save-data notice, with its button; storage is stopped under it.
        ASSERT_TRUE(game->notice()) << "no notice for a damaged working file";
        EXPECT_NE(game->notice()->messageText().find("セーブデータの読み込みに失敗しました"),
                  std::string::npos)
            << game->notice()->messageText();
        EXPECT_EQ(game->notice()->buttonText(), OneSQL::BACKUP_BUTTON);
        // The game plays on under it and writes nothing: the backup stays as it was.
        game->steps(240);
        EXPECT_EQ(game->app->getChildAt(game->app->numChildren() - 1), game->notice()->container())
            << "the notice stays on top";
        EXPECT_EQ(readText(dataDir / BACKUP), backupBytes) << "the backup was overwritten";
        game->tapNoticeButton();
        EXPECT_EQ(game->notice()->messageText(),
                  "バックアップデータからの復旧に成功しました。\nアプリを再起動してください。");
        game->tapNoticeButton();  // a button no longer shown does nothing
        EXPECT_EQ(readStore(dataDir / WORKING).rows, backedUp.rows)
            << "the restore put the backup copy in place";
        startGame();
    }
    ASSERT_FALSE(game->notice()) << game->notice()->messageText();
    // Every value of the backup copy is found again.
    const StoreFile restored = readStore(dataDir / WORKING);
    for (const auto& [key, row] : backedUp.rows) {
        auto it = restored.rows.find(key);
        ASSERT_NE(it, restored.rows.end()) << key << " was lost";
        EXPECT_EQ(it->second.value, row.value) << key;
    }
    ASSERT_EQ(game->player->startFromTitle(Pro::SEX_MAN), "");
    for (int s = 1; s <= n; ++s) {
        EXPECT_EQ(game->app->pro->getJudgeStatFlg(s), verdictOf(s)) << s;
        EXPECT_GE(game->app->pro->getStageStatFlg(s), Tables::STEP_CLEAR_TAIKI) << s;
    }
}

TEST_P(WholeGame, FreshInstallThroughAllStagesThenARestartFindsEverything) {
    const Case& c = GetParam();
    startGame();
    ASSERT_EQ(game->player->startFromTitle(Pro::SEX_MAN), "");
    for (int n = 1; n <= STAGES; ++n) {
        if (n > 1) {
            ASSERT_EQ(game->player->startFromSelect(n), "");
        }
        ASSERT_EQ(game->player->playStage({n, verdictOf(n)}), "");
        settleOnSelect(n);
        if (HasFatalFailure()) return;
        const StoreFile now = readStore(dataDir / WORKING);
        expectStore(now, progress(n), "the working file after stage " + std::to_string(n));
        expectVotes(server, now, progress(n));
        if (HasFailure()) return;  // one stage's report is enough
        for (const Damaged& d : c.damaged) {
            if (d.after != n) continue;
            damageAndRecover(n, d);
            if (HasFailure()) return;
        }
    }

    // A new process on the same folder finds every stage as it was left.
    startGame();
    ASSERT_FALSE(game->notice());
    ASSERT_EQ(game->player->startFromTitle(Pro::SEX_MAN), "");
    game->steps(24);
    const StoreFile last = readStore(dataDir / WORKING);
    expectStore(last, progress(STAGES), "after the restart");
    for (int n = 1; n <= STAGES; ++n) {
        EXPECT_EQ(game->app->pro->getStageStatFlg(n), Tables::STEP_CLEAR) << n;
        EXPECT_EQ(game->app->pro->getJudgeStatFlg(n), verdictOf(n)) << n;
    }
    EXPECT_EQ(game->app->pro->getTutorialFlg(), Pro::TUTORIAL_END);
    EXPECT_EQ(game->app->pro->getSexState(), Pro::SEX_MAN);
    expectVotes(server, last, progress(STAGES));
    EXPECT_EQ(readStore(dataDir / BACKUP).rows.count("stageStatArr"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WholeGame,
    ::testing::Values(
        Case{"AWorkingServer"}, Case{"ABrokenServer", true},
        // cut short and overwritten: the notice's button restores; emptied and
        // dated back: the start restores by itself
        Case{"ADamagedWorkingFile",
             false,
             {{5, Damage::Truncated}, {20, Damage::Overwritten}, {33, Damage::Emptied, true}}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace zemdo::test
