// Placed children's opacity and registration point: read from the manifest, refused when out
// of range, and honoured by placement, turning and the pointer's hit test.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/core/EventLoop.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Stage.h"
#include "runtime/input/PointerDispatcher.h"
#include "runtime/library/Library.h"

namespace {

using ::testing::HasSubstr;

// childExtra is spliced in raw straight after the y value of the "_dial" entry, so it must be
// empty or start with a comma, as in ', "alpha": 0'. The "_plain" child has the same symbol and
// takes no extra, which makes it the control for default values.
std::string manifest(const std::string& childExtra) {
    return R"({"symbols": [
      {"name": "x.Dial", "width": 100, "height": 40, "look": {"fill": "#ff0000"},
       "children": [{"name": "_mark", "symbol": "x.Mark", "x": 50, "y": 0}]},
      {"name": "x.Mark", "width": 4, "height": 4},
      {"name": "x.Pic", "kind": "picture", "width": 4, "height": 4},
      {"name": "x.Panel", "width": 640, "height": 400, "children": [
        {"name": "_dial", "symbol": "x.Dial", "x": 300, "y": 200)" +
           childExtra + R"(},
        {"name": "_plain", "symbol": "x.Dial"}]}]})";
}

// A test calls load() before it touches panel or dial, since both are null until then. The symbol
// resolver is global to the runtime, so TearDown clears it and the next test does not inherit this
// library.
struct LoadedPanel : ::testing::Test {
    void load(const std::string& extra) {
        auto r = lib->loadTexts({{"panel.json", manifest(extra)}});
        ASSERT_TRUE(r.ok()) << ::testing::PrintToString(r.errors);
        rt::setSymbolResolver(lib);
        panel = std::dynamic_pointer_cast<rt::Clip>(lib->instantiate("x.Panel"));
        ASSERT_TRUE(panel);
        dial = panel->child<rt::DisplayObject>("_dial");
    }
    void TearDown() override { rt::setSymbolResolver(nullptr); }

    std::shared_ptr<rt::Library> lib = std::make_shared<rt::Library>();
    std::shared_ptr<rt::Clip> panel;
    std::shared_ptr<rt::DisplayObject> dial;
};

TEST_F(LoadedPanel, RegistrationPointIsTheClipsOriginAndItTurnsAboutIt) {
    load(R"(, "registration": [50, 20])");
    auto clip = std::dynamic_pointer_cast<rt::Clip>(dial);
    ASSERT_TRUE(clip);
    // The art moves so that its point (50, 20) lies at the clip's origin, placed at (300, 200).
    EXPECT_EQ(clip->lookBox().x, -50);
    EXPECT_EQ(clip->lookBox().y, -20);
    // Children move with the art: the mark is authored at (50, 0), and taking off the registration
    // point (50, 20) leaves (0, -20).
    EXPECT_EQ(clip->child<rt::DisplayObject>("_mark")->x(), 0);
    EXPECT_EQ(clip->child<rt::DisplayObject>("_mark")->y(), -20);
    rt::Rect b = dial->getBounds(panel.get());
    // In the panel the box starts at 300 - 50 = 250 and 200 - 20 = 180, and it keeps its size of
    // 100 by 40.
    EXPECT_DOUBLE_EQ(b.x, 250);
    EXPECT_DOUBLE_EQ(b.y, 180);
    // The dial spans x 250 to 350 here, so 251 lies just inside the left edge and 351 just past
    // the right one. An unshifted dial would span 300 to 400 and give both answers the other way
    // round.
    EXPECT_TRUE(dial->hitTestPoint(panel->localToGlobal({251, 181})));
    EXPECT_FALSE(dial->hitTestPoint(panel->localToGlobal({351, 181})));
    // A quarter turn about that point.
    dial->setRotation(90);
    b = dial->getBounds(panel.get());
    // The local box runs from -50 to 50 across and -20 to 20 down. Turned by 90 degrees the two
    // ranges swap, so around (300, 200) it covers x 280 to 320 and y 150 to 250. The tolerance
    // absorbs the rounding of sine and cosine.
    EXPECT_NEAR(b.x, 280, 1e-9);
    EXPECT_NEAR(b.y, 150, 1e-9);
    EXPECT_NEAR(b.width, 40, 1e-9);
    EXPECT_NEAR(b.height, 100, 1e-9);
    auto plain = panel->child<rt::Clip>("_plain");
    EXPECT_EQ(plain->registration().x, 0);
    EXPECT_EQ(plain->lookBox().x, 0);
}

TEST_F(LoadedPanel, InvisibleTapAreaIsStillHit) {
    load(R"(, "alpha": 0)");
    EXPECT_EQ(dial->alpha(), 0);
    EXPECT_EQ(panel->child<rt::DisplayObject>("_plain")->alpha(), 1);
    rt::EventLoop loop;
    auto stage = std::make_shared<rt::Stage>(loop);
    stage->addChild(panel);
    // Without a registration point the dial covers (300, 200) to (400, 240), so (310, 210) falls
    // on it and misses "_plain", which sits at the panel's origin.
    EXPECT_EQ(rt::PointerDispatcher::findTarget(*stage, {310, 210}).get(), dial.get());
}

// extra is the text handed to manifest(), and fault is the part of the error that must appear
// after the child's name.
struct BadLookCase {
    const char* name;
    const char* extra;
    const char* fault;
};

class BadPlacedLook : public ::testing::TestWithParam<BadLookCase> {};

TEST(PlacedLook, RegistrationPointOfAPictureOrTextIsRefused) {
    for (const std::string child :
         {R"({"name": "_pic", "symbol": "x.Pic", "registration": [2, 2]})",
          R"({"name": "_txt", "text": {"value": "a"}, "registration": [1, 1]})"}) {
        rt::Library lib;
        auto r = lib.loadTexts(
            {{"h.json", R"({"symbols": [{"name": "x.Pic", "kind": "picture", "width": 4,
              "height": 4}, {"name": "x.Holder", "children": [)" +
                            child + "]}]}"}});
        ASSERT_FALSE(r.ok());
        ASSERT_EQ(r.errors.size(), 1u) << ::testing::PrintToString(r.errors);
        EXPECT_THAT(r.errors[0], HasSubstr(": a registration point needs a clip symbol"));
        // The match ends at the underscore because the two children, "_pic" and "_txt", share only
        // that much of their names.
        EXPECT_THAT(r.errors[0], HasSubstr(R"(symbol "x.Holder": child "_)"));
    }
}

TEST_P(BadPlacedLook, IsRefusedNamingTheChild) {
    rt::Library lib;
    auto r = lib.loadTexts({{"panel.json", manifest(GetParam().extra)}});
    ASSERT_FALSE(r.ok());
    // Exactly one error is wanted, so a bad field must not set off further complaints about the
    // same child.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_THAT(r.errors[0], HasSubstr("panel.json: symbol \"x.Panel\": child \"_dial\": "));
    EXPECT_THAT(r.errors[0], HasSubstr(GetParam().fault));
}

INSTANTIATE_TEST_SUITE_P(
    Manifest, BadPlacedLook,
    ::testing::Values(
        BadLookCase{"AlphaAboveOne", R"(, "alpha": 1.5)", "alpha must lie between 0 and 1"},
        BadLookCase{"AlphaBelowZero", R"(, "alpha": -0.1)", "alpha must lie between 0 and 1"},
        BadLookCase{"AlphaNotANumber", R"(, "alpha": "half")", "field \"alpha\" must be a number"},
        BadLookCase{"RegistrationOneNumber", R"(, "registration": [5])",
                    "field \"registration\" must be [x, y]"},
        BadLookCase{"RegistrationText", R"(, "registration": ["a", 1])",
                    "field \"registration\" must be [x, y]"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
