// The data-transfer dialog over its art: which panel each state and tap shows, the key checks
// before a receive, copy and paste, and the registrations of its taps.

#include <gtest/gtest.h>

#include <string>

#include "StoreFixture.h"
#include "game/DataIkouPopMc.h"
#include "game/system/DataIkouPop.h"
#include "game/system/MyClickManager.h"
#include "runtime/device/MemoryClipboard.h"
#include "runtime/display/Container.h"
#include "runtime/display/TextField.h"
#include "runtime/library/Library.h"
#include "runtime/net/HttpClient.h"
#include "support/FakeServer.h"
#include "support/LoopDriver.h"

namespace zemdo::test {
namespace {

using rt::Value;

// Drives the one shared dialog over a real store, the loaded art, a plain HTTP fake server and an
// in-memory clipboard. Each test shows the dialog and then calls its tap and result methods
// directly, not through touches. What happened is read from panel visibility, text fields, store
// keys and recorded requests. Where a request goes out, the test runs the loop until the
// communicating mark hides again. The hooks set in SetUp are static and point into the fixture, so
// TearDown disposes of the dialog first and then clears them for the next test.
class DataIkouPopTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto lib = std::make_shared<rt::Library>();
        auto report = lib->loadFiles({fsys::path(ZEMDO_SOURCE_DIR) / "assets/art/dataikou.json"});
        ASSERT_TRUE(report.ok()) << report.errors.front();
        rt::registerTextFieldFactory();
        rt::setSymbolResolver(lib);
        run.platform.clipboard = &clipboard;
        StoreHost h;
        h.application = [this] { return app; };
        h.displayWidth = [] { return 640.0; };
        h.displayHeight = [] { return 1120.0; };
        OneSQL::setHost(h);
        clicks = std::make_shared<MyClickManager>(-0.3);
        DataIkouPop::setClickRegistry(clicks);
        DataIkouPop::setClipMaker([] { return std::make_shared<DataIkouPopMc>(); });
        // The default answer to a receive is a refusal, so a key that passes the dialog's own
        // checks still ends on a failure mark instead of starting an import.
        server.reply("/ikou_ver2/save_get.php", {200, "res_stat=ng"});
        server.start();
        rt::HttpClient::setCurrent(http);
        so = run.open();
        // The port is known only once the server has started, so this has to follow start().
        so->setTransferServer("127.0.0.1:" + std::to_string(server.port()), 184);
    }
    void TearDown() override {
        if (auto pop = DataIkouPop::instance()) pop->dispose();
        DataIkouPop::setClickRegistry({});
        DataIkouPop::setClipMaker({});
        rt::HttpClient::setCurrent(nullptr);
        rt::setSymbolResolver(nullptr);
        server.stop();
    }

    // Needs an instance, so a test calls show() first. The instance and its clip outlive close(),
    // which lets a test look at the clip after closing.
    DataIkouPopClip& mc() { return *DataIkouPop::instance()->clip(); }
    DataIkouPop& pop() { return *DataIkouPop::instance(); }
    // The path descends through nested clips, as in "send_ok_mc/copyBtn2". A node that is not a
    // clip gives null, and the tests use the result without a check.
    std::shared_ptr<rt::Clip> at(const std::shared_ptr<rt::Clip>& panel, const char* path) {
        return std::dynamic_pointer_cast<rt::Clip>(panel->findByPath(path));
    }
    std::shared_ptr<rt::TextField> text(const std::shared_ptr<rt::Clip>& panel, const char* path) {
        return std::dynamic_pointer_cast<rt::TextField>(panel->findByPath(path));
    }
    // Which of the five panels and the communicating mark are visible, as letters.
    std::string visiblePanels() {
        // Names are added in a fixed order with a space after each, so one visible panel gives
        // "top " and a panel under the mark gives "sousin tushinchu ". Comparing the whole string
        // therefore also proves that the others are hidden.
        std::string s;
        const auto& m = mc();
        if (m.top_in->visible()) s += "top ";
        if (m.sousin_in->visible()) s += "sousin ";
        if (m.sousin2_in->visible()) s += "sousin2 ";
        if (m.jusin_in->visible()) s += "jusin ";
        if (m.jusin2_in->visible()) s += "jusin2 ";
        if (m.tushinchu->visible()) s += "tushinchu ";
        return s;
    }

    StoreRun run;
    rt::MemoryClipboard clipboard;
    std::shared_ptr<rt::Container> app = std::make_shared<rt::Container>();
    std::shared_ptr<MyClickManager> clicks;
    FakeServer server;
    // Built from run.loop in its initializer, so it must stay declared after run: members are
    // initialised in declaration order.
    std::shared_ptr<rt::HttpClient> http = std::make_shared<rt::HttpClient>(*run.loop);
    std::shared_ptr<MySqlLite> so;
};

TEST_F(DataIkouPopTest, WithoutAnUploadShowsTheStartPanelCentredOnTop) {
    DataIkouPop::show();
    EXPECT_TRUE(DataIkouPop::isShown());
    EXPECT_EQ(visiblePanels(), "top ");
    EXPECT_EQ(mc().top_in->x(), 40);
    EXPECT_EQ(mc().top_in->y(), 260);
    // Half of the 640 that the host reports as display width.
    EXPECT_EQ(mc().tushinchu->x(), 320);
    EXPECT_FALSE(mc().embeddedFonts->visible());
    ASSERT_EQ(mc().parent(), app.get());
    // Only the top panel is visible here, yet buttons of the hidden panels answer too: showing the
    // dialog registers the taps of all these panels at once.
    EXPECT_TRUE(clicks->hitCheck(at(mc().top_in, "okuruBtn")));
    EXPECT_TRUE(clicks->hitCheck(at(mc().sousin2_in, "send_ok_mc/copyBtn2")));
    EXPECT_TRUE(clicks->hitCheck(at(mc().jusin_in, "input_mc/haritukeBtn")));

    // A new sibling now lies above the dialog, so the second show() has to move the clip back to
    // the last child index.
    app->addChild(std::make_shared<rt::Container>());
    DataIkouPop::show();  // only raised
    EXPECT_EQ(app->getChildIndex(DataIkouPop::instance()->clip()), app->numChildren() - 1);

    DataIkouPop::close();
    EXPECT_FALSE(DataIkouPop::isShown());
    EXPECT_EQ(mc().parent(), nullptr);
    EXPECT_FALSE(clicks->hitCheck(at(mc().top_in, "okuruBtn")));
    EXPECT_FALSE(clicks->hitCheck(at(mc().jusin_in, "jusinBtn")));
}

TEST_F(DataIkouPopTest, AnOutstandingUploadShowsTheStoredKeyAndId) {
    // Stored before show(), because that call picks the panel: with dataikou at 1 it opens on the
    // key and id instead of the start panel.
    so->data.set("dataikou", Value(1));
    so->data.set("savekey", Value("QwErTy12"));
    so->data.set("rand_id", Value("7788"));
    DataIkouPop::show();
    EXPECT_EQ(visiblePanels(), "sousin2 ");
    EXPECT_EQ(text(mc().sousin2_in, "send_ok_mc/savekey_txt")->text(), "QwErTy12");
    EXPECT_EQ(text(mc().sousin2_in, "send_ok_mc/rand_id_txt")->text(), "7788");
    EXPECT_TRUE(at(mc().sousin2_in, "canBtn")->visible());
    EXPECT_FALSE(at(mc().sousin2_in, "ng_mc")->visible());
}

// Feeds results straight into send_res and cancel_res, so no request is involved and each outcome
// can be checked at once.
TEST_F(DataIkouPopTest, SendAndCancelMoveBetweenThePanels) {
    DataIkouPop::show();
    pop().tapOkuru();
    EXPECT_EQ(visiblePanels(), "sousin ");
    so->data.set("savekey", Value("old"));
    // A failed send stays on the sending panel and only turns its failure mark on.
    pop().send_res(0, "", "");
    EXPECT_TRUE(at(mc().sousin_in, "ng_mc")->visible());

    pop().send_res(1, "AbCdEfGh", "1234");
    EXPECT_EQ(visiblePanels(), "sousin2 ");
    EXPECT_EQ(text(mc().sousin2_in, "send_ok_mc/savekey_txt")->text(), "AbCdEfGh");
    EXPECT_EQ(so->data.get("dataikou").toInt(), 1);
    // Reopening the store reads what reached the file. The value comes back as the text "1", where
    // the live store held a number.
    EXPECT_EQ(run.restart()->data.get("dataikou").toString(), "1") << "flushed";
    // The restart replaced the store, so the pointer is fetched again before the cancel checks use
    // it.
    so = MySqlLite::getInstance();

    pop().cancel_res(0);
    EXPECT_TRUE(at(mc().sousin2_in, "ng_mc")->visible());
    // Gives the cancel something to clear: the empty savekey below would prove nothing if the key
    // had been empty already.
    so->data.set("savekey", Value("AbCdEfGh"));
    pop().cancel_res(1);
    EXPECT_EQ(visiblePanels(), "sousin ");
    EXPECT_FALSE(at(mc().sousin_in, "ng_mc")->visible());
    EXPECT_EQ(so->data.get("dataikou").toInt(), 0);
    EXPECT_EQ(so->data.get("savekey").toString(), "");
}

TEST_F(DataIkouPopTest, SendTapClearsTheStoredStateAndShowsTheMark) {
    so->data.set("savekey", Value("old"));
    so->data.set("dataikou", Value(1));
    DataIkouPop::show();
    // Stopped before the tap, so the failure mark at the end comes from a request that got no
    // answer.
    server.stop();  // the send fails
    pop().tapSend();
    // Checked before the loop runs: the old key and flag are cleared by the tap itself, not by the
    // result, so a failed send does not bring them back. The search looks for the mark alone,
    // since a panel shows beneath it.
    EXPECT_NE(visiblePanels().find("tushinchu"), std::string::npos);
    EXPECT_EQ(so->data.get("savekey").toString(), "");
    EXPECT_EQ(so->data.get("dataikou").toInt(), 0);
    ASSERT_TRUE(runUntil(*run.loop, [&] { return !mc().tushinchu->visible(); }));
    EXPECT_TRUE(at(mc().sousin_in, "ng_mc")->visible());
}

TEST_F(DataIkouPopTest, ASendIssuedAnOverlongKeyFailsAndTheNextShowingDrawsNoKey) {
    server.reply("/ikou_ver2/get_savekey.php",
                 {200, "res_stat=ok&savekey=" + std::string(300'000, 'A') + "&rand_id=9z8y"});
    DataIkouPop::show();
    pop().tapOkuru();
    pop().tapSend();
    ASSERT_TRUE(runUntil(*run.loop, [&] { return !mc().tushinchu->visible(); }));
    EXPECT_EQ(visiblePanels(), "sousin ");
    EXPECT_TRUE(at(mc().sousin_in, "ng_mc")->visible());
    EXPECT_EQ(text(mc().sousin2_in, "send_ok_mc/savekey_txt")->text(), "");
    EXPECT_EQ(so->data.get("savekey").toString(), "");
    EXPECT_EQ(so->data.get("dataikou").toInt(), 0);
    // The flag stayed 0, so a new showing starts on the top panel as if no send had been made.
    DataIkouPop::close();
    DataIkouPop::show();
    EXPECT_EQ(visiblePanels(), "top ");
}

TEST_F(DataIkouPopTest, WithTheImportMarkThePanelsStayAsTheyWere) {
    DataIkouPop::show();
    pop().tapTorikomu();
    pop().receive_res(1);
    EXPECT_EQ(visiblePanels(), "jusin2 ");
    // Without this mark the second show() would choose by dataikou and return to the top panel.
    // With it, the finished receive panel stays.
    so->torikomiSaikidou = true;
    DataIkouPop::close();
    DataIkouPop::show();
    EXPECT_EQ(visiblePanels(), "jusin2 ");
    pop().receive_res(0);
    EXPECT_TRUE(at(mc().jusin_in, "ng_mc")->visible());
}

// One row of typed input and the marks expected for it. The key and the id are judged separately,
// so either mark can show alone or both together.
struct KeyCase {
    const char* name;
    std::string key;
    std::string id;
    bool ngKey;
    bool ngId;
    std::string sentKey;  // empty: nothing is sent
};

// Takes over the whole dialog fixture and adds the row parameter, so each row gets a fresh store,
// server and dialog.
class ReceiveCheckTest : public DataIkouPopTest, public ::testing::WithParamInterface<KeyCase> {};

// Lengths are taken after trimming, and the rows pass with eight characters for the key and four
// for the id. "  ABCDEFGH " is typed as 11 characters and sent as 8. Eight plain blanks have the
// right raw length but trim to 0 and fail. The eight kana pass although they take 24 bytes in
// UTF-8, so characters are counted, not bytes.
TEST_P(ReceiveCheckTest, ChecksTheKeyAndIdBeforeSending) {
    const auto& c = GetParam();
    DataIkouPop::show();
    pop().tapTorikomu();
    text(mc().jusin_in, "input_mc/savekey_txt")->setText(c.key);
    text(mc().jusin_in, "input_mc/rand_id_txt")->setText(c.id);
    pop().tapJusin();
    EXPECT_EQ(at(mc().jusin_in, "ng_mc2")->visible(), c.ngKey);
    EXPECT_EQ(at(mc().jusin_in, "ng_mc3")->visible(), c.ngId);
    EXPECT_EQ(mc().tushinchu->visible(), !c.sentKey.empty());
    if (c.sentKey.empty()) {
        // Lets work already queued on the loop run before the count is read, so a request sent by
        // mistake has a chance to show.
        run.loop->deliver();
        EXPECT_EQ(server.requestCount(), 0u);
        return;
    }
    ASSERT_TRUE(runUntil(*run.loop, [&] { return !mc().tushinchu->visible(); }));
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].formField("savekey"), c.sentKey);
    EXPECT_EQ(server.requests()[0].formField("rand_id"), "1234");
    EXPECT_TRUE(at(mc().jusin_in, "ng_mc")->visible()) << "the server refused";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ReceiveCheckTest,
    ::testing::Values(KeyCase{"BothEmpty", "", "", true, true, ""},
                      KeyCase{"KeyEmpty", "", "1234", true, false, ""},
                      KeyCase{"BlanksOnlyFailTheLength", "        ", "1234", true, false, ""},
                      KeyCase{"NineCharacters", "ABCDEFGHI", "1234", true, false, ""},
                      KeyCase{"BothWrongLength", "ABC", "12345", true, true, ""},
                      KeyCase{"BlanksAroundAreTrimmed", "  ABCDEFGH ", "1234", false, false,
                              "ABCDEFGH"},
                      KeyCase{"IdeographicSpacesTrimmed", "\u3000ABCDEFGH\u3000", " 1234", false,
                              false, "ABCDEFGH"},
                      KeyCase{"WideCharactersCountOnce", "あいうえおかきく", "1234", false, false,
                              "あいうえおかきく"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DataIkouPopTest, CopyPutsTheStoredKeyOnTheClipboardAndPlaysTheNotice) {
    so->data.set("dataikou", Value(1));
    so->data.set("savekey", Value("QwErTy12"));
    so->data.set("rand_id", Value("7788"));
    DataIkouPop::show();
    auto notice = at(mc().sousin2_in, "send_ok_mc/copyMC");
    rt::EnteredClips entered;
    // advance() moves the frame and runEnteredScript() then runs that frame's script, so both
    // calls are needed for each tick.
    notice->advance(entered);  // its first tick enters frame 1, which hides it
    notice->runEnteredScript();
    EXPECT_FALSE(notice->visible());
    pop().tapCopy();
    EXPECT_EQ(clipboard.text(), "QwErTy12");
    EXPECT_TRUE(notice->visible());
    EXPECT_EQ(notice->currentFrame(), 2);
    // From frame 2 it takes totalFrames - 1 ticks to wrap to frame 1: with 10 frames, 8 ticks
    // reach frame 10 and the ninth reaches frame 1, whose script hides the notice and stops it.
    for (int i = 0; i < notice->totalFrames() - 1; ++i) {  // round to frame 1 again
        notice->advance(entered);
        notice->runEnteredScript();
    }
    EXPECT_EQ(notice->currentFrame(), 1);
    EXPECT_FALSE(notice->visible());
    EXPECT_FALSE(notice->isPlaying());
    pop().tapCopy2();
    EXPECT_EQ(clipboard.text(), "7788");
}

TEST_F(DataIkouPopTest, PasteFillsTheFieldsAndAnEmptyClipboardLeavesThem) {
    DataIkouPop::show();
    pop().tapTorikomu();
    auto key = text(mc().jusin_in, "input_mc/savekey_txt");
    // The field is empty already, so this only shows that pasting nothing does no harm. The paste
    // after clear() below proves that existing text is kept.
    pop().tapPaste();
    EXPECT_EQ(key->text(), "");
    clipboard.setText("PaStEd12");
    pop().tapPaste();
    pop().tapPaste2();
    EXPECT_EQ(key->text(), "PaStEd12");
    EXPECT_EQ(text(mc().jusin_in, "input_mc/rand_id_txt")->text(), "PaStEd12");
    clipboard.clear();
    pop().tapPaste();
    EXPECT_EQ(key->text(), "PaStEd12");
}

}  // namespace
}  // namespace zemdo::test
