// The analytics queue: event names, the name rule, stored forms, unique events sent once per
// install, and the stored queue across a restart, a SIGKILL and a damaged store.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include "GameRun.h"
#include "RowName.h"
#include "game/Main.h"
#include "game/system/MainShori.h"
#include "game/system/MyAnalytics.h"
#include "game/system/MySqlLite.h"
#include "game/system/Utils/SysUtil.h"

namespace zemdo::test {
namespace {

struct NameCase {
    const char* name;
    const char* given;
    // -1 adds no suffix. Other numbers follow a hyphen, padded to at least three digits: 12 gives
    // -012 and 1234 stays -1234.
    int number;
    bool unique;
    const char* queued;  // "" : refused
};

class EventNaming : public ::testing::TestWithParam<NameCase> {};

TEST_P(EventNaming, NamedThenCheckedByTheRule) {
    const NameCase& c = GetParam();
    GameRun run;
    run.start();
    auto& a = *MainShori::instance()->analytics;
    // Compared with the size before the call, so events that start-up has queued don't disturb the
    // check.
    const auto before = a.waitingQueue().size();
    if (c.unique)
        SysUtil::sendEventUnique(c.given, c.number);
    else
        SysUtil::sendEvent(c.given, c.number);
    if (std::string(c.queued).empty()) {
        EXPECT_EQ(a.waitingQueue().size(), before);
        EXPECT_EQ(run.logsWith("使用不可の文字が含まれているため").size(), 1u);
        // A refused name leaves no new entry, so back() below must not be read.
        return;
    }
    ASSERT_EQ(a.waitingQueue().size(), before + 1);
    EXPECT_EQ(a.waitingQueue().back().eventName, c.queued);
    EXPECT_EQ(a.waitingQueue().back().isUnique, c.unique);
}

// Underscores are turned into hyphens before the rule is applied, so that name passes. The comma
// has to be refused because it separates events in the stored queue: "a,b" would be read back as
// two events.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventNaming,
    ::testing::Values(NameCase{"StageClear", "StageClear", 12, true, "StageClear-012"},
                      NameCase{"NewOrder", "StageClear-R", 12, true, "StageClear-R-012"},
                      NameCase{"AfterStory", "AfterStory-R-Batsu", 12, true,
                               "AfterStory-R-Batsu-012"},
                      NameCase{"FourDigits", "Hint", 1234, true, "Hint-1234"},
                      NameCase{"Underscores", "SYS_StartupFromNotification", -1, false,
                               "SYS-StartupFromNotification"},
                      NameCase{"Blank", "Stage Clear", -1, false, ""},
                      NameCase{"Ampersand", "a&b", -1, false, ""},
                      NameCase{"At", "a@b", -1, false, ""}, NameCase{"Comma", "a,b", -1, false, ""},
                      NameCase{"Empty", "", -1, false, ""}),
    RowName());

struct FormCase {
    const char* name;
    // The first character gives the kind: * for a unique event, # for a stage event, none for a
    // plain one. In #F007C, F is First (T is Total), 007 the stage and C Clear (B is Begin).
    const char* stored;
    const char* eventName;
    // The stored text without its mark. Only for stage events does it differ from the event name,
    // which has to be built from it on reading.
    const char* shortName;
    bool unique;
    bool stage;
};

class StoredForm : public ::testing::TestWithParam<FormCase> {};

// Checks both directions, since a queue written by toString() is read by createFrom() in the next
// run.
TEST_P(StoredForm, ReadsBackAndWritesTheSameText) {
    const FormCase& c = GetParam();
    const auto e = MyAnalyticsEvent::createFrom(c.stored);
    EXPECT_EQ(e.eventName, c.eventName);
    EXPECT_EQ(e.shortName, c.shortName);
    EXPECT_EQ(e.isUnique, c.unique);
    EXPECT_EQ(e.isStageEvent, c.stage);
    EXPECT_EQ(e.toString(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredForm,
    ::testing::Values(
        FormCase{"Unique", "*Hint-001", "Hint-001", "Hint-001", true, false},
        FormCase{"StageClear", "#F007C", "Stage-First-007-Clear", "F007C", false, true},
        FormCase{"StageBegin", "#F007B", "Stage-First-007-Begin", "F007B", false, true},
        FormCase{"Total", "#T012C", "Stage-Total-012-Clear", "T012C", false, true},
        FormCase{"Plain", "IS-HakoOpen", "IS-HakoOpen", "IS-HakoOpen", false, false}),
    RowName());

TEST(AnalyticsQueue, OnTheDesktopEachEventCountsAsSentOneATickAndUniquesOnce) {
    GameRun run;
    run.start();
    // Lets the queue run empty first; one event leaves in a tick, so an older entry would shift
    // the counts below.
    run.ticks(2);
    auto& a = *MainShori::instance()->analytics;
    SysUtil::sendEventUnique("Hint", 1);
    SysUtil::sendEventUnique("Hint", 1);
    SysUtil::sendEvent("RV-Hint");
    run.tick();
    EXPECT_EQ(a.sentUniqueEventList(), std::vector<std::string>{"Hint-001"});
    // Three were queued and one tick sent the first. The second Hint-001 is still waiting: it is
    // dropped when its turn comes, not when it is queued.
    EXPECT_EQ(a.waitingQueue().size(), 2u);
    run.ticks(3);
    EXPECT_TRUE(a.waitingQueue().empty());
    EXPECT_EQ(run.logsWith("イベント送信完了 @ Event: Hint-001(Unique)").size(), 1u);
    EXPECT_EQ(run.logsWith("イベント送信完了 @ Event: RV-Hint").size(), 1u);
    EXPECT_EQ(GameRun::storedValue(run.working(), "System.SentUniqueEvents"), "Hint-001");
    EXPECT_TRUE(run.tracesWith("send_event").empty()) << "nothing is sent from the desktop";
    // Sent in an earlier run: dropped without a send.
    SysUtil::sendEventUnique("Hint", 1);
    run.tick();
    EXPECT_TRUE(a.waitingQueue().empty());
    // Still the one line from before, so the queue became empty without another send.
    EXPECT_EQ(run.logsWith("イベント送信完了 @ Event: Hint-001(Unique)").size(), 1u);
}

TEST(AnalyticsQueue, KeptAcrossARestartWithoutASuspension) {
    TempFolder data;
    {
        GameRun run(*rt::DeviceProfile::named("desktop"), {}, {true, data.path});
        run.start();
        // No tick follows in this run, so nothing is sent, and the run ends without deactivate().
        // The events can reach the next run only if they are stored apart from a suspension.
        SysUtil::sendEventUnique("Anser", 3);
        SysUtil::sendEvent("IS-HakoOpen");
        MainShori::instance()->analytics->sendStageEvent(7, false);
    }
    GameRun run(*rt::DeviceProfile::named("desktop"), {}, {true, data.path});
    run.start();
    // Read before any tick of the second run, while the whole queue is still waiting.
    const auto& q = MainShori::instance()->analytics->waitingQueue();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].toString(), "*Anser-003");
    EXPECT_EQ(q[1].toString(), "IS-HakoOpen");
    // The false passed to sendStageEvent gives Begin, and stage 7 is padded to 007.
    EXPECT_EQ(q[2].toString(), "#F007B");
    EXPECT_EQ(q[2].eventName, "Stage-First-007-Begin");
}

TEST(AnalyticsQueue, AnEventQueuedRightBeforeASigkillIsKept) {
    TempFolder data;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Forked before this process has made a GameRun, so the child starts a game of its own and
    // shares only the data folder and the pipe.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        {
            GameRun run(*rt::DeviceProfile::named("desktop"), {}, {true, data.path});
            run.start();
            SysUtil::sendEventUnique("StageClear", 12);
            const char done = 'q';
            // The byte tells the parent that the event is queued. After it the child only waits,
            // so no destructor can write the store. _exit leaves without unwinding or going on
            // into the test runner.
            if (::write(fds[1], &done, 1) != 1) ::_exit(2);
            while (true) ::pause();
        }
    }
    ::close(fds[1]);
    char got = 0;
    // Blocks until the child has queued the event. If the child ends early, its end of the pipe
    // closes and read returns 0, which fails the assert instead of hanging.
    ASSERT_EQ(::read(fds[0], &got, 1), 1);
    ::close(fds[0]);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Confirms that a signal ended the child; after a normal exit the test would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status));
    // Looked up in the file before a new run opens it, so the text can only be the child's.
    EXPECT_EQ(GameRun::storedValue(data.path / "zemdoDB.db", "System.SendWaitingEvents"),
              "*StageClear-012");
    GameRun run(*rt::DeviceProfile::named("desktop"), {}, {true, data.path});
    run.start();
    const auto& q = MainShori::instance()->analytics->waitingQueue();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].eventName, "StageClear-012");
}

TEST(AnalyticsQueue, ADamagedStoredQueueKeepsOnlyNamesTheRuleAllows) {
    TempFolder data;
    {
        GameRun run(*rt::DeviceProfile::named("desktop"), {}, {true, data.path});
        run.start();
        auto& so = *run.app().so;
        // Seven pieces: "#F007C" and "IS-HakoOpen" are kept. "*Hint 001" has a blank, "a&b=1" a
        // forbidden sign, one piece is empty, and "*" and "#" have no name after the mark, which
        // makes the five log lines below. The list of sent names loses "bad name" and its empty
        // piece.
        so.data.set("System.SendWaitingEvents",
                    rt::Value("*Hint 001,,#F007C,a&b=1,*,IS-HakoOpen,#"));
        so.data.set("System.SentUniqueEvents", rt::Value("Hint-001,bad name,,Anser-002"));
        // Nothing is queued or ticked after this, so the analytics object has no cause to write
        // its own queue over the damaged text.
        so.flush();
    }
    GameRun run(*rt::DeviceProfile::named("desktop"), {}, {true, data.path});
    run.start();
    auto& a = *MainShori::instance()->analytics;
    ASSERT_EQ(a.waitingQueue().size(), 2u);
    EXPECT_EQ(a.waitingQueue()[0].eventName, "Stage-First-007-Clear");
    EXPECT_EQ(a.waitingQueue()[1].eventName, "IS-HakoOpen");
    EXPECT_EQ(a.sentUniqueEventList(), (std::vector<std::string>{"Hint-001", "Anser-002"}));
    EXPECT_EQ(run.logsWith("保存された待ちイベントが不正なため捨てます。").size(), 5u);
    EXPECT_EQ(run.logsWith("保存された送信済みイベント名が不正なため捨てます。").size(), 2u);
}

TEST(AnalyticsQueue, SuspensionStoresTheQueueAndAnEmptyOneAsEmptyText) {
    GameRun run;
    run.start();
    run.ticks(2);
    MainShori::instance()->deactivate(false);
    // storedValue gives an optional, so a key that was never written fails here; it must be
    // present with empty text.
    EXPECT_EQ(GameRun::storedValue(run.working(), "System.SendWaitingEvents"), "");
}

TEST(AnalyticsQueue, TheStoredQueueIsBoundedAndTheOldestGoFirst) {
    TempFolder data;
    const std::size_t max = MyAnalytics::MAX_WAITING;
    {
        GameRun run(*rt::DeviceProfile::named("desktop"), {}, {true, data.path});
        run.start();
        auto& a = *MainShori::instance()->analytics;
        // Queued within one tick, so none is sent meanwhile.
        for (std::size_t i = 0; i < max + 3; ++i) a.sendEvent("Ev-" + std::to_string(i));
        // The names run from Ev-0 to Ev-(max + 2). Each of the last three pushes out the oldest,
        // so Ev-0 to Ev-2 are gone and three lines are logged.
        ASSERT_EQ(a.waitingQueue().size(), max);
        EXPECT_EQ(a.waitingQueue().front().eventName, "Ev-3");
        EXPECT_EQ(a.waitingQueue().back().eventName, "Ev-" + std::to_string(max + 2));
        EXPECT_EQ(run.logsWith("待ちイベントが上限を超えたため古いものから捨てます。").size(), 3u);
        const auto stored = GameRun::storedValue(run.working(), "System.SendWaitingEvents");
        ASSERT_TRUE(stored);
        // One comma fewer than events, so the stored text has the same bound as the queue in
        // memory.
        EXPECT_EQ(std::count(stored->begin(), stored->end(), ',') + 1,
                  static_cast<std::ptrdiff_t>(max));
        // The comma belongs to the check: without it Ev-30 would match as well.
        EXPECT_TRUE(stored->starts_with("Ev-3,"));
        // A store written by hand past the bound is cut down when read.
        std::string big;
        // Ten names too many, B-0 to B-(max + 9). Reading drops the ten oldest, which leaves B-10
        // at the front. Written after the last sendEvent, so the queue in memory doesn't replace
        // it.
        for (std::size_t i = 0; i < max + 10; ++i) big += (i ? ",B-" : "B-") + std::to_string(i);
        run.app().so->data.set("System.SendWaitingEvents", rt::Value(big));
        run.app().so->flush();
    }
    GameRun run(*rt::DeviceProfile::named("desktop"), {}, {true, data.path});
    run.start();
    const auto& q = MainShori::instance()->analytics->waitingQueue();
    ASSERT_EQ(q.size(), max);
    EXPECT_EQ(q.front().eventName, "B-10");
}

}  // namespace
}  // namespace zemdo::test
