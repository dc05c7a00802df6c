/*
 * Checks the play-script parser by itself, with no host or driver running. Each test hands
 * PlayScript::parse a whole script as one string together with a script name, and gets back a
 * variant that holds either a PlayScript, with its commands and settings, or a ScriptError. Two
 * tests read the accepted side and a table of bad scripts reads the error side. Line numbers count
 * from 1 over the whole text, comments and blank lines included. The script name serves twice: it
 * opens the error messages, and its directory is where relative setting paths start.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "backend/headless/PlayScript.h"

namespace {

using rt::headless::Op;
using rt::headless::PlayScript;
using rt::headless::ScriptError;

TEST(PlayScript, ParsesEveryCommand) {
    // The text mixes the forms a line may take: a \r\n ending, a trailing comment, a blank line. A
    // \r that was not dropped would end up in the tap's path.
    const std::string text =
        "# a comment\n"
        "tap _titleMC/_startBtn\r\n"
        "press 10,20.5\n"
        "move 11,21\n"
        "release 12,22   # trailing comment\n"
        "drag a/b 100,200 4\n"
        "leave\n"
        "\n"
        "wait 12\n"
        "wait-until visible _popMC 48\n"
        "wait-until trace \"scene \\\"Title\\\" ready\"\n"
        "suspend\nresume\nsnapshot title-1\nexit 3\nclick 5,6\n";
    auto r = PlayScript::parse(text, "s.play");
    // This has to come before std::get, which throws on the wrong alternative. The message is
    // evaluated only on failure, when the variant does hold the error.
    ASSERT_TRUE(std::holds_alternative<PlayScript>(r)) << std::get<ScriptError>(r).describe();
    const auto& c = std::get<PlayScript>(r).commands;
    // Sixteen lines, less the comment and the blank one, give 14 commands.
    ASSERT_EQ(c.size(), 14u);
    EXPECT_EQ(c[0].op, Op::Tap);
    EXPECT_EQ(c[0].target.path, "_titleMC/_startBtn");
    EXPECT_EQ(c[0].line, 2);
    EXPECT_TRUE(c[1].target.isPoint);
    EXPECT_DOUBLE_EQ(c[1].target.y, 20.5);
    EXPECT_EQ(c[4].op, Op::Drag);
    EXPECT_EQ(c[4].count, 4);
    EXPECT_TRUE(c[4].target2.isPoint);
    // The meaning of count depends on the command: steps for a drag, ticks for a wait, the bound
    // for a wait-until, the code for an exit.
    EXPECT_EQ(c[6].count, 12);
    EXPECT_EQ(c[7].op, Op::WaitVisible);
    EXPECT_EQ(c[7].count, 48);
    EXPECT_EQ(c[8].op, Op::WaitTrace);
    EXPECT_EQ(c[8].text, "scene \"Title\" ready");
    // The script gives this wait no bound, so the default of 1000 applies.
    EXPECT_EQ(c[8].count, 1000);
    EXPECT_EQ(c[11].text, "title-1");
    EXPECT_EQ(c[12].op, Op::Exit);
    EXPECT_EQ(c[12].count, 3);
    EXPECT_EQ(c[12].line, 15);
    EXPECT_EQ(c[13].op, Op::Click);
    EXPECT_DOUBLE_EQ(c[13].target.x, 5);
}

TEST(PlayScript, HeadSettingsAreKeptApartFromTheCommands) {
    auto r = PlayScript::parse(
        "# seeded\nset seed_store=stage12.seed\nset test_mode=-1\nset seed_db=/abs/f.db\nwait 1\n",
        "plays/s.play");
    ASSERT_TRUE(std::holds_alternative<PlayScript>(r)) << std::get<ScriptError>(r).describe();
    const auto& p = std::get<PlayScript>(r);
    // A relative seed_store is joined to the script's directory, plays/, while the absolute
    // seed_db and the plain number stay as written. The order is that of the script.
    EXPECT_EQ(p.settings, (std::vector<std::string>{"seed_store=plays/stage12.seed", "test_mode=-1",
                                                    "seed_db=/abs/f.db"}));
    ASSERT_EQ(p.commands.size(), 1u);
    EXPECT_EQ(p.commands[0].line, 5);
}

struct BadCase {
    const char* name;
    const char* text;
    int line;
    const char* fragment;
};

class PlayScriptBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(PlayScriptBad, FailsWithItsLineNumber) {
    const auto& p = GetParam();
    auto r = PlayScript::parse(p.text, "bad.play");
    ASSERT_TRUE(std::holds_alternative<ScriptError>(r));
    const auto& e = std::get<ScriptError>(r);
    EXPECT_EQ(e.line, p.line);
    EXPECT_NE(e.describe().find(p.fragment), std::string::npos) << e.describe();
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the script name.
    EXPECT_EQ(e.describe().rfind("bad.play:", 0), 0u);
}

// The nan and inf rows matter because common number conversions accept both words, so the parser
// has to refuse them as coordinates itself. 256 is the first exit code beyond the allowed range.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayScriptBad,
    ::testing::Values(BadCase{"UnknownCommand", "wait 1\njump 3\n", 2, "unknown command \"jump\""},
                      BadCase{"MissingArgument", "tap\n", 1, "tap takes 1 argument"},
                      BadCase{"ExtraArgument", "leave now\n", 1, "leave takes 0 arguments"},
                      BadCase{"NegativeWait", "wait -3\n", 1, "non-negative whole number"},
                      BadCase{"BadPoint", "tap 10,x\n", 1, "bad point"},
                      BadCase{"EmptyPathPart", "tap a//b\n", 1, "bad path"},
                      BadCase{"UnknownCondition", "\n\nwait-until gone x\n", 3,
                              "unknown condition"},
                      BadCase{"VisiblePoint", "wait-until visible 1,2\n", 1, "needs a path"},
                      BadCase{"Unterminated", "wait-until trace \"abc\n", 1, "unterminated"},
                      BadCase{"SnapshotName", "snapshot ../x\n", 1, "snapshot names"},
                      BadCase{"ZeroDrag", "drag a b 0\n", 1, "at least one step"},
                      BadCase{"NotANumberPoint", "wait 1\ntap nan,nan\n", 2, "bad point"},
                      BadCase{"InfinitePoint", "drag 1,2 3,inf\n", 1, "bad point"},
                      BadCase{"ExitCodeTooLarge", "exit 256\n", 1, "from 0 to 255"},
                      BadCase{"EmptySnapshotName", "snapshot \"\"\n", 1, "needs a name"},
                      BadCase{"SetAfterACommand", "set a=1\nwait 1\nset b=2\n", 3,
                              "set comes before the first command"},
                      BadCase{"SetWithoutValue", "set test_mode\n", 1, "set needs key=value"},
                      BadCase{"SetWithoutKey", "set =3\n", 1, "set needs key=value"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
