/*
 * Loads manifests from files and folders and checks the parsed symbols, or the messages when a
 * load is refused. Every load call returns a report, and the tests read its errors together with
 * the library's size to see that a call is kept whole or not at all. Names are checked against
 * both the files of the same call and what earlier calls loaded, so the grouping and order of
 * calls matter. The good folder is compared field by field, and a table of bad files pins the
 * wording of each refusal.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/library/Library.h"

namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;

// Holds the "good" and "bad" folders; tests add the rest of the path.
const std::filesystem::path kFixtures =
    std::filesystem::path(ZEMDO_SOURCE_DIR) / "tests/runtime/library/fixtures";

// Ends every line with a newline, the last one too. The duplicate symbol case relies on this: it
// expects "bad/dup_a.json\n", which matches only where a message ends.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

TEST(ManifestLoad, GoodFolderLoadsEverySymbolWithItsData) {
    rt::Library lib;
    auto r = lib.loadFolder(kFixtures / "good");
    ASSERT_TRUE(r.ok()) << joined(r.errors);
    EXPECT_EQ(lib.size(), 7u);

    const rt::ArtSymbol* cover = lib.symbol("mc.Cover");
    // Stops the test here if the symbol is missing, since everything below reads through this
    // pointer.
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->kind, rt::SymbolKind::Clip);
    EXPECT_THAT(cover->file, HasSubstr("good/cover.json"));
    EXPECT_EQ(cover->frames, 18);
    EXPECT_EQ(cover->width, 640);
    // labels and scripts come back in frame order whatever the file order
    ASSERT_EQ(cover->labels.size(), 2u);
    // "start" on frame 2 comes before "covered" on frame 10, so the order is by number and not by
    // text, where "10" would come first.
    EXPECT_EQ(cover->labels[0].frame, 2);
    EXPECT_EQ(cover->labels[0].name, "start");
    EXPECT_EQ(cover->findLabel("covered")->frame, 10);
    EXPECT_EQ(cover->findLabel("open"), nullptr);

    using Op = rt::ArtSymbol::Action::Op;
    ASSERT_EQ(cover->scripts.size(), 3u);
    EXPECT_EQ(cover->scripts[0].frame, 1);
    EXPECT_EQ(cover->scripts[0].actions[1].op, Op::Hide);
    const auto& f2 = cover->scripts[1].actions;
    ASSERT_EQ(f2.size(), 2u);
    EXPECT_EQ(f2[1].op, Op::ChildGotoAndStop);
    EXPECT_EQ(f2[1].child, "_in");
    // A goto by name fills label, while the one in the frame 18 script below fills frame with 2.
    EXPECT_EQ(f2[1].label, "loading");
    const auto& f18 = cover->scripts[2].actions;
    EXPECT_EQ(f18[0].op, Op::ChildGotoAndPlay);
    EXPECT_EQ(f18[0].frame, 2);
    EXPECT_EQ(f18[1].op, Op::Stop);

    // children back to front by z, ties in file order
    ASSERT_EQ(cover->children.size(), 3u);
    // The file's z values decide this order, which is also the order of the built definition's
    // children.
    EXPECT_EQ(cover->children[0].name, "_star");
    EXPECT_EQ(cover->children[1].name, "_in");
    EXPECT_EQ(cover->children[2].name, "_title");
    const auto& star = cover->children[0];
    EXPECT_FALSE(star.visible);
    EXPECT_EQ(star.firstFrame, 2);
    EXPECT_EQ(star.lastFrame, 9);
    const auto& in = *cover->findChild("_in");
    EXPECT_EQ(in.symbol, "parts.Face");
    EXPECT_EQ(in.x, 220);
    // A missing width would give -1, which no assertion here accepts.
    EXPECT_EQ(in.width.value_or(-1), 100);
    // Frames count from 1, so 0 is not a real end frame, and code that reads a child's span must
    // handle it apart from a span such as the star's 2 to 9.
    EXPECT_EQ(in.lastFrame, 0);
    const auto& title = cover->findChild("_title")->text;
    ASSERT_TRUE(title.has_value());
    EXPECT_EQ(title->value, "読み込み中");
    EXPECT_EQ(title->size, 28);
    EXPECT_EQ(title->color, 0xffffffu);
    EXPECT_EQ(title->x, -100);
    EXPECT_EQ(title->height, 40);
    EXPECT_EQ(title->align, "center");
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(cover->look.fill.value_or(0), 0x202040u);
    // A look field that was left out stays an empty optional, so it can be told apart from the
    // colour 0.
    EXPECT_FALSE(cover->look.border.has_value());
    EXPECT_EQ(cover->look.caption, "カバー");

    const rt::ArtSymbol* caption = lib.symbol("parts.Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->kind, rt::SymbolKind::Text);
    EXPECT_EQ(caption->width, 120);
    EXPECT_EQ(lib.symbol("parts.Star")->height, 30);
}

// A child of another file resolves once both are in the same call; alone it is unknown.
TEST(ManifestLoad, ReferencesResolveAcrossFilesAndAgainstWhatIsLoaded) {
    // The cover refers to "parts.Face", which lives in parts.json, so loading it alone must fail
    // and leave the library empty.
    rt::Library alone;
    auto r = alone.loadFiles({kFixtures / "good/cover.json"});
    EXPECT_THAT(r.errors, Contains(HasSubstr("unknown symbol \"parts.Face\"")));
    EXPECT_EQ(alone.size(), 0u);

    rt::Library lib;
    // Here the files come in two calls, so the order matters: parts.json has to be in the library
    // before the cover refers to it.
    ASSERT_TRUE(lib.loadFiles({kFixtures / "good/parts.json"}).ok());
    auto r2 = lib.loadFiles({kFixtures / "good/cover.json"});
    EXPECT_TRUE(r2.ok()) << joined(r2.errors);
    EXPECT_NE(lib.symbol("mc.Cover"), nullptr);
}

// A failed call keeps nothing of that call and leaves what was loaded before.
TEST(ManifestLoad, FailedLoadKeepsNothingOfTheCall) {
    rt::Library lib;
    ASSERT_TRUE(lib.loadFiles({kFixtures / "good/parts.json"}).ok());
    // The cover would load by itself, as its parts are already present. It is dropped only because
    // the other file in the same call has a label beyond its frames.
    auto r = lib.loadFiles({kFixtures / "good/cover.json", kFixtures / "bad/label_beyond.json"});
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(lib.symbol("mc.Cover"), nullptr);
    // The 4 symbols of parts.json from the first call, with nothing added and nothing removed.
    EXPECT_EQ(lib.size(), 4u);
    // a second load of the same file clashes with itself
    auto again = lib.loadFiles({kFixtures / "good/parts.json"});
    // Duplicates are checked against earlier calls too, so loading a file again is an error and
    // does not replace its symbols.
    EXPECT_THAT(again.errors, Contains(HasSubstr("symbol \"parts.Face\": duplicate symbol")));
}

TEST(ManifestLoad, MissingFileAndFolderAreReported) {
    rt::Library lib;
    // The readable file comes first and is still not kept, because one unreadable path fails the
    // whole call. The problem arrives in the report and not as an exception.
    auto r = lib.loadFiles({kFixtures / "good/parts.json", kFixtures / "none.json"});
    EXPECT_THAT(r.errors, Contains(AllOf(HasSubstr("none.json"), HasSubstr("cannot read"))));
    EXPECT_EQ(lib.size(), 0u);
    EXPECT_THAT(lib.loadFolder(kFixtures / "nowhere").errors,
                Contains(AllOf(HasSubstr("nowhere"), HasSubstr("cannot read the folder"))));
}

// A set of files loaded in one call and the messages it must give.
struct BadCase {
    const char* name;
    // A list because some faults, such as a symbol defined twice, need two files. They are passed
    // on in this order, which decides which one counts as the first.
    std::vector<const char*> files;     // under fixtures/bad
    std::vector<const char*> expected;  // each a substring of one message
};

class BadManifest : public ::testing::TestWithParam<BadCase> {};

// Each file set goes into an empty library, so the final size of 0 shows that no valid symbol
// beside the faulty one was kept.
TEST_P(BadManifest, IsRefusedWithAMessageNamingFileAndSymbol) {
    const BadCase& c = GetParam();
    std::vector<std::filesystem::path> files;
    for (const char* f : c.files) files.push_back(kFixtures / "bad" / f);
    rt::Library lib;
    auto r = lib.loadFiles(files);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(lib.size(), 0u);
    // Searches all messages joined together, so their order and extra messages do not matter, but
    // each expected text has to appear.
    for (const char* e : c.expected)
        EXPECT_THAT(joined(r.errors), HasSubstr(e)) << "all messages:\n" << joined(r.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Library, BadManifest,
    ::testing::Values(
        BadCase{"MalformedJson", {"malformed.json"}, {"bad/malformed.json:3:38: malformed JSON"}},
        BadCase{"NumberBeyondTheRangeOfADouble",
                {"number_range.json"},
                {"bad/number_range.json: malformed JSON: number overflow parsing '1e400'"}},
        BadCase{"TwoKeysForOneFrame",
                {"frame_key_forms.json"},
                {"symbol \"x.Frames\": label key \"01\" is not a frame number",
                 "symbol \"x.Frames\": script key \"002\" is not a frame number"}},
        BadCase{"UnknownChildSymbol",
                {"unknown_child_symbol.json"},
                {"bad/unknown_child_symbol.json: symbol \"x.Holder\": child \"_in\": unknown "
                 "symbol \"x.Missing\""}},
        BadCase{"LabelBeyondFrameCount",
                {"label_beyond.json"},
                {"bad/label_beyond.json: symbol \"x.Short\": label \"open\" on frame 30 is beyond "
                 "the frame count 18"}},
        BadCase{"ScriptBeyondFrameCount",
                {"script_beyond.json"},
                {"bad/script_beyond.json: symbol \"x.Short\": frame script on frame 19 is beyond "
                 "the frame count 18"}},
        BadCase{"DuplicateSymbolAcrossFiles",
                {"dup_a.json", "dup_b.json"},
                {"bad/dup_b.json: symbol \"hako.HAKO_SNOW\": duplicate symbol, first in ",
                 "bad/dup_a.json\n"}},
        BadCase{"DuplicateChildName",
                {"duplicate_child.json"},
                {"bad/duplicate_child.json: symbol \"x.Twice\": duplicate child name \"_btn\""}},
        BadCase{"ChildFrameSpanOutsideFrames",
                {"child_span.json"},
                {"bad/child_span.json: symbol \"x.Span\": child \"_late\": frame span 2..30 is "
                 "outside frames 1..18"}},
        BadCase{"SymbolHoldsItself",
                {"holds_itself.json"},
                {"bad/holds_itself.json: symbol \"x.A\": holds itself: x.A -> x.B -> x.A",
                 "symbol \"x.B\": holds itself: x.B -> x.A -> x.B"}},
        BadCase{"ChildGotoToUnknownLabel",
                {"goto_unknown_label.json"},
                {"bad/goto_unknown_label.json: symbol \"x.Outer\": frame 1 script: child \"_in\" "
                 "(symbol \"x.Inner\") has no label \"off\""}},
        BadCase{"DuplicateKeyInAnObject",
                {"duplicate_key.json"},
                {"bad/duplicate_key.json: symbol \"x.Keys\": in \"labels\": duplicate key \"1\"",
                 "symbol \"x.Keys\": duplicate key \"frames\""}},
        BadCase{"WrongTypeAndUnknownField",
                {"wrong_type.json"},
                {"symbol \"x.Typed\": field \"frames\" must be a whole number",
                 "symbol \"x.Typed\": unknown field \"lables\""}}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

}  // namespace
