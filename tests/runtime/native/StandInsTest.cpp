/*
 * Pins down how the fake and desktop versions of the platform services behave: tracking, sharing,
 * web views, notifications and the remote notifier. Each test turns the signals it receives into
 * short strings in one shared list, so a single comparison checks both content and order. Calls
 * that lead to an event only queue it in the event loop, and state such as a status or location
 * changes when deliver() runs. Ending a view or a service drops what it still had queued, even
 * when a handler does so in the middle of an event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/native/DesktopTrackingAuthorization.h"
#include "runtime/native/DesktopWebView.h"
#include "runtime/native/DesktopWebViewService.h"
#include "runtime/native/FakeNotificationService.h"
#include "runtime/native/FakeRemoteNotifier.h"
#include "runtime/native/FakeShareSheet.h"
#include "runtime/native/FakeTrackingAuthorization.h"
#include "runtime/native/FakeWebView.h"
#include "runtime/native/FakeWebViewService.h"
#include "runtime/native/NativeServices.h"

namespace {
using rt::TrackingStatus;

struct LoopFixture : ::testing::Test {
    rt::EventLoop loop;
    std::vector<std::string> seen;
};

// --- tracking authorisation and advertising id

TEST_F(LoopFixture, FakeTrackingAnswersArriveBetweenTicks) {
    rt::FakeTrackingAuthorization t(loop);
    t.authorizationChanged.connect([&](TrackingStatus s) {
        seen.push_back("status:" + std::string(rt::TrackingAuthorization::statusName(s)));
    });
    t.advertisingId.connect([&](const std::string& id) { seen.push_back("id:" + id); });
    t.advertisingIdError.connect([&](const std::string& m) { seen.push_back("error:" + m); });

    t.requestAuthorization();
    t.answerAuthorization(TrackingStatus::Denied);
    EXPECT_EQ(t.status(), TrackingStatus::NotDetermined);  // not before the event arrives
    t.requestAdvertisingId();
    t.answerAdvertisingId("0000-AD");
    // The fake does not pair answers with requests: one request is followed by both an id and a
    // failure, and both arrive in the order they were queued.
    t.failAdvertisingId("timed out");
    loop.tick();
    EXPECT_TRUE(seen.empty());
    loop.deliver();
    EXPECT_EQ(t.status(), TrackingStatus::Denied);
    EXPECT_EQ(seen, (std::vector<std::string>{"status:denied", "id:0000-AD", "error:timed out"}));
    EXPECT_EQ(t.authorizationRequests(), 1);
    EXPECT_EQ(t.advertisingIdRequests(), 1);
}

TEST_F(LoopFixture, DesktopTrackingIsUnsupportedAndItsIdRequestFails) {
    // Held by pointer so that the test can destroy it while an answer is still waiting in the
    // loop.
    auto t = std::make_unique<rt::DesktopTrackingAuthorization>(loop);
    EXPECT_FALSE(t->isSupported());
    EXPECT_EQ(t->status(), TrackingStatus::Unavailable);
    t->advertisingId.connect([&](const std::string& id) { seen.push_back("id:" + id); });
    t->advertisingIdError.connect([&](const std::string& m) { seen.push_back("error:" + m); });
    t->requestAdvertisingId();
    // The failure is queued and not raised inside the request, so a caller can finish its own work
    // before it hears of it.
    EXPECT_TRUE(seen.empty());
    loop.deliver();
    EXPECT_EQ(seen, (std::vector<std::string>{"error:not supported on this device"}));

    // An answer still queued when the stand-in goes away is dropped.
    t->requestAdvertisingId();
    t.reset();
    loop.deliver();
    // The one entry is the error delivered earlier. The second request added nothing.
    EXPECT_EQ(seen.size(), 1u);
}

// --- share sheet

TEST_F(LoopFixture, FakeShareSheetRecordsRequestsAndDeliversScriptedEvents) {
    rt::FakeShareSheet sheet(loop);
    sheet.events.connect([&](const rt::ShareEvent& e) {
        // The names are looked up by the numeric value of the event type, so their order must
        // match the ShareEventType enumeration, and a new type needs an entry here.
        static const char* kNames[] = {"completed", "cancelled", "failed", "closed"};
        // The activity and the error are joined without a separator. Completed with "line" gives
        // "completed:line", and Closed with both empty gives "closed:".
        seen.push_back(std::string(kNames[static_cast<int>(e.type)]) + ":" + e.activityType +
                       e.error);
    });
    // Multi-byte text and a line break are included to show that the request is recorded
    // unchanged.
    rt::ShareRequest req{"07「謎の箱」\n#ゼムド", "BMP_SHARE", ""};
    EXPECT_TRUE(sheet.share(req));
    sheet.raise({rt::ShareEventType::Completed, "line", ""});
    sheet.raise({rt::ShareEventType::Closed, "", ""});
    EXPECT_TRUE(seen.empty());
    loop.deliver();
    EXPECT_EQ(seen, (std::vector<std::string>{"completed:line", "closed:"}));

    sheet.setRefuse(true);
    EXPECT_FALSE(sheet.share(req));
    // Refusal is switched off again first, so the next false comes from missing support alone.
    sheet.setRefuse(false);
    sheet.setSupported(false);
    EXPECT_FALSE(sheet.share(req));
    // Refused requests are recorded as well, so three calls give three entries though only the
    // first was accepted.
    EXPECT_EQ(sheet.requests(), (std::vector<rt::ShareRequest>{req, req, req}));
}

// --- web views

struct WebViewFixture : LoopFixture {
    // Call this before connecting a handler that ends the view. Handlers run in the order they
    // were connected, so the event is then noted before the view goes.
    void watch(rt::WebView& v) {
        v.complete.connect([&] { seen.push_back("complete:" + v.title()); });
        v.locationChange.connect([&](const std::string& u) { seen.push_back("location:" + u); });
        v.locationChanging.connect([&](rt::LocationChangingEvent& e) {
            seen.push_back("changing:" + e.url);
            // Addresses that contain "/link" are cancelled and others go through, which lets one
            // test cover both outcomes.
            if (e.url.find("/link") != std::string::npos) e.preventDefault();
        });
        v.error.connect([&](const std::string& m) { seen.push_back("error:" + m); });
    }
};

TEST_F(WebViewFixture, DesktopViewRecordsLoadsAndReportsThemComplete) {
    rt::DesktopWebViewService service(loop);
    // Negative coordinates put the view off screen, and they must come back unchanged.
    auto view = service.create({-2000, -2000, 600, 500});
    ASSERT_TRUE(view);
    watch(*view);
    EXPECT_EQ(view->viewport(), (rt::PixelRect{-2000, -2000, 600, 500}));
    view->setViewport({10, 20, 300, 250});
    EXPECT_EQ(view->viewport(), (rt::PixelRect{10, 20, 300, 250}));

    const std::string page = "https://api.test/app_cm/300x250_disp_ver2.php?app_id=184&xram=7";
    EXPECT_TRUE(view->loadUrl(page));
    // A file address is refused at once: the call returns false, no event follows, and the address
    // is missing from loads() below.
    EXPECT_FALSE(view->loadUrl("file:///etc/passwd"));
    EXPECT_TRUE(seen.empty());
    // The location stays empty until the queued event is delivered, even though the load was
    // accepted.
    EXPECT_EQ(view->location(), "");
    loop.deliver();
    EXPECT_EQ(seen, (std::vector<std::string>{"location:" + page, std::string("complete:") +
                                                                      rt::DesktopWebView::kTitle}));
    EXPECT_EQ(view->location(), page);
    EXPECT_EQ(service.loads(), (std::vector<std::string>{page}));

    // Ending the service ends its views; what they had queued is dropped.
    seen.clear();
    // This load is accepted and queued, then dropped because the service ends before the loop
    // delivers.
    EXPECT_TRUE(view->loadUrl(page));
    service.dispose();
    loop.deliver();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(view->disposed());
    EXPECT_FALSE(view->visible());
    EXPECT_FALSE(view->loadUrl(page));
}

TEST_F(WebViewFixture, FakeViewNavigationsCanBeCancelled) {
    rt::FakeWebViewService service(loop);
    auto made = service.create({0, 0, 480, 400});
    ASSERT_TRUE(made);
    // This is the view just made, reached through its fake type for the scripting calls that the
    // plain interface lacks.
    auto& view = *service.views().at(0);
    watch(view);
    EXPECT_TRUE(view.loadUrl("https://api.test/ad"));
    // Loading only queues the location here. The page completes when the test says so, with the
    // title given.
    view.finishLoad("おすすめ");
    view.navigate("https://api.test/link");  // cancelled by the handler
    view.navigate("https://api.test/redirect");
    view.failLoad("net error");
    // stop() is counted but does not remove events already queued, so the whole list below still
    // arrives.
    view.stop();
    loop.deliver();
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "location:https://api.test/ad", "complete:おすすめ",
                        "changing:https://api.test/link", "changing:https://api.test/redirect",
                        "location:https://api.test/redirect", "error:net error"}));
    // The flag tells whether the navigation went ahead: false for the cancelled link, true for the
    // redirect. The link therefore has a "changing" entry but no "location" entry.
    EXPECT_EQ(view.navigations(),
              (std::vector<std::pair<std::string, bool>>{{"https://api.test/link", false},
                                                         {"https://api.test/redirect", true}}));
    EXPECT_EQ(view.location(), "https://api.test/redirect");
    EXPECT_EQ(view.stops(), 1);
    view.setRefuseLoads(true);
    EXPECT_FALSE(view.loadUrl("https://api.test/ad"));
    // The refused load is recorded too: one accepted plus one refused makes two.
    EXPECT_EQ(view.loads().size(), 2u);
    EXPECT_EQ(service.createdWith(), (std::vector<rt::PixelRect>{{0, 0, 480, 400}}));
}

// A handler may end the view (dispose it, drop the last reference): the event in progress
// stops there and nothing more of that view arrives.
TEST_F(WebViewFixture, HandlerThatEndsTheViewStopsItsEvents) {
    rt::FakeWebViewService service(loop);
    auto made = service.create({0, 0, 480, 400});
    ASSERT_TRUE(made);
    auto& view = *service.views().at(0);
    watch(view);
    // Connected after watch(), so the location is noted first and the view disposed second. The
    // completion already in the queue must then not arrive.
    view.locationChange.connect([&](const std::string&) { made->dispose(); });
    EXPECT_TRUE(view.loadUrl("https://api.test/ad"));
    view.finishLoad("おすすめ");
    loop.deliver();
    EXPECT_EQ(seen, (std::vector<std::string>{"location:https://api.test/ad"}));
    EXPECT_TRUE(made->disposed());

    seen.clear();
    // Made without a service, so direct is the only owner and resetting it really destroys the
    // view.
    auto direct = std::make_shared<rt::FakeWebView>(loop, rt::PixelRect{0, 0, 480, 400});
    watch(*direct);
    direct->locationChanging.connect([&](rt::LocationChangingEvent& e) {
        if (e.url.find("/close") == std::string::npos) return;
        direct->dispose();
        direct.reset();
    });
    direct->navigate("https://api.test/close");
    // Both navigations are queued before anything is delivered, so the second is still waiting
    // when the handler for the first destroys the view.
    direct->navigate("https://api.test/after");
    loop.deliver();
    EXPECT_EQ(seen, (std::vector<std::string>{"changing:https://api.test/close"}));
    EXPECT_FALSE(direct);
}

// A locationChange handler that drops the last reference to its view: the handlers after it
// do not run (and none reads the freed location).
struct DestroyCase {
    // Each kind takes another route to a locationChange event: a scripted page load, a navigation,
    // or the desktop view's own load.
    const char* name;
    enum Kind { FakeLoad, FakeNavigation, DesktopLoad } kind;
};

// The parameter comes in through WithParamInterface because LoopFixture already derives from Test.
struct WebViewDestroyedInHandler : LoopFixture, ::testing::WithParamInterface<DestroyCase> {};

TEST_P(WebViewDestroyedInHandler, TheEventStopsAtTheHandlerThatDestroyedTheView) {
    const auto& c = GetParam();
    std::vector<std::string> desktopLoads;
    std::shared_ptr<rt::WebView> view;
    rt::FakeWebView* fake = nullptr;
    if (c.kind == DestroyCase::DesktopLoad) {
        view =
            std::make_shared<rt::DesktopWebView>(loop, rt::PixelRect{0, 0, 10, 10}, desktopLoads);
    } else {
        auto f = std::make_shared<rt::FakeWebView>(loop, rt::PixelRect{0, 0, 10, 10});
        // A plain pointer, since a second shared one would keep the view alive through the reset
        // in the handler. f ends with this block and leaves view as sole owner. fake is used only
        // before deliver().
        fake = f.get();
        view = f;
    }
    view->locationChange.connect([&](const std::string& u) {
        seen.push_back("first:" + u);
        // This drops the last reference while the signal is still working through its handlers.
        // The one connected next must be skipped, and so must the completion.
        view.reset();
    });
    view->locationChange.connect([&](const std::string& u) { seen.push_back("second:" + u); });
    view->complete.connect([&] { seen.push_back("complete"); });
    // The text is longer than the buffer common string implementations keep inside the object, so
    // it is allocated separately and a memory checker can notice a read after the view is freed.
    const std::string page = "https://api.test/a-page-long-enough-to-live-on-the-heap";
    if (c.kind == DestroyCase::FakeNavigation) {
        fake->navigate(page);
    } else {
        ASSERT_TRUE(view->loadUrl(page));
        // The fake needs this to queue a completion, while the desktop view queues one by itself.
        if (fake) fake->finishLoad("t");
    }
    loop.deliver();
    EXPECT_EQ(seen, (std::vector<std::string>{"first:" + page}));
    EXPECT_FALSE(view);
}

INSTANTIATE_TEST_SUITE_P(Paths, WebViewDestroyedInHandler,
                         ::testing::Values(DestroyCase{"PageLoad", DestroyCase::FakeLoad},
                                           DestroyCase{"Navigation", DestroyCase::FakeNavigation},
                                           DestroyCase{"Desktop", DestroyCase::DesktopLoad}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WebViewFixture, ServiceHoldsViewsWeaklyAndUnsupportedMakesNone) {
    rt::DesktopWebViewService service(loop);
    std::weak_ptr<rt::WebView> weak;
    {
        auto v = service.create({0, 0, 1, 1});
        weak = v;
    }
    // The service must not own the view: once the caller's pointer leaves the block, the view is
    // gone.
    EXPECT_TRUE(weak.expired());
    service.dispose();  // skips the released view

    rt::FakeWebViewService off(loop);
    off.setSupported(false);
    EXPECT_EQ(off.create({0, 0, 1, 1}), nullptr);
    // A refused creation leaves no entry among the service's views.
    EXPECT_TRUE(off.views().empty());
}

// --- notifications and the remote-notification subscriber

TEST_F(LoopFixture, FakeNotificationAuthorisationChangesBetweenTicks) {
    rt::FakeNotificationService push(loop);
    push.authorisationChanged.connect([&](rt::NotificationAuthorisation a) {
        seen.push_back(a == rt::NotificationAuthorisation::Authorised ? "authorised" : "other");
    });
    push.changeAuthorisation(rt::NotificationAuthorisation::Authorised);
    // Like the tracking status, the authorisation changes when the event is delivered, so a
    // listener and a later query agree.
    EXPECT_FALSE(push.hasAuthorisation());
    loop.deliver();
    EXPECT_TRUE(push.hasAuthorisation());
    EXPECT_EQ(seen, (std::vector<std::string>{"authorised"}));
    EXPECT_TRUE(push.openDeviceSettings());
    push.setCanOpenDeviceSettings(false);
    EXPECT_FALSE(push.openDeviceSettings());
    // Both attempts count, including the one that was turned down.
    EXPECT_EQ(push.settingsOpened(), 2);
}

TEST_F(LoopFixture, FakeRemoteNotifierRecordsSubscriptionsAndRaisesEvents) {
    rt::FakeRemoteNotifier notifier(loop);
    notifier.token.connect([&](const std::string& t) { seen.push_back("token:" + t); });
    notifier.notification.connect([&](const std::string& p) { seen.push_back("note:" + p); });
    notifier.status.connect([&](const rt::NativeStatusEvent& e) {
        seen.push_back("status:" + e.code + "/" + e.level);
    });
    notifier.subscribe(notifier.supportedStyles());
    notifier.raiseToken("a1b2c3");
    notifier.raiseNotification("{\"aps\":{}}");
    notifier.raiseStatus("registered", "ok");
    EXPECT_TRUE(seen.empty());
    loop.deliver();
    // Three different signals share the loop's queue, so they arrive in the order raised.
    EXPECT_EQ(seen, (std::vector<std::string>{"token:a1b2c3", "note:{\"aps\":{}}",
                                              "status:registered/ok"}));
    // The styles passed to subscribe() came from supportedStyles(), so this also fixes what the
    // fake supports. The desktop notifier supports none.
    EXPECT_EQ(notifier.subscriptions(),
              (std::vector<std::vector<std::string>>{{"alert", "badge", "sound"}}));
}

TEST_F(LoopFixture, DesktopServicesAnswerAsADesktopBuildExpects) {
    auto s = rt::NativeServices::desktop(loop);
    // Each service is present even where the feature is not, so callers ask isSupported() and not
    // whether the pointer is null.
    ASSERT_TRUE(s.tracking && s.share && s.webViews && s.pushNotifications &&
                s.localNotifications && s.remoteNotifier);
    EXPECT_FALSE(s.tracking->isSupported());
    EXPECT_FALSE(s.share->isSupported());
    EXPECT_FALSE(s.share->share({"text", "", ""}));
    EXPECT_TRUE(s.webViews->isSupported());
    for (const auto& n : {s.pushNotifications, s.localNotifications}) {
        EXPECT_FALSE(n->isSupported());
        EXPECT_FALSE(n->hasAuthorisation());
        EXPECT_FALSE(n->canOpenDeviceSettings());
        EXPECT_FALSE(n->openDeviceSettings());
    }
    EXPECT_TRUE(s.remoteNotifier->supportedStyles().empty());
    // Push and local notifications answer alike but must be two separate objects, so that
    // listeners on one do not hear the other.
    EXPECT_NE(s.pushNotifications, s.localNotifications);
}

}  // namespace
