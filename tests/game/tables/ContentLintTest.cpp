// The shipped content: the lint over the committed files, the files against a fresh
// generation, each lint rule on a fixture that breaks it, and the generator's own checks.
//
// Sections: shipped files · lint rules · generator

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "build_content/ContentBuilder.h"
#include "build_content/ScenarioLint.h"
#include "build_content/StageSource.h"
#include "build_content/StageTable.h"
#include "game/system/SoundMaster.h"
#include "runtime/library/Library.h"

#ifndef ZEMDO_CONTENT_DRAFT
#define ZEMDO_CONTENT_DRAFT 0
#endif

namespace zemdo::content {
namespace {

namespace fs = std::filesystem;

// Stand-in stages are allowed while the content is still being written.
constexpr bool kDraft = ZEMDO_CONTENT_DRAFT != 0;

// The path comes from the build, so the tests read the source tree whatever folder they are
// started in. kFixtures is built from kRoot and has to stay below it.
const fs::path kRoot = ZEMDO_SOURCE_DIR;
const fs::path kFixtures = kRoot / "tests/game/tables/fixtures";

// Binary mode keeps line ends as they are on disk, which the byte-for-byte comparisons and the CR
// tests rely on. A file that cannot be opened records a failure with its path, and the caller goes
// on with an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    EXPECT_TRUE(in) << p;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// An empty list gives "", so comparing the result with "" both asserts that there are no faults
// and prints them all when there are some.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// ------------------------------------------------------------------ shipped files

TEST(ShippedContent, PassesTheLint) {
    const std::string stage = readFile(kRoot / ContentBuilder::STAGE_DATA_PATH);
    const std::string scenario = readFile(kRoot / ContentBuilder::SCENARIO_DATA_PATH);
    EXPECT_EQ(joined(ScenarioLint::check(stage, scenario, {kDraft})), "");
    EXPECT_EQ(joined(ScenarioLint::checkFixedTable(stage)), "");
    if (!kDraft) {
        // Skipped for a draft, where stages still to be written may be the ones that would use a
        // command.
        EXPECT_EQ(joined(ScenarioLint::unusedCommands(stage, scenario)), "");
    }
}

TEST(ShippedContent, EqualsAFreshGeneration) {
    // Builds in memory from the source folder and compares with the committed files. An edited
    // source without a new generation fails here, and so does a generated file changed by hand.
    ContentBuilder::Result built =
        ContentBuilder::buildFromFolder(kRoot / ContentBuilder::SOURCE_DIR, kDraft);
    // Stops before the comparisons, since differences in the output of a faulty build would only
    // hide the fault itself.
    ASSERT_EQ(joined(built.faults), "");
    EXPECT_EQ(readFile(kRoot / ContentBuilder::STAGE_DATA_PATH), built.files.stageData);
    EXPECT_EQ(readFile(kRoot / ContentBuilder::SCENARIO_DATA_PATH), built.files.scenarioData);
    EXPECT_EQ(readFile(kRoot / ContentBuilder::PICTURES_PATH), built.files.pictures);
}

TEST(ShippedContent, PicturesLoadWithTheArtAndCarryTheirTexts) {
    rt::Library library;
    rt::Library::LoadReport report = library.loadFolder(kRoot / "assets/art");
    ASSERT_EQ(joined(report.errors), "");
    std::vector<std::string> faults;
    StageSource snow = StageSource::parse(readFile(kRoot / ContentBuilder::SOURCE_DIR / "SNOW.txt"),
                                          "SNOW.txt", faults);
    // picture() returns a pointer, null when the name is unknown, so each one is asserted before
    // its caption is read.
    const rt::ClipDef* hint = library.picture("HINT_SNOW_BMP");
    ASSERT_NE(hint, nullptr);
    // Looks for the first 30 bytes of the source text, not the whole of it. The cut may fall
    // inside a multi-byte character, which does not matter to a byte search.
    EXPECT_NE(hint->look.caption.find(snow.field("hint").substr(0, 30)), std::string::npos)
        << hint->look.caption;
    const rt::ClipDef* answer = library.picture("ANS_SNOW_BMP");
    ASSERT_NE(answer, nullptr);
    EXPECT_NE(answer->look.caption.find(snow.field("answer").substr(0, 30)), std::string::npos);
    // Every stage has its hint and answer, and a picture per item.
    for (const StageRow& row : StageTable::rows()) {
        const std::string tag(row.tag);
        EXPECT_NE(library.picture("HINT_" + tag + "_BMP"), nullptr) << tag;
        EXPECT_NE(library.picture("ANS_" + tag + "_BMP"), nullptr) << tag;
        // The comparison works both ways: a picture must exist up to the stage's item count and
        // must not exist beyond it. With items = 1, number 1 has to be found, and 2 and 3 have to
        // be absent.
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(library.picture("ITEM_" + tag + "_" + std::to_string(n) + "_BMP") != nullptr,
                      n <= row.items)
                << tag << " " << n;
    }
}

TEST(ShippedContent, TheFixedTableCatchesAChangedMusicNumber) {
    std::string stage = readFile(kRoot / ContentBuilder::STAGE_DATA_PATH);
    // LYRIC: forgive 2, guilty 3.
    const std::size_t at = stage.find("\tLYRIC\t3\t0\t2\t3\t");
    // replace() throws when given npos, so a row that no longer reads this way has to end the test
    // here. Whoever changes LYRIC's row in the stage table must change this text as well.
    ASSERT_NE(at, std::string::npos);
    stage.replace(at, 16, "\tLYRIC\t3\t0\t2\t1\t");
    // The guilty number went from 3 to 1. The table still reads as a table, so it takes the
    // comparison with the fixed values to notice.
    const std::string faults = joined(ScenarioLint::checkFixedTable(stage));
    EXPECT_NE(faults.find("(LYRIC) cell 7"), std::string::npos) << faults;
}

// ------------------------------------------------------------------ lint rules

struct RuleCase {
    const char* name;
    const char* stageFile;     // under fixtures/, "" for the good table
    const char* scenarioFile;  // under fixtures/, "" for the good scenario
    const char* rule;
    const char* where;  // part of the fault line that places it
};

// googletest calls this to show a parameter; without it a failing case would be printed as raw
// bytes.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

// An empty name selects the good file, anything else a file in lint/. So "head_order.txt" reads
// fixtures/lint/head_order.txt, while "" with "textfile/stageData.txt" reads
// fixtures/textfile/stageData.txt.
std::string fixture(const char* file, const char* good) {
    return readFile(kFixtures / (*file ? std::string("lint/") + file : std::string(good)));
}

// The baseline for the cases below: as the good pair gives no fault, a fault in a case comes from
// the one file it swaps.
TEST(LintRules, TheGoodFixturePasses) {
    EXPECT_EQ(joined(ScenarioLint::check(fixture("", "textfile/stageData.txt"),
                                         fixture("", "textfile/scenarioData.txt"), {})),
              "");
}

class LintRule : public ::testing::TestWithParam<RuleCase> {};

// Passes when at least one fault starts with the rule's name and a colon and also contains the
// place. Further faults are allowed, because one broken fixture can break several rules.
TEST_P(LintRule, FailsTheFixtureThatBreaksIt) {
    const RuleCase& c = GetParam();
    std::vector<std::string> faults =
        ScenarioLint::check(fixture(c.stageFile, "textfile/stageData.txt"),
                            fixture(c.scenarioFile, "textfile/scenarioData.txt"), {});
    bool found = false;
    for (const std::string& f : faults)
        found = found ||
                (f.starts_with(std::string(c.rule) + ": ") && f.find(c.where) != std::string::npos);
    // The message lists every fault the lint did give, which shows whether the rule stayed silent
    // or only its wording or place has changed.
    EXPECT_TRUE(found) << "no \"" << c.rule << "\" fault at \"" << c.where << "\" in:\n"
                       << joined(faults);
}

// Each row swaps one file and leaves the other one good. Several rows share a rule, as with "hold"
// and "block", so where has to tell them apart: "ALPHA scenario_2: 2 \"judge\" rows" can only be
// the doubled verdict. A reworded fault or a shifted fixture row means changing the text here too.
INSTANTIATE_TEST_SUITE_P(
    Content, LintRule,
    ::testing::Values(
        RuleCase{"stage_tags_out_of_order", "", "head_order.txt", "head", "column 0"},
        RuleCase{"talk_block_missing", "", "block_missing_talk.txt", "block", "BRAVO talk_1_2"},
        RuleCase{"judge_row_missing", "", "block_no_judge.txt", "block", "CHARLIE scenario_2"},
        RuleCase{"block_runs_into_the_next", "", "end_runs_into_next.txt", "end", "ALPHA talk_1_1"},
        RuleCase{"block_runs_off_the_bottom", "", "end_at_bottom.txt", "end", "BRAVO scenario_3_2"},
        RuleCase{"empty_cell_cuts_the_row", "", "cut_empty_cell.txt", "cut",
                 "CHARLIE scenario_1 row 1"},
        RuleCase{"blank_line_ends_the_file", "", "cut_blank_line.txt", "cut", "line 8"},
        RuleCase{"item_beyond_the_stage_items", "", "item_beyond.txt", "item", "CHARLIE talk_1_1"},
        RuleCase{"lights_in_a_talk", "", "hold_light_in_talk.txt", "hold", "BRAVO talk_1_1"},
        RuleCase{"bell_without_release", "", "hold_bell_alone.txt", "hold", "BRAVO scenario_3_2"},
        RuleCase{"guest_fade_before_the_after_story", "", "hold_kyaku_in_first.txt", "hold",
                 "ALPHA scenario_1"},
        RuleCase{"judge_in_a_talk", "", "hold_judge_in_talk.txt", "hold", "CHARLIE talk_1_1"},
        RuleCase{"item_in_the_first_block", "", "hold_item_in_first.txt", "hold",
                 "ALPHA scenario_1"},
        RuleCase{"speech_with_lt", "", "speech_lt.txt", "speech", "BRAVO talk_1_2"},
        RuleCase{"speech_with_amp", "", "speech_amp.txt", "speech", "ALPHA talk_1_1"},
        RuleCase{"speech_with_theta", "", "speech_theta.txt", "speech", "OP scenario_1"},
        RuleCase{"stand_in_block", "", "placeholder.txt", "placeholder", "ALPHA scenario_3_1"},
        RuleCase{"se_inside_a_music_name", "", "command_inside_word.txt", "command",
                 "ALPHA scenario_3_1 row 11"},
        RuleCase{"same_word_twice_in_a_cell", "", "command_twice.txt", "command",
                 "ALPHA scenario_3_1 row 11"},
        RuleCase{"block_shadowed_by_an_earlier_one", "", "block_twice.txt", "block",
                 "ALPHA scenario_3_1 row 15"},
        RuleCase{"talk_beyond_the_talk_count", "", "block_not_asked.txt", "block",
                 "ALPHA talk_1_2 row 15"},
        RuleCase{"row_between_blocks", "", "row_outside_block.txt", "block", "ALPHA row 15"},
        RuleCase{"item_given_twice", "", "hold_item_twice.txt", "hold", "CHARLIE talk_1_1 row 6"},
        RuleCase{"stage_item_never_handed_out", "", "item_never_given.txt", "item",
                 "BRAVO: item 1 is never handed out"},
        RuleCase{"effect_the_registry_lacks", "", "sound_effect_unknown.txt", "sound",
                 "ALPHA scenario_3_1 row 11: \"SE_DOOR\""},
        RuleCase{"music_the_registry_lacks", "", "sound_music_unknown.txt", "sound",
                 "BRAVO scenario_3_2 row 15: \"BGM_HOUSE\""},
        RuleCase{"opening_event_in_a_stage", "", "shown_op_event_in_a_stage.txt", "shown",
                 "ALPHA scenario_1 row 2"},
        RuleCase{"delay_of_zero", "", "shown_delay_zero.txt", "shown", "ALPHA scenario_1 row 2"},
        RuleCase{"delay_without_a_number", "", "shown_bare_delay.txt", "shown",
                 "ALPHA scenario_3_1 row 11"},
        RuleCase{"opening_event_alone", "", "shown_op_event_alone.txt", "shown",
                 "OP scenario_1 row 3: no command"},
        RuleCase{"verdict_twice", "", "block_judge_twice.txt", "block",
                 "ALPHA scenario_2: 2 \"judge\" rows"},
        RuleCase{"unpaired_colour_mark", "", "speech_unpaired_dollar.txt", "speech",
                 "ALPHA talk_1_1 row 5: an unpaired"},
        RuleCase{"first_block_without_lights", "", "scene_no_lights.txt", "scene",
                 "BRAVO scenario_1: no \"lightStart\""},
        RuleCase{"fade_out_never_faded_in", "", "scene_fade_out_left_dark.txt", "scene",
                 "BRAVO scenario_3_2: a \"fadeOut_\""},
        RuleCase{"cart_in_an_after_story", "", "scene_cart_in_after_story.txt", "scene",
                 "ALPHA scenario_3_1 row 11"},
        RuleCase{"stage_row_cut_by_an_empty_title", "stage_empty_title.txt", "", "cut",
                 "stageData.txt row 2"},
        RuleCase{"old_order_number_twice", "stage_old_order_twice.txt", "", "stage", "old order"}),
    [](const auto& row) { return std::string(row.param.name); });

// The lint's sound names are the registry's: a name added to one and not the other fails here.
TEST(LintRules, KnowsTheSoundsTheRegistryPlays) {
    // Effects and music are collected and compared apart, so a name listed under the wrong kind
    // fails as well.
    ScenarioLint::Names effects, music;
    for (const SoundMaster::Entry& e : SoundMaster::SE_TABLE) effects.insert(e.name);
    for (const SoundMaster::Entry& e : SoundMaster::BGM_TABLE) music.insert(e.name);
    EXPECT_EQ(ScenarioLint::gameEffects(), effects);
    EXPECT_EQ(ScenarioLint::gameMusic(), music);
}

// An item the box or the item view hands out must come from nowhere else; the good fixture's
// talk gives BRAVO's item 1 and CHARLIE's item 2.
TEST(LintRules, AnItemHandedOutElsewhereIsGivenByNoRowAndNeedsNone) {
    ScenarioLint::Options options;
    // Maps a stage tag to its item numbers, each with the words for where the item comes from.
    // Those words are repeated in the fault, which is how the checks below find "the box" and
    // "turning".
    options.itemsNotFromRows = {{"BRAVO", {{1, "the box"}}}, {"CHARLIE", {{2, "turning"}}}};
    // The scenario is the good one, which passes without options. The faults therefore come from
    // the options alone: its rows now hand out items that are said to come from elsewhere.
    const std::string faults = joined(ScenarioLint::check(
        fixture("", "textfile/stageData.txt"), fixture("", "textfile/scenarioData.txt"), options));
    EXPECT_NE(faults.find("item: BRAVO talk_1_1 row 5: item 1 comes from the box"),
              std::string::npos)
        << faults;
    EXPECT_NE(faults.find("item: CHARLIE talk_1_1 row 6: item 2 comes from turning"),
              std::string::npos)
        << faults;
    // Without its row, an item handed out elsewhere is no fault.
    const std::string withoutRow = joined(ScenarioLint::check(
        fixture("", "textfile/stageData.txt"), fixture("item_never_given.txt", ""), options));
    // The same fixture without options gives "BRAVO: item 1 is never handed out". Only BRAVO is
    // looked for, since CHARLIE's item 2 is still named in the options.
    EXPECT_EQ(withoutRow.find("BRAVO"), std::string::npos) << withoutRow;
}

// ------------------------------------------------------------------ generator

std::map<std::string, std::string> shippedSources() {
    // Keyed by the file name without its extension, so SNOW.txt becomes "SNOW", the form of the
    // stage tags. Each call reads the folder again, so a test can change its map freely.
    std::map<std::string, std::string> texts;
    for (const auto& e : fs::directory_iterator(kRoot / ContentBuilder::SOURCE_DIR))
        if (e.path().extension() == ".txt") texts[e.path().stem().string()] = readFile(e.path());
    return texts;
}

TEST(Generator, AMissingSourceIsAFaultUnlessStandInsAreAllowed) {
    std::map<std::string, std::string> texts = shippedSources();
    texts.erase("LYRIC");
    ContentBuilder::Result strict = ContentBuilder::build(texts, false);
    EXPECT_NE(joined(strict.faults).find("LYRIC.txt: missing"), std::string::npos);

    ContentBuilder::Result draft = ContentBuilder::build(texts, true);
    ASSERT_EQ(joined(draft.faults), "");
    ASSERT_NE(std::find(draft.placeholders.begin(), draft.placeholders.end(), "LYRIC"),
              draft.placeholders.end());
    // The stand-in keeps the tables whole; the lint still names it.
    const GeneratedFiles& f = draft.files;
    EXPECT_EQ(joined(ScenarioLint::check(f.stageData, f.scenarioData, {true})), "");
    const std::string faults = joined(ScenarioLint::check(f.stageData, f.scenarioData, {false}));
    EXPECT_NE(faults.find("placeholder: LYRIC scenario_1"), std::string::npos) << faults;
    EXPECT_NE(f.pictures.find("\"ITEM_LYRIC_1_BMP\""), std::string::npos);
}

// text takes the place of the whole source of tag, and fault is a part of the message expected for
// it.
struct SourceCase {
    const char* name;
    const char* tag;
    const char* text;
    const char* fault;
};

void PrintTo(const SourceCase& c, std::ostream* os) {
    *os << c.name;
}

class SourceFaults : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SourceFaults, RefuseTheBuild) {
    const SourceCase& c = GetParam();
    std::map<std::string, std::string> texts = shippedSources();
    // Replaces the shipped source, or adds an entry when there is none, as for "NOSUCH". The other
    // sources stay as shipped, so the expected fault belongs to this text.
    texts[c.tag] = c.text;
    const std::string faults = joined(ContentBuilder::build(texts, true).faults);
    EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
}

INSTANTIATE_TEST_SUITE_P(
    Content, SourceFaults,
    ::testing::Values(SourceCase{"item_stage_without_item_name", "AIKAGI",
                                 "#title\tt\n#sin\ts\n#hint\th\n#answer\ta\n#itempic1\tp\n"
                                 "scenario_1\tA\tB\nend\t-\t-\n",
                                 "AIKAGI.txt: \"#item1\" must name item 1"},
                      SourceCase{"item_name_where_the_stage_has_none", "SNOW",
                                 "#title\tt\n#sin\ts\n#hint\th\n#answer\ta\n#item1\tkey\n"
                                 "scenario_1\tA\tB\nend\t-\t-\n",
                                 "SNOW.txt: \"#item1\" must be none"},
                      SourceCase{"row_of_two_cells", "SNOW",
                                 "#title\tt\n#sin\ts\n#hint\th\n#answer\ta\nscenario_1\tA\n",
                                 "SNOW.txt:5: a row needs 3 cells"},
                      SourceCase{
                          "unknown_header_field", "SNOW",
                          "#title\tt\n#sin\ts\n#hint\th\n#answer\ta\n#music\t2\nscenario_1\tA\tB\n",
                          "SNOW.txt:5: unknown header field \"#music\""},
                      SourceCase{"source_without_a_stage", "NOSUCH", "scenario_1\tA\tB\n",
                                 "no stage has the tag \"NOSUCH\""},
                      SourceCase{"carriage_return_inside_a_speech", "SNOW",
                                 "#title\tt\n#sin\ts\n#hint\th\n#answer\ta\n"
                                 "scenario_1\tA\tB\rC\nend\t-\t-\n",
                                 "SNOW.txt:5: a CR inside the line"},
                      SourceCase{"lines_ending_in_a_lone_cr", "SNOW",
                                 "#title\tt\r#sin\ts\r#hint\th\r#answer\ta\r",
                                 "SNOW.txt:1: a CR inside the line"},
                      SourceCase{"speech_of_only_spaces", "OP", "scenario_1\tA\t  \nend\t-\t-\n",
                                 "OP.txt:1: a row has an empty cell"},
                      SourceCase{"header_value_of_only_spaces", "SNOW",
                                 "#title\tt\n#sin\t \n#hint\th\n#answer\ta\n"
                                 "scenario_1\tA\tB\nend\t-\t-\n",
                                 "SNOW.txt:2: header field \"#sin\" is empty"},
                      SourceCase{"header_field_twice", "SNOW",
                                 "#title\tt\n#title\tu\n#sin\ts\n#hint\th\n#answer\ta\n"
                                 "scenario_1\tA\tB\nend\t-\t-\n",
                                 "SNOW.txt:2: header field \"#title\" given twice"}),
    [](const auto& row) { return std::string(row.param.name); });

// Both builds are strict and must give identical bytes, so neither the mark nor a CR may reach the
// generated files.
TEST(Generator, CrLfLineEndsAndAByteOrderMarkBuildTheSameFiles) {
    std::map<std::string, std::string> texts = shippedSources();
    const ContentBuilder::Result plain = ContentBuilder::build(texts, false);
    ASSERT_EQ(joined(plain.faults), "");
    for (const char* tag : {"SNOW", "OP"}) {
        // The three bytes are the UTF-8 byte order mark. They stand before the first line, which
        // would not be recognised if they were kept as part of it.
        std::string crlf = "\xEF\xBB\xBF";
        // Puts a CR before each LF and copies other characters unchanged: "a\nb" becomes "a\r\nb".
        // The shipped sources have to end their lines in LF alone, as an existing CR would be
        // doubled.
        for (char c : texts[tag]) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        texts[tag] = crlf;
    }
    const ContentBuilder::Result marked = ContentBuilder::build(texts, false);
    ASSERT_EQ(joined(marked.faults), "");
    EXPECT_EQ(marked.files.stageData, plain.files.stageData);
    EXPECT_EQ(marked.files.scenarioData, plain.files.scenarioData);
    EXPECT_EQ(marked.files.pictures, plain.files.pictures);
}

TEST(Generator, TheFixedTableHoldsBothOrdersAsPermutations) {
    std::vector<int> oldNos, newNos;
    for (const StageRow& r : StageTable::rows()) {
        oldNos.push_back(r.oldNo);
        newNos.push_back(r.newNo);
    }
    // Once sorted, a permutation of 1 to 43 has i + 1 at index i. A number used twice shows up at
    // once: 1, 2, 2, 4 has 2 at index 2, where 3 is expected.
    std::sort(oldNos.begin(), oldNos.end());
    std::sort(newNos.begin(), newNos.end());
    for (int i = 0; i < 43; ++i) {
        EXPECT_EQ(oldNos[static_cast<std::size_t>(i)], i + 1);
        EXPECT_EQ(newNos[static_cast<std::size_t>(i)], i + 1);
    }
    // The loop looks at the first 43 places only, so the size is what rules out a further row.
    EXPECT_EQ(StageTable::rows().size(), 43u);
}

}  // namespace
}  // namespace zemdo::content
