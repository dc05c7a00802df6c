// Stage table and scenario: line ends, the two stage orders, cells read, block lookup, and
// files that are missing, late or short.
//
// Sections: line ends · stage orders on the shipped table · getters · blocks · faults · install
// check

#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>

#include <fstream>
#include <sstream>

#include "PlayWorld.h"
#include "runtime/core/Log.h"

namespace zemdo {
namespace {

using test::PlayWorld;
namespace fs = std::filesystem;

// Binary mode hands over the bytes as they lie on disk, which matters here because the line ends
// are what some tests are about. A file that cannot be opened gives an empty text.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so it is flushed and closed by the end of this statement and the
    // game can read the file as soon as the function returns. An existing file is replaced.
    std::ofstream(p, std::ios::binary) << text;
}

// Expects line feeds alone: "a\nb" with "\r\n" gives "a\r\nb", but a text that already has "\r\n"
// would come out with "\r\r\n".
std::string withLineEnds(const std::string& lf, const std::string& eol) {
    std::string out;
    for (char c : lf) out += c == '\n' ? eol : std::string(1, c);
    return out;
}

// A package folder of its own for one test, with the two text files given.
fs::path package(const std::string& name, const std::string& stage, const std::string& scenario) {
    // The process id keeps test programs that run side by side apart, and the name does the same
    // for tests within one program. A folder left from before is reused and its two files are
    // overwritten.
    fs::path dir =
        fs::temp_directory_path() / ("zemdo_tables_" + std::to_string(::getpid()) + "_" + name);
    writeFile(dir / "textfile" / "stageData.txt", stage);
    writeFile(dir / "textfile" / "scenarioData.txt", scenario);
    return dir;
}

std::string fixtureStage() {
    return readFile(PlayWorld::fixtures() / "textfile" / "stageData.txt");
}
std::string fixtureScenario() {
    return readFile(PlayWorld::fixtures() / "textfile" / "scenarioData.txt");
}

// Everything the getters answer for the three fixture stages and the opening.
std::string dump(Tables& t) {
    std::string out;
    for (int n = 1; n <= 3; ++n) {
        // The two music numbers stand next to each other without a bar, so "33" means music 3 for
        // argument 1 and music 3 for argument 2.
        out += std::to_string(t.getCommonNo(n)) + "|" + t.getStageName(n) + "|" + t.getStageTag(n) +
               "|" + std::to_string(t.getStageTalk1Num(n)) + "|" +
               std::to_string(t.getStageEndBgmNo(n, 1)) + std::to_string(t.getStageEndBgmNo(n, 2)) +
               "|" + t.getStageItemName(n, 1) + "|" + t.getStageItemName(n, 2) + "|" +
               t.getStageZemdoName(n) + "\n";
        for (const char* tag : {"scenario_1", "talk_1_1", "scenario_2", "scenario_3_2"})
            for (const Tables::Line& l : t.getScenarioArr(n, tag))
                out += l[0] + "/" + l[1] + "/" + l[2] + "\n";
    }
    // The opening belongs to no stage and is asked for with -1 in place of a stage number.
    for (const Tables::Line& l : t.getScenarioArr(-1, "scenario_1")) out += l[2] + "\n";
    return out;
}

// Captures the log lines of a test.
class LogCapture {
public:
    // The sink is shared by the whole process and holds this object's address, so the object must
    // stay where it was built. Tests declare it before their PlayWorld: start-up lines are caught,
    // and the world is gone before the sink is.
    LogCapture() {
        rt::setLogSink([this](rt::LogLevel, std::string_view t) { lines.emplace_back(t); });
    }
    ~LogCapture() { rt::setLogSink({}); }
    bool has(std::string_view part) const {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// ------------------------------------------------------------------ line ends

struct EolCase {
    const char* name;
    const char* eol;
    const char* tail;  // appended after the last line
};

void PrintTo(const EolCase& c, std::ostream* os) {
    *os << c.name;
}

class LineEnds : public ::testing::TestWithParam<EolCase> {};

TEST_P(LineEnds, ParseAsTheLfFileDoes) {
    std::string expected;
    {
        PlayWorld lf(package("lf", fixtureStage(), fixtureScenario()));
        expected = dump(lf.loadTables());
    }
    // Equal dumps prove nothing if both runs read nothing, so the reference is first checked for a
    // known row: common number 3, the stage's name, its tag, one talk, music 3 for both verdicts,
    // two items and the last name.
    ASSERT_NE(expected.find("3|チャーリーの手紙|CHARLIE|1|33|手紙|指輪|二通の手紙"),
              std::string::npos)
        << expected;
    const EolCase& c = GetParam();
    PlayWorld w(package(c.name, withLineEnds(fixtureStage(), c.eol) + c.tail,
                        withLineEnds(fixtureScenario(), c.eol) + c.tail));
    EXPECT_EQ(dump(w.loadTables()), expected);
}

// The tails add blank lines, one of them holding a single space, and these must not change what is
// read. The "cr" case has no line feed at all, so a reader that splits at line feeds alone would
// see one long row.
INSTANTIATE_TEST_SUITE_P(Tables, LineEnds,
                         ::testing::Values(EolCase{"crlf", "\r\n", ""}, EolCase{"cr", "\r", ""},
                                           EolCase{"lf_blank_tail", "\n", "\n\n \n"},
                                           EolCase{"crlf_blank_tail", "\r\n", "\r\n\r\n"}),
                         [](const auto& row) { return std::string(row.param.name); });

// ------------------------------------------------------------------ stage orders (shipped)

struct OrderCase {
    const char* name;
    bool newOrder;
    int commonOfStage1;
    const char* tagOfStage1;
    int lyricNo;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class StageOrders : public ::testing::TestWithParam<OrderCase> {};

TEST_P(StageOrders, KeyTheTableByTheInstallsOrder) {
    const OrderCase& c = GetParam();
    PlayWorld w;
    if (!c.newOrder) w.store.set("ini", 1);  // a store of an earlier version: no order key
    // Built after the store is filled, because it is the store's content that decides the stage
    // order.
    w.makePro();
    ASSERT_EQ(w.pro->isUpdateUser(), c.newOrder);
    Tables& t = w.loadTables();
    EXPECT_EQ(t.getCommonNo(1), c.commonOfStage1);
    EXPECT_EQ(t.getStageTag(1), c.tagOfStage1);
    EXPECT_EQ(t.getStageTag(c.lyricNo), "LYRIC");
    EXPECT_EQ(t.getStageEndBgmNo(c.lyricNo, Tables::JUDGE_YURUSU), 2);
    EXPECT_EQ(t.getStageEndBgmNo(c.lyricNo, Tables::JUDGE_BATSU), 3);
    for (int n = 1; n <= 43; ++n) {
        EXPECT_EQ(t.getSaveKanriNo(n), n);
        EXPECT_FALSE(t.getStageTag(n).empty()) << n;
        EXPECT_FALSE(t.getScenarioArr(n, "scenario_2").empty()) << n;
    }
}

// The same row of the table can have two numbers: LYRIC is stage 16 in the new order and 9 in the
// old, and stage 1 is either WARIKAN with common number 3 or SNOW with 1.
INSTANTIATE_TEST_SUITE_P(Tables, StageOrders,
                         ::testing::Values(OrderCase{"new_order", true, 3, "WARIKAN", 16},
                                           OrderCase{"old_order", false, 1, "SNOW", 9}),
                         [](const auto& row) { return std::string(row.param.name); });

// ------------------------------------------------------------------ getters

TEST(Tables, ItemNamesOutsideOneToThreeAnswerTheErrorText) {
    PlayWorld w(PlayWorld::fixtures());
    Tables& t = w.loadTables();
    // New order: stage 1 is CHARLIE with two items.
    EXPECT_EQ(t.getStageItemName(1, 2), "指輪");
    // Item 3 is within the range, so a stage with two items answers "none" and not the error text.
    // Below, 0 and 4 are the nearest numbers outside the range.
    EXPECT_EQ(t.getStageItemName(1, 3), "none");
    EXPECT_EQ(t.getStageItemName(1, 0), "エラー：名前がありません");
    EXPECT_EQ(t.getStageItemName(1, 4), "エラー：名前がありません");
}

// ------------------------------------------------------------------ blocks

TEST(Tables, OpeningLinesStopBeforeTheEndRow) {
    PlayWorld w(PlayWorld::fixtures());
    Tables& t = w.loadTables();
    std::vector<Tables::Line> op = t.getScenarioArr(-1, "scenario_1");
    std::vector<Tables::Line> want = {{"scenario_1", "司会", "オープニングです。"},
                                      {"line", "司会", "ようこそ。"},
                                      {"opEvent,se_TV_ON", "司会", "まずはこちら！"}};
    EXPECT_EQ(op, want);
}

TEST(Tables, ABlockIsReadInItsOwnColumnsAndStopsAtItsEnd) {
    PlayWorld w(PlayWorld::fixtures());
    Tables& t = w.loadTables();
    // BRAVO is stage 3 in the new order; its talk_1_1 sits beside other stages' rows.
    std::vector<Tables::Line> want = {{"talk_1_1", "ブラボー", "これを渡します。"},
                                      {"item1", "ブラボー", "-"}};
    EXPECT_EQ(t.getScenarioArr(3, "talk_1_1"), want);
    // The count leaves out the "end" row, so a talk with one line answers 1.
    EXPECT_EQ(t.getScenarioArr(3, "talk_1_2").size(), 1u);
}

TEST(Tables, ShippedOpeningStartsWithItsTagAndHoldsNoEnd) {
    PlayWorld w;
    std::vector<Tables::Line> op = w.loadTables().getScenarioArr(-1, "scenario_1");
    ASSERT_GT(op.size(), 1u);
    EXPECT_EQ(op.front()[0], "scenario_1");
    for (const Tables::Line& l : op) EXPECT_NE(l[0], "end");
}

// ------------------------------------------------------------------ faults

TEST(Tables, AMissingBlockTagIsReportedAndGivesAnEmptyBlock) {
    LogCapture log;
    PlayWorld w(PlayWorld::fixtures());
    Tables& t = w.loadTables();
    EXPECT_TRUE(t.getScenarioArr(1, "talk_1_9").empty());
    EXPECT_TRUE(log.has("talk_1_9"));
}

TEST(Tables, AMissingStageTagIsReportedAndGivesAnEmptyBlock) {
    LogCapture log;
    // The head row names no CHARLIE: its lookup must not fall back to column 0.
    std::string scenario = fixtureScenario();
    // The replacement is as long as the name and touches its first occurrence alone, so the other
    // cells of the file stay as they were.
    scenario.replace(scenario.find("CHARLIE"), 7, "DELTA__");
    PlayWorld w(package("no_charlie", fixtureStage(), scenario));
    Tables& t = w.loadTables();
    EXPECT_TRUE(t.getScenarioArr(1, "scenario_1").empty());
    EXPECT_TRUE(log.has("CHARLIE"));
    EXPECT_FALSE(t.getScenarioArr(2, "scenario_1").empty());
}

TEST(Tables, AKeyAtOrBeyondTheRowCountIsRefused) {
    LogCapture log;
    // A blank line after BRAVO's row ends the table: header and two rows, so BRAVO's new-order
    // key 3 has no slot.
    std::string stage = fixtureStage();
    std::size_t bravoEnd = stage.find('\n', stage.find("BRAVO"));
    stage.insert(bravoEnd + 1, "\n");
    PlayWorld w(package("short_table", stage, fixtureScenario()));
    Tables& t = w.loadTables();
    // With the header in slot 0 the three rows give slots 0 to 2. ALPHA's key 2 fits; BRAVO's key
    // 3 is equal to the count and is the first that does not.
    EXPECT_EQ(t.getStageTag(2), "ALPHA");
    EXPECT_EQ(t.getStageTag(3), "");
    EXPECT_EQ(t.getCommonNo(3), 0);
    EXPECT_TRUE(log.has("loadStageData()"));
}

TEST(Tables, AFileThatFailedToLoadIsReportedNotParsedAsEmpty) {
    LogCapture log;
    fs::path dir = fs::temp_directory_path() /
                   ("zemdo_tables_" + std::to_string(::getpid()) + "_no_stage_file");
    // A folder of the same name may be left from before; clearing it makes sure that
    // scenarioData.txt is the one text file in it.
    fs::remove_all(dir);
    writeFile(dir / "textfile" / "scenarioData.txt", fixtureScenario());
    PlayWorld w(dir);
    Tables& t = w.loadTables();
    EXPECT_TRUE(w.text->isFailed("stageData.txt"));
    EXPECT_FALSE(t.isStageDataLoaded());
    EXPECT_TRUE(log.has("stageData.txt"));
    // The per-stage arrays were never filled: nothing claims a stage table was read.
    EXPECT_EQ(w.pro->getStageStatFlg(1), Tables::STEP_MIKAIHO);
    EXPECT_FALSE(w.store.contains("iniStage"));
}

TEST(Tables, AParseAskedBeforeTheFileArrivedHappensOnceItHas) {
    PlayWorld w(PlayWorld::fixtures());
    w.makePro();
    // A text manager of its own, apart from the world's, lets the test ask for the parse while the
    // files are still on their way.
    TextManager text;
    text.addFile("stageData.txt");
    text.addFile("scenarioData.txt");
    Tables t(text, *w.pro);
    t.loadStageData();
    EXPECT_FALSE(t.isStageDataLoaded());
    ASSERT_TRUE(w.waitFor([&] { return text.isAllLoaded(); }));
    // The getter is asked with no second loadStageData(), so the request made before the files
    // came must be enough.
    EXPECT_EQ(t.getStageTag(1), "CHARLIE");
    EXPECT_TRUE(t.isStageDataLoaded());
    EXPECT_EQ(w.pro->getStageStatFlg(1), Tables::STEP_TAIKI);
}

// ------------------------------------------------------------------ install check

// The cell at (line, column) of a tab text, both from 0; a line past the end is added.
std::string withCell(const std::string& text, std::size_t line, std::size_t column,
                     const std::string& value) {
    std::vector<std::string> rows;
    std::stringstream in(text);
    for (std::string l; std::getline(in, l);) rows.push_back(l);
    std::vector<std::string> cells;
    std::stringstream row(rows.at(line));
    // A tab at the very end of a row adds no cell: "a\tb\t" gives two cells, so an empty last cell
    // is lost in the rebuilt row.
    for (std::string c; std::getline(row, c, '\t');) cells.push_back(c);
    cells.at(column) = value;
    std::string joined;
    for (std::size_t c = 0; c < cells.size(); ++c) joined += (c ? "\t" : "") + cells[c];
    rows[line] = joined;
    std::string out;
    for (const auto& r : rows) out += r + "\n";
    return out;
}

std::string withoutLastLine(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    // Cuts behind the last line feed that is left: "a\nb\n" becomes "a\nb" and then "a\n". With a
    // single line rfind() gives npos, and npos + 1 is 0, so nothing remains.
    return t.substr(0, t.rfind('\n') + 1);
}

struct TextCheckCase {
    const char* name;
    // The cases change single cells of the fixture. Counted from 0, its columns include the
    // old-order number in 0, the new-order number in 1, the tag in 3, the talk count in 4 and a
    // music number in 7.
    std::string stage;
    // In the fixture's head row CHARLIE's columns start at 8, and the opening, which the answers
    // call "OP", lies to the right of them. That is why emptying cell 10 of a row cuts off the
    // opening's block as well.
    std::string scenario;
    const char* fault;  // the whole answer; "" for none
};

void PrintTo(const TextCheckCase& c, std::ostream* os) {
    *os << c.name;
}

class TextCheck : public ::testing::TestWithParam<TextCheckCase> {};

TEST_P(TextCheck, NamesTheFirstFaultTheGameWouldReadIn) {
    const TextCheckCase& c = GetParam();
    // Plays the part of the game's stage list. The fixture has these three tags, which is also the
    // stage count passed below.
    const auto known = [](const std::string& tag) {
        return tag == "ALPHA" || tag == "BRAVO" || tag == "CHARLIE";
    };
    EXPECT_EQ(Tables::checkTexts(c.stage, c.scenario, 3, known), c.fault);
}

// Lines below count from 1, as the answers do; withCell counts from 0.
INSTANTIATE_TEST_SUITE_P(
    Tables, TextCheck,
    ::testing::Values(
        TextCheckCase{"Intact", fixtureStage(), fixtureScenario(), ""},
        TextCheckCase{"CrLfLineEnds", withLineEnds(fixtureStage(), "\r\n"),
                      withLineEnds(fixtureScenario(), "\r\n"), ""},
        TextCheckCase{"StageRowLost", withoutLastLine(fixtureStage()), fixtureScenario(),
                      "stageData.txt: 2 stage rows before the first blank line or the end, the "
                      "game has 3"},
        TextCheckCase{"EmptyCellCutsAStageRow", withCell(fixtureStage(), 1, 9, ""),
                      fixtureScenario(),
                      "stageData.txt: line 2: 9 cells where the game reads 12 (a row ends at its "
                      "first empty cell)"},
        TextCheckCase{"NewOrderTwice", withCell(fixtureStage(), 2, 1, "2"), fixtureScenario(),
                      "stageData.txt: line 3: new-order number 2 is also on line 2"},
        TextCheckCase{"OldOrderPastTheStages", withCell(fixtureStage(), 3, 0, "4"),
                      fixtureScenario(),
                      "stageData.txt: line 4: old-order number \"4\" is not 1 to 3"},
        TextCheckCase{"OrderNotANumber", withCell(fixtureStage(), 1, 1, "2x"), fixtureScenario(),
                      "stageData.txt: line 2: new-order number \"2x\" is not 1 to 3"},
        TextCheckCase{"UnknownTag", withCell(fixtureStage(), 2, 3, "BRAV0"), fixtureScenario(),
                      "stageData.txt: line 3: no stage has the tag \"BRAV0\""},
        TextCheckCase{"NoTalks", withCell(fixtureStage(), 1, 4, "0"), fixtureScenario(),
                      "stageData.txt: line 2: talk count \"0\" is not 1 to 3"},
        TextCheckCase{"MusicPastThree", withCell(fixtureStage(), 3, 7, "4"), fixtureScenario(),
                      "stageData.txt: line 4: music number \"4\" is not 1 to 3"},
        TextCheckCase{"TalkWithoutItsBlock", withCell(fixtureStage(), 3, 4, "2"), fixtureScenario(),
                      "scenarioData.txt: stage \"CHARLIE\" block \"talk_1_2\" is missing"},
        TextCheckCase{"StageWithoutColumns", fixtureStage(),
                      withCell(fixtureScenario(), 0, 8, "CHARLY"),
                      "scenarioData.txt: line 1: no columns of stage \"CHARLIE\""},
        // ALPHA's scenario_1 ends on line 5; without it the block runs into talk_1_1.
        TextCheckCase{"EndLost", fixtureStage(), withCell(fixtureScenario(), 4, 1, "line"),
                      "scenarioData.txt: line 6: stage \"ALPHA\" block \"talk_1_1\" lies inside "
                      "block \"scenario_1\" (an \"end\" row is missing)"},
        TextCheckCase{"LastEndLost", fixtureStage(), withoutLastLine(fixtureScenario()),
                      "scenarioData.txt: stage \"BRAVO\" block \"scenario_3_2\" has no \"end\" "
                      "row"},
        // An empty cell in CHARLIE's columns cuts the row before the opening's columns.
        TextCheckCase{"EmptyCellCutsAScenarioRow", fixtureStage(),
                      withCell(fixtureScenario(), 2, 10, ""),
                      "scenarioData.txt: line 3: stage \"OP\" block \"scenario_1\" reads past the "
                      "row's end (a row ends at its first empty cell)"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace zemdo
