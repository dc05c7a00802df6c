// Seeded starts: a store seed (key = value lines) or a database fixture taken before start-up,
// and the developer switch from the settings; bad seeds are refused with file and line.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include "GameRun.h"
#include "RowName.h"
#include "game/GameEntry.h"
#include "game/Main.h"
#include "game/common/Pro.h"
#include "game/system/MySqlLite.h"
#include "game/system/OneSQL.h"
#include "game/system/SqlConnection.h"
#include "game/system/StoreSeed.h"

namespace zemdo::test {
namespace {

namespace fsys = std::filesystem;

// Prepared play data is checked at three levels: the seed text alone, the settings before
// start-up, and the values a started game reads back. StoreSeed::parse gives either a seed, which
// applyTo writes into a map, or one fault string. The start tests hand the settings to a GameRun,
// ask checkSeeds where they expect a verdict, and then call start, after which the play data, the
// stored file and the traces can be read. Two of them need an earlier run to produce the database
// file, and that run must have ended before the next one begins.
const fsys::path kSeeds = fsys::path(ZEMDO_SOURCE_DIR) / "tests/game/core/seeds";

struct BadSeedCase {
    const char* name;
    const char* text;
    const char* message;  // the whole fault
};

class BadSeed : public ::testing::TestWithParam<BadSeedCase> {};

// The whole string is compared, so a changed wording, quote or line number in the parser fails
// here.
TEST_P(BadSeed, IsRefusedWithFileAndLine) {
    const auto& c = GetParam();
    auto r = StoreSeed::parse(c.text, "s.seed");
    ASSERT_TRUE(std::holds_alternative<std::string>(r));
    EXPECT_EQ(std::get<std::string>(r), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, BadSeed,
    ::testing::Values(
        BadSeedCase{"UnknownKey", "ini = 1\n# note\nlastStage = 12\n",
                    "s.seed:3: unknown key \"lastStage\""},
        BadSeedCase{"NoEquals", "ini 1\n", "s.seed:1: expected key = value"},
        BadSeedCase{"NoValue", "ini =\n", "s.seed:1: \"ini\" has no value"},
        BadSeedCase{"NotAWholeNumber", "tutorial = 2.5\n",
                    "s.seed:1: \"2.5\" is not a whole number"},
        BadSeedCase{"WholeNumberTooLarge", "tutorial = 99999999999\n",
                    "s.seed:1: \"99999999999\" is not a whole number"},
        BadSeedCase{"NotANumber", "bgmVol = loud\n", "s.seed:1: \"loud\" is not a number"},
        BadSeedCase{"UnquotedText", "savekey = abc\n",
                    "s.seed:1: text values are written in double quotes, got abc"},
        BadSeedCase{"ArrayWithoutBrackets", "stageStatArr = 1, 2\n",
                    "s.seed:1: array values are written [a, b, ...], got 1, 2"},
        BadSeedCase{"ArrayCellNotANumber", "stageStatArr = [1, x]\n",
                    "s.seed:1: \"x\" is not a whole number"},
        BadSeedCase{"CellOutsideTheStages", "stageStatArr[44] = 2\n",
                    "s.seed:1: cell 44 of \"stageStatArr\" is outside 0 to 43"},
        BadSeedCase{"CellOfAScalar", "tutorial[1] = 2\n",
                    "s.seed:1: \"tutorial\" is not an array key"},
        BadSeedCase{"GivenTwice", "ini = 1\nini = 0\n", "s.seed:2: \"ini\" is given twice"}),
    RowName{});

TEST(StoreSeed, ValuesOfEveryKindLandInTheMap) {
    // The text mixes both line endings, and its escapes are doubled for C++: the parser sees "a
    // \"b\" \\" between the equals sign and the line end.
    auto r = StoreSeed::parse(
        "lastStageNo = -3\r\nbgmVol = 0.5\nsavekey = \"a \\\"b\\\" \\\\\"\n"
        "hintKaihoArr = []\nstageStatArr[2] = 4\nstageStatArr[0] = 1\n",
        "s.seed");
    // The streamed get runs just when the assertion fails, which is when r holds the fault string;
    // on a good parse it would throw.
    ASSERT_TRUE(std::holds_alternative<StoreSeed>(r)) << std::get<std::string>(r);
    rt::Map data;
    // The map already has an empty array, so the two cell lines must extend an existing value.
    // Cell 2 comes first and makes the length 3, cell 0 is filled afterwards, and cell 1 is never
    // named in the seed.
    data.set("stageStatArr", rt::Value(rt::Array{}));
    std::get<StoreSeed>(r).applyTo(data);
    EXPECT_EQ(data.get("lastStageNo").toInt(), -3);
    EXPECT_EQ(data.get("bgmVol").toNumber(), 0.5);
    EXPECT_EQ(data.get("savekey").toString(), "a \"b\" \\");
    EXPECT_EQ(data.get("hintKaihoArr").asArray().length(), 0u);
    const rt::Array& stages = data.get("stageStatArr").asArray();
    ASSERT_EQ(stages.length(), 3u);
    EXPECT_FALSE(stages.isHole(1)) << "the cells before a set cell read as 0";
    EXPECT_EQ(stages.get(0).toInt(), 1);
    EXPECT_EQ(stages.get(1).toInt(), 0);
    EXPECT_EQ(stages.get(2).toInt(), 4);
}

TEST(SeededStart, StoreSeedAndTestModeReachThePlayData) {
    GameRun run(*rt::DeviceProfile::named("desktop"),
                {"api_host=127.0.0.1:9", "push_host=127.0.0.1:9",
                 "seed_store=" + (kSeeds / "stage12.seed").string(), "test_mode=2"});
    // An empty string means that no fault was found.
    EXPECT_EQ(checkSeeds(run.settings), "");
    Main& app = run.start();
    run.ticks(30);  // the title screen has the tables parsed, which fills the play data
    EXPECT_EQ(app.TEST_MODE, 2);
    EXPECT_EQ(app.pro->getTutorialFlg(), 2);
    EXPECT_EQ(app.pro->getLastStageNo(), 12);
    for (int n : {1, 2, 3}) EXPECT_EQ(app.pro->getStageStatFlg(n), 4) << n;
    EXPECT_EQ(app.pro->getStageStatFlg(12), 2);
    EXPECT_EQ(app.pro->getStageStatFlg(4), 0);
    EXPECT_EQ(app.pro->getJudgeStatFlg(3), 3);
    // This reads the working file, not the map in memory, so it shows that the seed was also
    // written out.
    EXPECT_EQ(GameRun::storedValue(run.working(), "lastStageNo"), "12") << "flushed at start-up";
    // The trace carries the file name without its folder, which keeps it the same on each machine.
    EXPECT_EQ(run.tracesWith("startup seed_store stage12.seed").size(), 1u);
    EXPECT_TRUE(run.logsWith("<ERROR>").empty());
}

TEST(SeededStart, DatabaseFixtureIsTheStoreOfTheNextStart) {
    TempFolder fixtures;
    // The fixture has its own folder, apart from the data of either run.
    const fsys::path fixture = fixtures.path / "twelve.db";
    {
        // The block ends the first run before the second starts: while one application object is
        // registered, another one builds nothing.
        GameRun first;
        Main& app = first.start();
        app.so->data.set("lastStageNo", rt::Value(12));
        // The flush has to come before the copy, or the file would lack the 12 that the second
        // start looks for.
        app.so->flush();
        fsys::copy_file(first.working(), fixture);
    }
    GameRun run(*rt::DeviceProfile::named("desktop"),
                {"api_host=127.0.0.1:9", "push_host=127.0.0.1:9", "seed_db=" + fixture.string()});
    EXPECT_EQ(checkSeeds(run.settings), "");
    Main& app = run.start();
    EXPECT_EQ(app.so->data.get("lastStageNo").toInt(), 12);
    EXPECT_TRUE(fsys::exists(run.backup()));
    EXPECT_EQ(run.tracesWith("startup seed_db twelve.db").size(), 1u);
}

// The journal a run killed in the middle of a write leaves beside its file, whole: its header
// is synced and the first pages of the transaction are in the file.
std::string journalOfAKilledWrite(const fsys::path& store, const fsys::path& scratch) {
    // The write happens on a scratch copy, so the store of the run that is still open is left
    // alone.
    fsys::copy_file(store, scratch, fsys::copy_options::overwrite_existing);
    SqlConnection c;
    // open and exec return something that tests true on a fault, so EXPECT_FALSE stands for
    // success.
    EXPECT_FALSE(c.open(scratch, SqlConnection::Mode::ReadWriteCreate));
    // A cache of one page spills the transaction's pages into the file before its commit.
    EXPECT_FALSE(
        c.exec("UPDATE etc_data_zemdo SET value = '3' WHERE key = 'lastStageNo';"
               "PRAGMA cache_size = 1; BEGIN; UPDATE etc_data_zemdo SET value = 'x';"
               "CREATE TABLE filler (x TEXT);"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
               "WHERE i < 200) INSERT INTO filler SELECT zeroblob(2000) FROM n;"));
    // The journal is read while the transaction is still open, since SQLite by default deletes it
    // at commit or rollback.
    std::ifstream in(scratch.string() + "-journal", std::ios::binary);
    std::string journal{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_GT(journal.size(), 4096u);
    EXPECT_FALSE(c.exec("ROLLBACK"));
    return journal;
}

TEST(SeededStart, AJournalThatAKilledRunLeftIsNotPlayedOntoTheSeed) {
    TempFolder fixtures;
    const fsys::path fixture = fixtures.path / "twelve.db";
    // Both runs use this folder, so the second finds the store and the journal left by the first.
    TempFolder data;
    std::string journal;
    {
        GameRun first(*rt::DeviceProfile::named("desktop"), {}, RunFolders{true, data.path});
        Main& app = first.start();
        app.so->data.set("lastStageNo", rt::Value(12));
        app.so->flush();
        fsys::copy_file(first.working(), fixture);
        journal = journalOfAKilledWrite(first.working(), fixtures.path / "scratch.db");
    }
    // SQLite pairs a journal with its database by name, and would roll it back into the file on
    // opening. It is written after the first run has closed its store, and the temporary stream
    // closes at the end of the statement, so the bytes are in place before the next start.
    std::ofstream(data.path / "zemdoDB.db-journal", std::ios::binary) << journal;
    GameRun run(*rt::DeviceProfile::named("desktop"),
                {"api_host=127.0.0.1:9", "push_host=127.0.0.1:9", "seed_db=" + fixture.string()},
                RunFolders{true, data.path});
    Main& app = run.start();
    // 12 comes from the fixture; the journal's old pages would have brought back 3.
    EXPECT_EQ(app.so->data.get("lastStageNo").toInt(), 12);
    EXPECT_EQ(OneSQL::current()->autoRekabari, 0) << "the seed opened as it was";
    EXPECT_FALSE(OneSQL::current()->stopped());
}

TEST(SeededStart, BadSeedsAreRefusedBeforeStartUp) {
    TempFolder dir;
    const fsys::path notDb = dir.path / "text.db";
    std::ofstream(notDb) << "key = value\n";
    struct Row {
        std::string setting;
        std::string fault;
    };
    // A fault inside a store seed names the setting, the path and the line; the other three rows
    // have no line to name.
    const std::string unknown = (kSeeds / "unknown_key.seed").string();
    for (const Row& r : {
             Row{"seed_store=" + unknown,
                 "seed_store: " + unknown + ":2: unknown key \"lastStage\""},
             Row{"seed_store=" + (dir.path / "none.seed").string(),
                 "seed_store: cannot read the store seed " + (dir.path / "none.seed").string()},
             Row{"seed_db=" + notDb.string(),
                 "seed_db: " + notDb.string() + " is not a database file"},
             Row{"seed_db=" + (dir.path / "none.db").string(),
                 "seed_db: cannot read " + (dir.path / "none.db").string()},
         }) {
        rt::Settings::Inputs in;
        in.overrides = {r.setting};
        // The lookup finds nothing, so variables set on the machine cannot change the result.
        in.environment = [](const std::string&) { return std::optional<std::string>(); };
        std::string error;
        auto settings = rt::Settings::load(in, error);
        // Loading accepts the setting whatever the file holds; the fault comes from checkSeeds,
        // without any game being started.
        ASSERT_TRUE(settings) << error;
        EXPECT_EQ(checkSeeds(*settings), r.fault);
    }
}

}  // namespace
}  // namespace zemdo::test
