/*
 * Builds live display objects from manifest folders and checks what the library, its class
 * registry and its log produce. The fixture loads the good folder, then makes the library the
 * symbol resolver, so nested children are built from the same definitions, and installs a text
 * factory and a log sink. Tests first add classes or frame scripts through lib->classes(), then
 * call instantiate, because a registration counts only for later builds. Resolver, factory and
 * sink are set through free functions and outlive a single object, so TearDown resets them after
 * each fixture test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/audio/SoundLibrary.h"
#include "runtime/core/Log.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Clip.h"
#include "runtime/library/Library.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// The path starts at a macro that must be defined when the test is compiled, not at the working
// directory.
const std::filesystem::path kFixtures =
    std::filesystem::path(ZEMDO_SOURCE_DIR) / "tests/runtime/library/fixtures";

// A game class on a symbol: records what its constructor body could see.
class Holder : public rt::Clip {
public:
    // The rt::Clip base is complete before this body runs, so the lookups find something only if
    // the children of "pkg.Holder" have been placed by then. The results are stored for the test
    // to read after the build.
    Holder() : rt::Clip("pkg.Holder") {
        face = child("_face");
        box = optionalChild("_box");
        framesSeen = totalFrames();
    }
    std::shared_ptr<rt::Clip> face, box;
    // Starts at 0 so that a frame count read too early differs from the 3 the test expects.
    int framesSeen = 0;
};

// The text module's factory stand-in: a plain object named after the text it was given.
class FakeText : public rt::DisplayObject {
public:
    // Takes a copy of the definition it was handed, so a test can compare the text, size and
    // colour long after the factory call has returned.
    explicit FakeText(const rt::ClipDef::Child& c) : props(c) {}
    rt::ClipDef::Child props;
};

// The test framework makes a new fixture object for each test, so classes and scripts registered
// on one library never reach another test.
struct LibraryFixture : ::testing::Test {
    // Held by shared pointer because the same library is also handed to the symbol resolver.
    std::shared_ptr<rt::Library> lib = std::make_shared<rt::Library>();
    std::vector<std::string> logs;
    // A failed load ends this method at the ASSERT, and the framework then skips the test body but
    // still calls TearDown. The log sink goes in last, so logs starts empty and holds only what
    // happens after the load.
    void SetUp() override {
        auto r = lib->loadFolder(kFixtures / "good");
        ASSERT_TRUE(r.ok()) << ::testing::PrintToString(r.errors);
        rt::setSymbolResolver(lib);
        rt::setTextFieldFactory(
            [](const rt::ClipDef::Child& c) { return std::make_shared<FakeText>(c); });
        // The sink captures this fixture, so it must be removed before the fixture is destroyed.
        // Each view is turned into an owned string, since the viewed text may not last beyond the
        // call.
        rt::setLogSink([this](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    }
    // Undoes all three settings of SetUp. Without it the sink would keep a pointer to a dead
    // fixture, and the next test in the process would start with this test's resolver and factory.
    void TearDown() override {
        rt::setSymbolResolver(nullptr);
        rt::setTextFieldFactory({});
        rt::setLogSink({});
    }
    // Gives null both when nothing was built and when the object is not a clip. Tests that care
    // about the difference call instantiate themselves.
    std::shared_ptr<rt::Clip> clip(std::string_view name) {
        return std::dynamic_pointer_cast<rt::Clip>(lib->instantiate(name));
    }
};

// Uses a bare registry with no library, so the rules for names, frames and duplicates are checked
// without any art.
TEST(ClassRegistry, MissAnswersNullAndMisuseThrows) {
    rt::ClassRegistry reg;
    EXPECT_EQ(reg.create("hako.HAKO_NONE"), nullptr);
    EXPECT_FALSE(reg.hasClass("hako.HAKO_NONE"));
    // A factory may answer null: the name counts as registered, and create passes the null on.
    // That is why the second registration of "x.Empty" is refused although create gave nothing.
    reg.registerClass("x.Empty", [] { return std::shared_ptr<rt::DisplayObject>(); });
    EXPECT_EQ(reg.create("x.Empty"), nullptr);
    EXPECT_THROW(reg.registerClass("x.Empty", [] { return nullptr; }), std::logic_error);
    // An empty factory is refused at registration, not when the class is first created.
    EXPECT_THROW(reg.registerClass("x.NoFactory", {}), std::logic_error);
    auto fn = [](rt::Clip&) {};
    reg.registerFrameScript("x.A", 2, fn);
    EXPECT_THROW(reg.registerFrameScript("x.A", 2, fn), std::logic_error);
    EXPECT_THROW(reg.registerFrameScript("x.A", 0, fn), std::logic_error);
    reg.registerFrameScript("x.A", 1, fn);
    // Frame 2 was registered before frame 1, yet index 0 holds frame 1, so the scripts come back
    // in frame order. The size of 2 also shows that the refused calls for frames 2 and 0 left
    // nothing behind.
    ASSERT_EQ(reg.frameScripts("x.A").size(), 2u);
    EXPECT_EQ(reg.frameScripts("x.A")[0].frame, 1);
    EXPECT_TRUE(reg.frameScripts("x.B").empty());
}

TEST_F(LibraryFixture, UnknownNamesAndSoundsBuildNothing) {
    EXPECT_EQ(lib->instantiate("pkg.Nothing"), nullptr);
    // "SE_TAP" is in the loaded folder, but as a sound: it has no definition to find and no object
    // to build, and answers null just as an unknown name does.
    EXPECT_EQ(lib->instantiate("SE_TAP"), nullptr);
    EXPECT_EQ(lib->find("SE_TAP"), nullptr);
    EXPECT_EQ(lib->find("pkg.Nothing"), nullptr);
}

// The game class's constructor body already sees the placed children of its symbol, and the
// class is what a parent's placed child of that symbol becomes.
TEST_F(LibraryFixture, RegisteredClassGetsPlacedChildrenBeforeItsConstructorBody) {
    // Must come before instantiate, or the symbol is built without the Holder class and the cast
    // below gives null.
    lib->classes().registerClass<Holder>("pkg.Holder");
    auto obj = lib->instantiate("pkg.Holder");
    auto holder = std::dynamic_pointer_cast<Holder>(obj);
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->face, nullptr);
    EXPECT_EQ(holder->face->symbol(), "parts.Face");
    // The x of 5 shows that the child was not only created but also given its placement.
    EXPECT_EQ(holder->face->x(), 5);
    ASSERT_NE(holder->box, nullptr);
    EXPECT_EQ(holder->box->symbol(), "pkg.Box");
    EXPECT_EQ(holder->framesSeen, 3);
    // a plain clip of a symbol without a class still gets its own children
    EXPECT_NE(holder->box->optionalChild<rt::DisplayObject>("_lid"), nullptr);
}

TEST_F(LibraryFixture, CodeFrameScriptsAreAttachedToEveryBuiltClipOfTheSymbol) {
    std::vector<std::pair<rt::Clip*, int>> ran;
    // The registry keeps a lambda that refers to the local list, so no clip of this library may
    // reach frame 2 once the test body has ended.
    lib->classes().registerFrameScript(
        "pkg.Box", 2, [&](rt::Clip& c) { ran.emplace_back(&c, c.currentFrame()); });
    lib->classes().registerClass<Holder>("pkg.Holder");
    auto holder = std::dynamic_pointer_cast<Holder>(lib->instantiate("pkg.Holder"));
    ASSERT_NE(holder, nullptr);
    auto plain = clip("pkg.Box");
    ASSERT_NE(plain, nullptr);

    holder->box->gotoAndStop(2);  // a placed child, built through the resolver
    plain->gotoAndStop(2);
    // Exactly two entries: each goto ran the script once, and building the clips ran it not at
    // all. The pairs then tell which clip ran it and that the clip was already on frame 2 at that
    // moment.
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0], (std::pair<rt::Clip*, int>{holder->box.get(), 2}));
    EXPECT_EQ(ran[1], (std::pair<rt::Clip*, int>{plain.get(), 2}));
}

TEST_F(LibraryFixture, ClassesAndScriptsRegisteredAfterABuildCountFromTheNextOne) {
    // With no class registered yet, whatever comes back is not a Holder.
    EXPECT_EQ(std::dynamic_pointer_cast<Holder>(lib->instantiate("pkg.Holder")), nullptr);
    auto early = clip("pkg.Box");
    ASSERT_NE(early, nullptr);

    int ran = 0;
    lib->classes().registerClass<Holder>("pkg.Holder");
    lib->classes().registerFrameScript("pkg.Box", 2, [&](rt::Clip&) { ++ran; });
    EXPECT_NE(std::dynamic_pointer_cast<Holder>(lib->instantiate("pkg.Holder")), nullptr);
    // Two clips of one symbol now exist, one built on each side of the registration. Only the
    // later one carries the script, so ran goes from 0 to 1 and not to 2.
    auto late = clip("pkg.Box");
    early->gotoAndStop(2);
    EXPECT_EQ(ran, 0);  // built before the script was registered
    late->gotoAndStop(2);
    EXPECT_EQ(ran, 1);

    // A class that registers a script of its own symbol while it is built gets it at once.
    lib->classes().registerClass("parts.Face", [this, &ran] {
        // Runs each time the factory does, and a second script for the same symbol and frame
        // throws, so this symbol can be built only once in the test.
        lib->classes().registerFrameScript("parts.Face", 1, [&ran](rt::Clip&) { ran += 10; });
        return std::make_shared<rt::Clip>();
    });
    auto face = clip("parts.Face");
    ASSERT_NE(face, nullptr);
    face->gotoAndStop(1);
    // The earlier 1 plus a single 10. A total of 21 would mean the script ran twice, and 1 that
    // the clip missed it.
    EXPECT_EQ(ran, 11);
}

TEST_F(LibraryFixture, CodeFrameScriptBeyondTheFramesIsLoggedAndSkipped) {
    // Registering frame 9 does not throw, because the registry does not compare it with the
    // symbol's 2 frames. The mismatch shows up at build time as a log line, and in checkRequested
    // as a returned message.
    lib->classes().registerFrameScript("pkg.Box", 9, [](rt::Clip&) {});
    EXPECT_NE(clip("pkg.Box"), nullptr);
    EXPECT_THAT(logs, Contains(HasSubstr("\"pkg.Box\" on frame 9 is beyond the frame count 2")));
    EXPECT_THAT(lib->checkRequested({}),
                Contains(HasSubstr("symbol \"pkg.Box\": code frame script on frame 9 is beyond "
                                   "the frame count 2")));
}

TEST_F(LibraryFixture, RegisteredNamesWithoutArtAreReportedByTheCheck) {
    lib->classes().registerClass<Holder>("pkg.Holder");
    lib->classes().registerClass("pkg.Ghost", [] { return std::make_shared<rt::Clip>(); });
    lib->classes().registerFrameScript("parts.Star", 1, [](rt::Clip&) {});
    auto got = lib->checkRequested({});
    // The whole list is compared, so "pkg.Holder" must add no line, and classes come before
    // scripts. "parts.Star" does exist, but as a picture, which has no frames to attach a script
    // to.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "registered class \"pkg.Ghost\" has no symbol",
                       "code frame scripts of \"parts.Star\" have no clip symbol"}));
}

TEST_F(LibraryFixture, ClipTakesFramesLabelsAndDataScriptsFromTheManifest) {
    auto cover = clip("mc.Cover");
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->symbol(), "mc.Cover");
    EXPECT_EQ(cover->totalFrames(), 18);
    EXPECT_EQ(cover->frameOfLabel("covered"), 10);
    cover->gotoAndStop("covered");
    EXPECT_EQ(cover->currentFrameLabel(), "covered");

    // frame 2's data script shows the clip and sends the child to its "loading" label
    auto in = cover->child("_in");
    // The child is moved off frame 1 and the cover hidden before the goto. Otherwise both checks
    // below could pass without the script having done anything.
    in->gotoAndStop(2);
    cover->setVisible(false);
    cover->gotoAndStop(2);
    EXPECT_TRUE(cover->visible());
    EXPECT_EQ(in->currentFrame(), 1);
    EXPECT_EQ(in->currentFrameLabel(), "loading");
}

TEST_F(LibraryFixture, DefinitionCarriesChildrenTextAndLookForTheRenderer) {
    // The pointer is to the library's own definition, the form that builds use, and no object is
    // created here.
    const rt::ClipDef* def = lib->find("mc.Cover");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->labels.at(2), "start");
    ASSERT_EQ(def->children.size(), 3u);
    const auto& star = def->children[0];
    EXPECT_EQ(star.name, "_star");
    EXPECT_EQ(star.kind, rt::ClipDef::Kind::Picture);
    // The negative depth puts the star first in the list, behind the other two children.
    EXPECT_EQ(star.depth, -1);
    EXPECT_EQ(star.firstFrame, 2);
    EXPECT_EQ(star.lastFrame, 9);
    EXPECT_FALSE(star.visible);
    const auto& in = def->children[1];
    EXPECT_EQ(in.kind, rt::ClipDef::Kind::Clip);
    EXPECT_EQ(in.height.value_or(0), 50);
    const auto& title = def->children[2];
    EXPECT_EQ(title.kind, rt::ClipDef::Kind::Text);
    ASSERT_TRUE(title.text.has_value());
    EXPECT_EQ(title.text->text, "読み込み中");
    EXPECT_EQ(title.text->fontSize, 28);
    EXPECT_EQ(title.text->box, (rt::Rect{-100, -20, 200, 40}));
    // If the fill were missing, the 0 would make this comparison fail instead of reading an empty
    // optional.
    EXPECT_EQ(def->look.fill.value_or(0), 0x202040u);
    EXPECT_EQ(def->look.caption, "カバー");

    ASSERT_EQ(def->scripts.size(), 3u);
    // Scripts are in frame order, so index 2 is the last of the three. Its first action sends a
    // child to frame 2 by number, not by label.
    const auto& goto18 = def->scripts[2].actions[0];
    EXPECT_EQ(goto18.op, rt::ClipDef::Action::Op::ChildGotoAndPlay);
    EXPECT_EQ(goto18.frame, 2);
}

TEST_F(LibraryFixture, PicturesAndTextSymbolsAreBuiltFromTheirKind) {
    // Pictures have their own lookup, which answers null for a clip even though the name is known.
    const rt::ClipDef* star = lib->picture("parts.Star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->name, "parts.Star");
    EXPECT_EQ(star->width, 32);
    EXPECT_EQ(star->height, 30);
    EXPECT_EQ(lib->picture("parts.Face"), nullptr);  // a clip, not a picture
    auto bmp = std::dynamic_pointer_cast<rt::Bitmap>(lib->instantiate("parts.Star"));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->picture(), "parts.Star");
    EXPECT_EQ(bmp->nativeWidth(), 32);
    EXPECT_EQ(bmp->nativeHeight(), 30);

    // The object comes from the factory installed in SetUp, so its props show exactly what the
    // library hands to a text factory.
    auto text = std::dynamic_pointer_cast<FakeText>(lib->instantiate("parts.Caption"));
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->props.text.has_value());
    EXPECT_EQ(text->props.text->text, "はこ");
    EXPECT_EQ(text->props.text->fontSize, 20);
    EXPECT_EQ(text->props.text->color, 0x112233u);

    // Taking the factory away in the middle of the test shows that it is looked up at each build:
    // the symbol built a moment ago now gives null and a log line.
    rt::setTextFieldFactory({});
    EXPECT_EQ(lib->instantiate("parts.Caption"), nullptr);
    EXPECT_THAT(logs, Contains(HasSubstr("\"parts.Caption\": no text field factory")));
}

TEST_F(LibraryFixture, SoundsAreRegisteredWithTheirLength) {
    rt::SoundLibrary sounds;
    lib->registerSounds(sounds);
    // The sound that instantiate refuses to build ends up here, and it is the only one in the
    // folder.
    EXPECT_EQ(sounds.size(), 1u);
    auto tap = sounds.find("SE_TAP");
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->lengthMs(), 250);
}

// The test scene that the headless plays and the renderer use builds whole, with no fault logged.
TEST_F(LibraryFixture, ShippedTestSceneBuildsWithEveryPart) {
    auto shipped = std::make_shared<rt::Library>();
    auto r = shipped->loadFolder(std::filesystem::path(ZEMDO_SOURCE_DIR) / "assets/art");
    ASSERT_TRUE(r.ok()) << ::testing::PrintToString(r.errors);
    // Replaces the fixture's library as resolver, because the scene's nested symbols must come
    // from the shipped art. TearDown clears it like the other.
    rt::setSymbolResolver(shipped);
    auto scene = std::dynamic_pointer_cast<rt::Clip>(shipped->instantiate("test.TestScene"));
    ASSERT_NE(scene, nullptr);
    // The sink was in place before this folder was loaded, so an empty list covers both the load
    // and the build.
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);

    auto title = std::dynamic_pointer_cast<FakeText>(scene->findByPath("_title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->props.text->text, "テストシーン");
    EXPECT_NE(std::dynamic_pointer_cast<rt::Bitmap>(scene->findByPath("_picture")), nullptr);
    EXPECT_NE(scene->findByPath("_okBtn/_caption"), nullptr);
    EXPECT_EQ(scene->child("_blinker")->frameOfLabel("off"), 7);

    auto cover = scene->child("_cover");
    // The last index is drawn in front, so the cover must be the final child.
    EXPECT_EQ(scene->getChildIndex(cover), scene->numChildren() - 1);  // z 10: in front
    // Moved away from "loading" first, so the last check passes only if the cover's "covering"
    // frame sends the child back.
    cover->child("_in")->gotoAndStop("inter");
    cover->gotoAndStop("covering");
    EXPECT_TRUE(cover->visible());
    EXPECT_EQ(cover->child("_in")->currentFrameLabel(), "loading");
}

}  // namespace
