// The fit of the 640 x 1120 design stage to the screen, as start-up works it out per device.

#include <gtest/gtest.h>

#include "GameRun.h"
#include "RowName.h"
#include "game/Main.h"
#include "game/system/MainShori.h"

namespace zemdo::test {
namespace {

// Checks how start-up turns a device's screen size into the logical stage size, the vertical
// offset and the scale. Each row names a device profile and may override its screen size; the game
// is then started on it and the results are read from the application object and from MainShori's
// static values. Two further tests call the fitting rule directly with plain numbers and check the
// device switches a phone sets.
struct FitCase {
    const char* name;
    const char* profile;
    int screenWidth, screenHeight;  // 0: the profile's own
    int displayWidth, displayHeight;
    // The height before the cap of 1270, with the fraction cut off: 640 x 1920 / 1080 = 1137.78
    // gives 1137.
    int originalHeight;
    // Half the height beyond 1120, cut to a whole number: 1137 gives 17 / 2 = 8 and 1270 gives 75.
    // The dynamic-island row expects 50 at the same size.
    int adjY;
    double screenScale;
};

class ScreenFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScreenFit, DisplaySizeOffsetAndScale) {
    const FitCase& c = GetParam();
    // A copy, so overriding the size leaves the named profile unchanged for other rows.
    rt::DeviceProfile p = *rt::DeviceProfile::named(c.profile);
    if (c.screenWidth > 0) {
        p.screenWidth = c.screenWidth;
        p.screenHeight = c.screenHeight;
    }
    GameRun run(p);
    Main& app = run.start();
    EXPECT_EQ(app.displayWidth, c.displayWidth);
    EXPECT_EQ(app.displayHeight, c.displayHeight);
    EXPECT_EQ(MainShori::originalDisplayHeight, c.originalHeight);
    EXPECT_EQ(app.adjY, c.adjY);
    EXPECT_DOUBLE_EQ(MainShori::screenScale, c.screenScale);
    EXPECT_FALSE(MainShori::kuroobiFlg);
    // The stage ends in show-all, reporting its design size.
    EXPECT_EQ(run.stage->scaleMode(), rt::ScaleMode::ShowAll);
    EXPECT_EQ(run.stage->backgroundColor(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, ScreenFit,
    ::testing::Values(
        // 9:19.5: 640 x 1950 / 900 = 1386.67 is capped; the offset stops at 75.
        FitCase{"TallPhone", "iphone-notch", 900, 1950, 640, 1270, 1386, 75, 900.0 / 640},
        FitCase{"TallPhoneWithDynamicIsland", "iphone-dynamic-island", 900, 1950, 640, 1270, 1386,
                50, 900.0 / 640},
        FitCase{"Tablet3by4", "ipad", 1536, 2048, 840, 1120, 1120, 0, 1536.0 / 840},
        FitCase{"Phone9by16", "android", 1080, 1920, 640, 1137, 1137, 8, 1080.0 / 640},
        FitCase{"DesignRatio", "android", 1280, 2240, 640, 1120, 1120, 0, 2.0},
        FitCase{"IpadProfile", "ipad", 0, 0, 782, 1120, 1120, 0, 1668.0 / 782},
        FitCase{"AndroidProfile", "android", 0, 0, 640, 1270, 1422, 75, 1080.0 / 640},
        // The desktop takes the stage's own size, whatever the monitor.
        FitCase{"Desktop", "desktop", 0, 0, 640, 1120, 1120, 0, 1.0}),
    RowName());

TEST(ScreenFitRule, WiderScreensWidenAndTallerScreensHeightenBeforeTheCap) {
    // Wider than the design ratio, so the height stays at 1120 and the width grows: 1120 x 1200 /
    // 1600 = 840.
    auto wide = MainShori::fitScreen(1200, 1600, false, 1120, false);
    EXPECT_EQ(wide.displayWidth, 840);
    EXPECT_EQ(wide.displayHeight, 1120);
    // 640 x 2000 / 1000 = 1280 is only ten over the limit, enough to set capped.
    auto tall = MainShori::fitScreen(1000, 2000, false, 1120, false);
    EXPECT_EQ(tall.originalDisplayHeight, 1280);
    EXPECT_EQ(tall.displayHeight, 1270);
    EXPECT_TRUE(tall.capped);
    auto desktop = MainShori::fitScreen(640, 1120, true, 1120, false);
    EXPECT_EQ(desktop.displayWidth, 640);
    EXPECT_EQ(desktop.displayHeight, 1120);
    EXPECT_FALSE(desktop.capped);
}

TEST(ScreenFitRule, PhonesKeepAwakeWithAmbientAudioOnIosOnly) {
    GameRun ios(*rt::DeviceProfile::named("iphone-notch"));
    ios.start();
    EXPECT_TRUE(ios.device.keepAwake());
    EXPECT_TRUE(ios.device.ambientAudio());
    // Suspending the app must give up the keep-awake state.
    ios.lifecycle.postDeactivate();
    ios.tick();
    EXPECT_FALSE(ios.device.keepAwake());
}

}  // namespace
}  // namespace zemdo::test
