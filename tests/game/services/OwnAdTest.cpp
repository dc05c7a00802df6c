// The own full-screen ad and the app wall on a phone profile, whose web views are the runtime's
// fakes: the title test, the navigation rule, the 3 s time-out, failures, reopening, and the
// conversion of stage rectangles to screen pixels per profile.

#include <gtest/gtest.h>

#include "GameRun.h"
#include "RowName.h"
#include "game/Appjisha.h"
#include "game/Main.h"
#include "game/Zengamen.h"
#include "game/ads/AdManager.h"
#include "game/lib/OwnAdLoader.h"
#include "game/system/Ad/NativeWebViewPackage.h"
#include "game/system/MainShori.h"
#include "game/system/SceneController.h"

namespace zemdo::test {
namespace {

// The title is the one input of the test: passes is the verdict expected for a page that finished
// loading with it.
struct TitleCase {
    const char* name;
    const char* title;
    bool passes;
};

class TitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleTest, ErrorPagesFail) {
    EXPECT_EQ(OwnAdLoader::passesTitleTest(GetParam().title), GetParam().passes);
}

// The marks count wherever they stand. "404" and "Not Found" begin at position 0, which a search
// must not take for no match, and the last row has its mark at the end of an otherwise ordinary
// title.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleTest,
    ::testing::Values(TitleCase{"Good", "おすすめアプリ", true}, TitleCase{"Empty", "", false},
                      TitleCase{"MissingPage", "404 Not Found", false},
                      TitleCase{"NotFirst", "Not Found", false},
                      TitleCase{"MarkFirst", "404", false},
                      TitleCase{"JapaneseError", "ページが見つかりません", false},
                      TitleCase{"MarkInside", "お知らせ 404", false}),
    RowName());

// Each test gets a fresh run on the Android profile, already started and two ticks on, with web
// views that load nothing until the test says how the page ended.
class OwnAdTest : public ::testing::Test {
protected:
    OwnAdTest()
        : run(*rt::DeviceProfile::named("android"),
              {"api_host=127.0.0.1:9", "push_host=127.0.0.1:9", "id_service_host=id.test"}) {}
    void SetUp() override {
        run.start();
        run.ticks(2);
    }
    AdManager& ads() { return *run.app().adManager; }
    // The view created last, which is the new overlay's view once one overlay has replaced
    // another. At least one view must exist, as back() on an empty list is undefined.
    rt::FakeWebView& lastView() { return *run.nativeFakes->webViews->views().back(); }
    int viewCount() { return static_cast<int>(run.nativeFakes->webViews->views().size()); }
    GameRun run;
};

// Follows one ad from its request to its close button. The overlay counts as displayed from the
// start, but its frame with the button appears after the page has passed the title test.
TEST_F(OwnAdTest, FullScreenAdShowsOnAGoodPageAndClosesWithItsButton) {
    ads()._start_jishaZengamen();
    EXPECT_EQ(ads().zengamenCnt, 1);
    auto& z = *ads().jishaZengamen();
    ASSERT_EQ(lastView().loads().size(), 1u);
    const std::string url = lastView().loads()[0];
    EXPECT_TRUE(url.starts_with("https://127.0.0.1:9/app_cm/300x250_disp_ver2.php?app_id=184&d_h="))
        << url;
    EXPECT_NE(url.find("&v_no=1.0.0&runtime_v=1&platform=native&xram="), std::string::npos) << url;
    EXPECT_TRUE(ads()._is_disp_jishaZengamen());
    EXPECT_FALSE(z.child<rt::Clip>("mc_adFrame")->visible()) << "no close button before the page";
    lastView().finishLoad("おすすめ");
    // The finished load takes effect in the overlay after a tick, so the state is read after one.
    run.tick();
    EXPECT_EQ(z.stat, Zengamen::STAT_SUCCESS);
    EXPECT_TRUE(z.child<rt::Clip>("mc_adFrame")->visible());
    EXPECT_GE(lastView().viewport().y, 0) << "placed on the screen";
    // Later than the time-out: a shown page stays.
    run.away(4000);
    EXPECT_TRUE(ads()._is_disp_jishaZengamen());
    auto* close = z.child<rt::Clip>("mc_adFrame")->child<rt::Clip>("button_close").get();
    rt::PointerEvent press(rt::PointerEventType::Press, true, 0, 0);
    // The press goes straight to the button's listeners, so no position on the stage matters and
    // the coordinates can stay 0.
    close->callListeners(press);
    EXPECT_FALSE(ads()._is_disp_jishaZengamen());
    // A negative y is how a view is taken off the screen; the view itself still exists and can be
    // asked for its rectangle.
    EXPECT_LT(lastView().viewport().y, 0) << "parked";
    EXPECT_EQ(run.tracesWith("ad own ad down").size(), 1u);
}

TEST_F(OwnAdTest, FullScreenAdNotShownWithinThreeSecondsClosesItself) {
    ads()._start_jishaZengamen();
    // 2999 ms and then 1 ms more bracket the limit: the ad must still be up one millisecond before
    // the three seconds end.
    run.away(2999);
    EXPECT_TRUE(ads()._is_disp_jishaZengamen());
    run.away(1);
    EXPECT_FALSE(ads()._is_disp_jishaZengamen());
    EXPECT_EQ(run.tracesWith("ad own ad down").size(), 1u);
    EXPECT_FALSE(ads().jishaZengamen()->child<rt::Clip>("mc_adFrame")->visible());
}

TEST_F(OwnAdTest, DroppedFullScreenAdNeverHearsItsTimeOut) {
    ads()._start_jishaZengamen();
    // A weak pointer does not keep the overlay alive, so expired() tells whether closing released
    // the last owner.
    std::weak_ptr<Zengamen> overlay = ads().jishaZengamen();
    ads().closeAllAdsAndJisha();
    EXPECT_TRUE(overlay.expired());
    EXPECT_EQ(run.tracesWith("ad own ad down").size(), 1u);
    // The timer would have fired at 3 s. A second trace after 5 s would mean that it still acted
    // for an overlay that is gone.
    run.away(5000);
    EXPECT_EQ(run.tracesWith("ad own ad down").size(), 1u) << "no second stop";
}

struct FailCase {
    const char* name;
    bool errorEvent;  // else a page that fails the title test
};

// WithParamInterface is used because OwnAdTest already derives from ::testing::Test; TestWithParam
// would bring that base in a second time.
class FullScreenFailure : public OwnAdTest, public ::testing::WithParamInterface<FailCase> {};

// Both kinds of failure must end alike: overlay parked, state failed, and no new request when the
// same overlay is started again.
TEST_P(FullScreenFailure, LeavesTheOverlayOffScreenAndAStartShowsNothing) {
    ads()._start_jishaZengamen();
    auto& z = *ads().jishaZengamen();
    if (GetParam().errorEvent)
        lastView().failLoad("unreachable");
    else
        lastView().finishLoad("404 Not Found");
    run.tick();
    EXPECT_EQ(z.stat, Zengamen::STAT_FAILURE);
    EXPECT_FALSE(ads()._is_disp_jishaZengamen());
    // Overlay and web view are parked separately, the overlay by its x and the view by a negative
    // y, so both are checked.
    EXPECT_EQ(z.x(), -3000);
    EXPECT_LT(lastView().viewport().y, 0);
    // Counted before _start(), so the comparison below notices a request made by that call.
    const auto loads = lastView().loads().size();
    z._start();
    EXPECT_FALSE(z.isStart());
    EXPECT_EQ(lastView().loads().size(), loads) << "no request after a failure";
}

INSTANTIATE_TEST_SUITE_P(Cases, FullScreenFailure,
                         ::testing::Values(FailCase{"ErrorEvent", true},
                                           FailCase{"ErrorPage", false}),
                         RowName());

// The number of loads tells the story: one for the first opening, two after the failed wall is
// opened again, and still two when the wall that loaded well is reopened.
TEST_F(OwnAdTest, WallReopensAtOnceAfterAGoodPageAndLoadsAgainAfterAFailure) {
    ads()._start_jishaWall();
    auto wall = ads().jishaWall();
    ASSERT_TRUE(wall);
    ASSERT_EQ(lastView().loads().size(), 1u);
    EXPECT_TRUE(lastView().loads()[0].starts_with(
        "https://127.0.0.1:9/prof/index_ver3.php?app_id=184&v_no=1.0.0&width=620&height="));
    lastView().failLoad("down");
    run.tick();
    EXPECT_EQ(wall->stat, Appjisha::STAT_FAILURE);
    EXPECT_TRUE(ads()._is_disp_jishaWall()) << "the wall stays up until closed";
    // The loading animation stays visible after the failure, in contrast to the full-screen ad,
    // which takes itself off the screen.
    EXPECT_TRUE(wall->child<rt::Clip>("anim_loading")->visible());
    // The wall has to be stopped before it can be started again, here and after the good page.
    wall->call_stop(0);
    EXPECT_FALSE(ads()._is_disp_jishaWall());
    wall->_start();
    ASSERT_EQ(lastView().loads().size(), 2u) << "a failed wall loads again";
    lastView().finishLoad("おすすめ");
    run.tick();
    EXPECT_EQ(wall->stat, Appjisha::STAT_SUCCESS);
    wall->call_stop(0);
    wall->_start();
    EXPECT_EQ(lastView().loads().size(), 2u) << "a good wall reopens without a request";
    EXPECT_TRUE(ads()._is_disp_jishaWall());
}

// Tried in both directions: starting one overlay leaves the manager with a null pointer for the
// other, not merely a hidden object.
TEST_F(OwnAdTest, EachOverlayDropsTheOther) {
    ads()._start_jishaZengamen();
    ads()._start_jishaWall();
    EXPECT_FALSE(ads().jishaZengamen());
    EXPECT_TRUE(ads()._is_disp_jishaWall());
    ads()._start_jishaZengamen();
    EXPECT_FALSE(ads().jishaWall());
    EXPECT_TRUE(ads()._is_disp_jishaZengamen());
}

struct NavCase {
    const char* name;
    bool pageShown;      // the page passed the title test
    // The word "bare" is replaced in the test by the loader's own adUrl, which is not known before
    // the ad has started.
    const char* target;  // "" : a link of the page
    bool opensBrowser;
};

class Navigation : public OwnAdTest, public ::testing::WithParamInterface<NavCase> {};

// Lets the view navigate and reads back two things: whether the view was allowed to follow the
// link, and whether the browser was given it.
TEST_P(Navigation, LinksOfTheLoadedPageGoToTheBrowser) {
    const NavCase& c = GetParam();
    ads()._start_jishaZengamen();
    if (c.pageShown) {
        lastView().finishLoad("おすすめ");
        run.tick();
    } else {
        // Still loading: the view has reached the page, no title test has run.
        lastView().finishLoad("");
        run.tick();
        ads()._start_jishaZengamen();
    }
    std::string target = c.target;
    if (target == "bare") target = ads().jishaZengamen()->loader()->adUrl;
    lastView().navigate(target);
    run.tick();
    ASSERT_FALSE(lastView().navigations().empty());
    // The second part of a recorded navigation is true when the view may follow it, so it is the
    // opposite of opensBrowser.
    EXPECT_EQ(lastView().navigations().back().second, !c.opensBrowser);
    const bool opened =
        !run.browser.openedUrls().empty() && run.browser.openedUrls().back() == target;
    // Being refused by the view is not enough to reach the browser's list: the market link is
    // refused as well, but only targets that begin with http are expected among the opened pages.
    EXPECT_EQ(opened, c.opensBrowser && std::string(c.target).starts_with("http"));
}

// The first and the last row use the same link and differ in pageShown alone. The id service may
// load inside the view because its host is the id_service_host given by the fixture.
INSTANTIATE_TEST_SUITE_P(
    Cases, Navigation,
    ::testing::Values(NavCase{"LinkOfShownPage", true, "https://store.test/app", true},
                      NavCase{"IdService", true, "https://id.test/sync?x=1", false},
                      NavCase{"BarePageUrl", true, "bare", false},
                      NavCase{"OtherScheme", true, "market://details?id=1", true},
                      NavCase{"WhileLoading", false, "https://store.test/app", false}),
    RowName());

// The screen holds the sizes in the order named above the cases; x, y, w and h are a rectangle in
// stage units, expected the same one in screen pixels.
struct PixelCase {
    const char* name;
    NativeWebViewPackage::Screen screen;
    double x, y, w, h;
    rt::PixelRect expected;
};

class PixelConversion : public ::testing::TestWithParam<PixelCase> {};

// Worked through for the Android row: s is 1080 / 640 = 1.6875, so x is 80 * s = 135 and the width
// 480 * s = 810. The design is 1120 * s = 1890 pixels high, which leaves (2400 - 1890) / 2 = 255
// above it, and y is 255 + 360 * s = 862.5. The comparison allows for the last bits of rounding.
TEST_P(PixelConversion, StageRectangleToScreenPixels) {
    const PixelCase& c = GetParam();
    const rt::PixelRect r = NativeWebViewPackage::toScreenPixels(c.x, c.y, c.w, c.h, c.screen);
    EXPECT_DOUBLE_EQ(r.x, c.expected.x);
    EXPECT_DOUBLE_EQ(r.y, c.expected.y);
    EXPECT_DOUBLE_EQ(r.width, c.expected.width);
    EXPECT_DOUBLE_EQ(r.height, c.expected.height);
}

// Screens as the profiles' fits give them: X, Y, Wd, Hd, Ws, Hs, dpi, Android.
INSTANTIATE_TEST_SUITE_P(
    Cases, PixelConversion,
    ::testing::Values(
        // Desktop: the window shows the 640 x 1120 design at scale 1.
        PixelCase{"Desktop",
                  {640, 1120, 640, 1120, 640, 1120, 96, false},
                  80,
                  360,
                  480,
                  400,
                  {80, 360, 480, 400}},
        // iPhone 828 x 1792: s = 828 / 640, Hd 1385; Y/X > 2 and 326 dpi add e = s.
        PixelCase{"IphoneNotch",
                  {828, 1792, 640, 1385, 828, 1792, 326, false},
                  80,
                  360,
                  480,
                  400,
                  {103.5, 360 * 1.29375 + (1792 - 1385 * 1.29375) / 2 + 173, 621, 517.5}},
        // iPad 1668 x 2388: wider than the design, s = 2388 / 1120, horizontal.
        PixelCase{"Ipad",
                  {1668, 2388, 782, 1120, 1668, 2388, 264, false},
                  80,
                  360,
                  480,
                  400,
                  {80 * 2388.0 / 1120 + 151, 360 * 2388.0 / 1120, 480 * 2388.0 / 1120,
                   400 * 2388.0 / 1120}},
        // Android 1080 x 2400: s = 1080 / 640; y shifted by the half differences.
        PixelCase{"Android",
                  {1080, 2400, 640, 1270, 1080, 2400, 420, true},
                  80,
                  360,
                  480,
                  400,
                  {135, (2400 - 1120 * 1080.0 / 640) / 2 + 360 * 1.6875, 810, 675}}),
    RowName());

TEST_F(OwnAdTest, ParkingReachesTheViewUnconvertedAndHidesItOnAndroid) {
    NativeWebViewPackage view;
    // The type is set before view() is asked for; the assertion below needs a view to exist after
    // it.
    view.setType(NativeWebViewPackage::TYPE_WALL);
    auto* v = view.view();
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->visible()) << "Android views start hidden";
    // A negative y means parking: the rectangle arrives with its stage numbers, width still 620,
    // and the view stays hidden.
    view.setViewPort(10, -2000, 620, 1000);
    EXPECT_EQ(v->viewport(), (rt::PixelRect{10, -2000, 620, 1000}));
    EXPECT_FALSE(v->visible());
    view.setViewPort(10, 100, 620, 1000);
    EXPECT_TRUE(v->visible());
    // With y back on the stage the same width is converted: 620 * 1.6875 = 1046.25 pixels.
    EXPECT_DOUBLE_EQ(v->viewport().width, 620 * 1080.0 / 640) << "converted";
}

}  // namespace
}  // namespace zemdo::test

namespace zemdo::test {
namespace {

// Runs the title scene itself instead of calling the manager, so the ad has to start on its own
// within the first ticks.
TEST(OwnAdDesktop, TheTitlesFullScreenAdShowsOncePerRunAndAgainAfterAReboot) {
    GameRun run;
    run.start();
    run.ticks(24);
    auto& ads = *run.app().adManager;
    EXPECT_EQ(run.tracesWith("ad _start_jishaZengamen").size(), 1u);
    ASSERT_TRUE(ads._is_disp_jishaZengamen());
    auto own = ads.jishaZengamen();
    EXPECT_EQ(own->stat, Zengamen::STAT_SUCCESS) << "the desktop's page passes the title test";
    // The placeholder of the page lies over the ad area in the window.
    auto views = run.native.webViews->liveViews();
    ASSERT_EQ(views.size(), 1u);
    // The desktop shows the stage at scale 1, so the pixels equal the stage rectangle, as in the
    // Desktop case of PixelConversion.
    EXPECT_EQ(views[0]->viewport(), (rt::PixelRect{80, 360, 480, 400}));
    own->call_zengamen_stop(0);
    EXPECT_FALSE(ads._is_disp_jishaZengamen());
    EXPECT_LT(views[0]->viewport().y, 0) << "parked";
    // Back on the title in the same run: no second full-screen ad.
    run.app().sceneController->toScene(*run.app().titleSceneClass);
    run.ticks(40);
    EXPECT_EQ(run.tracesWith("ad _start_jishaZengamen").size(), 1u);
    // A reboot resets the count: the title shows it again.
    MainShori::instance()->reboot();
    run.ticks(40);
    // The searched text ends in 1 this time, so both starts must have traced that number. A count
    // that had gone on to 2 after the reboot would not match.
    EXPECT_EQ(run.tracesWith("ad _start_jishaZengamen 1").size(), 2u);
    EXPECT_TRUE(ads._is_disp_jishaZengamen());
}

TEST(OwnAdDesktop, TheTitlesAppWallButtonOpensTheWallAndItsCloseButtonClosesIt) {
    GameRun run;
    run.start();
    run.ticks(24);
    auto& ads = *run.app().adManager;
    // The title's own full-screen ad is already up after the start and is closed first, so the
    // wall opens over a free screen.
    ads.jishaZengamen()->call_zengamen_stop(0);
    ads._start_jishaWall();
    auto wall = ads.jishaWall();
    ASSERT_TRUE(wall && wall->isStart());
    run.tick();
    EXPECT_EQ(wall->stat, Appjisha::STAT_SUCCESS);
    // The same 620 that the wall puts into its request as the width.
    EXPECT_EQ(wall->getChildByName("mc_in")->width(), 620);
    rt::PointerEvent press(rt::PointerEventType::Press, true, 0, 0);
    wall->getChildByName("button_close")->callListeners(press);
    EXPECT_FALSE(ads._is_disp_jishaWall());
    // The wall object is kept after closing and moved to x -3000, which lets it be opened again.
    EXPECT_EQ(wall->x(), -3000) << "the wall waits outside the screen";
}

}  // namespace
}  // namespace zemdo::test
