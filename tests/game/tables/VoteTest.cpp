// Votes and vote statistics against the fake API server: the start-up request, counts by sex,
// verdict and common number, one vote per stage, votes that were refused or failed, and shares.
//
// Sections: statistics · votes · shares

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PlayWorld.h"
#include "game/system/MyHTTP.h"
#include "runtime/core/Log.h"
#include "runtime/net/HttpClient.h"
#include "support/FilledFields.h"

namespace zemdo {
namespace {

using test::filledFields;

using test::FakeReply;
using test::PlayWorld;
using test::RecordedRequest;

constexpr const char* STATS_PATH = "/app_api/zemdo/get_zemdo_event.php";
constexpr const char* VOTE_PATH = "/app_api/zemdo/send_zemdo_event.php";

// Copies the matching requests in the order the server lists them. Tests lean on that order when
// they take the first vote as entry 0.
std::vector<RecordedRequest> requestsTo(const PlayWorld& w, const std::string& path) {
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : w.server.requests())
        if (r.path == path) out.push_back(r);
    return out;
}

// A new-order install with the shipped tables, whose player is a woman playing stage `stage`.
class VoteTest : public ::testing::Test {
protected:
    // Tables loaded and the start-up statistics request over.
    void start(int sex = Pro::SEX_WOMAN) {
        w.loadTables();
        // Both conditions are needed. An idle client could also mean that the request has not left
        // yet, and a busy one would refuse what the test sends next.
        ASSERT_TRUE(
            w.waitFor([this] { return !requestsTo(w, STATS_PATH).empty() && !w.http->busy(); }));
        if (sex != Pro::SEX_NONE) w.pro->setSexState(sex);
    }
    // Speaks of the queue of votes, not of the client: a start-up or reload request can still be
    // out while this is true.
    bool idle() const { return w.pro->pendingVoteCount() == 0; }
    void play(int stage) { w.pro->setSelectStageNo(stage, Tables::JUDGE_NONE); }
    // Counts requests, so a vote sent again after a failure counts twice.
    std::size_t votes() const { return requestsTo(w, VOTE_PATH).size(); }

    PlayWorld w;
};

// ------------------------------------------------------------------ statistics

TEST_F(VoteTest, StatisticsAreFetchedAtStartUpAndCountedByCommonNumber) {
    // Set before makePro(), which sends the start-up request. A key is sex, verdict and common
    // number: "2_1_3=1" is one woman forgiving in the stage with common number 3.
    w.server.reply(STATS_PATH, {200, "2_1_3=1&2_2_3=3&1_2_17=5&2_1_1=9"});
    w.makePro();
    ASSERT_TRUE(w.waitFor([&] { return w.pro->isGetStatisticsData(); }));
    EXPECT_EQ(requestsTo(w, STATS_PATH).size(), 1u);
    ASSERT_TRUE(requestsTo(w, STATS_PATH)[0].queryField("xram").has_value());
    // The counts are here before the test loads the tables, so they must be found by stage number
    // even though they came first.
    Tables& t = w.loadTables();
    ASSERT_EQ(t.getStageTag(1), "WARIKAN");  // common number 3
    EXPECT_EQ(w.pro->getStatisticsData(Pro::SEX_WOMAN, Tables::JUDGE_YURUSU, 1), 1);
    EXPECT_EQ(w.pro->getStatisticsData(Pro::SEX_WOMAN, Tables::JUDGE_BATSU, 1), 3);
    // The reply has no "1_2_3" field, and a missing count reads as 0. Its "1_2_17" belongs to
    // common number 17, not to stage 17.
    EXPECT_EQ(w.pro->getStatisticsData(Pro::SEX_MAN, Tables::JUDGE_BATSU, 1), 0);
    // SNOW, stage 17 of the new order, is common number 1.
    EXPECT_EQ(w.pro->getStatisticsData(Pro::SEX_WOMAN, Tables::JUDGE_YURUSU, 17), 9);
}

// Log lines while it lives; the sink is reset however the test ends.
struct LogCapture {
    explicit LogCapture(std::function<void(std::string_view)> keep) {
        // The callback is moved into the sink, so it does not depend on this object; what it
        // refers to must live longer than the capture.
        rt::setLogSink([keep = std::move(keep)](rt::LogLevel, std::string_view t) { keep(t); });
    }
    ~LogCapture() { rt::setLogSink({}); }
    // A copy would reset the shared sink when it dies and silence the original.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
};

// A reply to a reload after a good start-up reply, read for stage 1 (WARIKAN, common number 3).
struct StatisticsCase {
    const char* name;
    FakeReply reply;
    bool timesOut;  // no answer within the form client's time
    bool held;      // statistics held afterwards, and the callback's answer
    int manYurusu, manBatsu, womanYurusu, womanBatsu;
    int manForgive, womanForgive;  // forgive shares in percent; guilty is 100 minus them
};

void PrintTo(const StatisticsCase& c, std::ostream* os) {
    *os << c.name;
}

class StatisticsReply : public ::testing::TestWithParam<StatisticsCase> {};

TEST_P(StatisticsReply, CountsAndSharesOfBothSexes) {
    const StatisticsCase& c = GetParam();
    std::vector<std::string> logs;
    // Locals die in reverse order: first the world, which may still log, then the capture, then
    // the vector the sink writes to. Keep these three declarations in this order.
    LogCapture capture([&](std::string_view t) { logs.emplace_back(t); });
    PlayWorld w;
    // Fills the four counts with 50 so that a leftover shows: a case that expects 0 would see 50
    // if the reply had not replaced the old data.
    w.server.reply(STATS_PATH, {200, "1_1_3=50&1_2_3=50&2_1_3=50&2_2_3=50"});
    w.loadTables();
    // The reload below would be refused while the start-up request is still out.
    ASSERT_TRUE(w.waitFor([&] { return w.pro->isGetStatisticsData() && !w.http->busy(); }));

    w.server.reply(STATS_PATH, c.reply);
    // A list and not a flag, so that a callback called twice fails the comparison with one answer.
    std::vector<bool> answers;
    w.pro->getStatistics([&](bool ok) { answers.push_back(ok); });
    // The request must have reached the server before the clock jumps, or the time-out would not
    // be that of a waiting request.
    ASSERT_TRUE(w.waitFor([&] { return requestsTo(w, STATS_PATH).size() == 2; }));
    // Moves the loop's clock by the client's limit, so the reply's 60000 ms are not waited out.
    if (c.timesOut) w.loop.advanceTo(w.loop.now() + MyHTTP::TIMEOUT_MS);
    ASSERT_TRUE(w.waitFor([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{c.held});
    EXPECT_EQ(w.pro->isGetStatisticsData(), c.held);
    auto count = [&](int sex, int yurusu) { return w.pro->getStatisticsData(sex, yurusu, 1); };
    // A failed request drops the counts held before, so the failing cases expect 0 here and not
    // 50.
    EXPECT_EQ(count(Pro::SEX_MAN, Tables::JUDGE_YURUSU), c.manYurusu);
    EXPECT_EQ(count(Pro::SEX_MAN, Tables::JUDGE_BATSU), c.manBatsu);
    EXPECT_EQ(count(Pro::SEX_WOMAN, Tables::JUDGE_YURUSU), c.womanYurusu);
    EXPECT_EQ(count(Pro::SEX_WOMAN, Tables::JUDGE_BATSU), c.womanBatsu);
    // Works from the expected counts, not from the world. With 1 and 7 the share is 12.5 and
    // rounds to 13; with no votes at all it is 0.
    EXPECT_EQ(Pro::getYurusuPer(c.manYurusu, c.manBatsu), c.manForgive);
    EXPECT_EQ(Pro::getYurusuPer(c.womanYurusu, c.womanBatsu), c.womanForgive);
    const bool warned = std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
        return l.starts_with("[Pro] <WARNING> getStatisticsCallBack()");
    });
    EXPECT_EQ(warned, !c.held) << "a failed request is logged";
}

constexpr const char* HTML_PAGE =
    "<html><head><title>503</title></head><body><h1>Service Unavailable</h1></body></html>";

// In these cases a reply with status 200 counts as good whatever its body is. Fields that cannot
// be read as a count, such as "12abc", "-5" or a key cut short, are worth 0 and do not spoil their
// neighbours: "1_1_3=5&1_2_3&2_2_3=" still gives 5 for the men who forgive.
INSTANTIATE_TEST_SUITE_P(
    Replies, StatisticsReply,
    ::testing::Values(
        StatisticsCase{"BothSexes",
                       {200, "1_1_3=3&1_2_3=1&2_1_3=1&2_2_3=3&1_1_1=8"},
                       false,
                       true,
                       3,
                       1,
                       1,
                       3,
                       75,
                       25},
        StatisticsCase{"NoneForWomen", {200, "1_1_3=1&1_2_3=7"}, false, true, 1, 7, 0, 0, 13, 0},
        StatisticsCase{"NoneForMen", {200, "2_1_3=0&2_2_3=2"}, false, true, 0, 0, 0, 2, 0, 0},
        StatisticsCase{"EmptyBody", {200, ""}, false, true, 0, 0, 0, 0, 0, 0},
        StatisticsCase{"CutShort", {200, "1_1_3=2&1_2_3=4&2_1_"}, false, true, 2, 4, 0, 0, 33, 0},
        StatisticsCase{
            "KeyWithoutValue", {200, "1_1_3=5&1_2_3&2_2_3="}, false, true, 5, 0, 0, 0, 100, 0},
        StatisticsCase{"NotNumbers",
                       {200, "1_1_3=abc&1_2_3=12abc&2_1_3=%E4%BA%8C&2_2_3=4"},
                       false,
                       true,
                       0,
                       0,
                       0,
                       4,
                       0,
                       0},
        StatisticsCase{"NegativeCount", {200, "1_1_3=-5&1_2_3=3"}, false, true, 0, 3, 0, 0, 0, 0},
        StatisticsCase{
            "ErrorPageWithStatus200", {200, HTML_PAGE, "text/html"}, false, true, 0, 0, 0, 0, 0, 0},
        StatisticsCase{"ErrorPage", {503, HTML_PAGE, "text/html"}, false, false, 0, 0, 0, 0, 0, 0},
        StatisticsCase{"Dropped",
                       {200, "", "text/plain", std::chrono::milliseconds(0), true},
                       false,
                       false,
                       0,
                       0,
                       0,
                       0,
                       0,
                       0},
        StatisticsCase{"TimedOut",
                       {200, "1_1_3=1", "text/plain", std::chrono::milliseconds(60000)},
                       true,
                       false,
                       0,
                       0,
                       0,
                       0,
                       0,
                       0}),
    [](const auto& row) { return std::string(row.param.name); });

// A reload answered by more than a statistics reply can hold, after a good start-up reply.
struct OversizeCase {
    const char* name;
    std::string body;
};

void PrintTo(const OversizeCase& c, std::ostream* os) {
    *os << c.name;
}

class OversizeStatisticsReply : public ::testing::TestWithParam<OversizeCase> {};

TEST_P(OversizeStatisticsReply, IsRefusedWithOneLineAndTheHeldCountsStay) {
    std::vector<std::string> logs;
    LogCapture capture([&](std::string_view t) { logs.emplace_back(t); });
    PlayWorld w;
    w.server.reply(STATS_PATH, {200, "1_1_3=3&1_2_3=1&2_1_3=1&2_2_3=3"});
    w.loadTables();
    ASSERT_TRUE(w.waitFor([&] { return w.pro->isGetStatisticsData() && !w.http->busy(); }));
    // Drops the lines of the start-up, so the single line counted below is the one from the
    // reload.
    logs.clear();

    w.server.reply(STATS_PATH, {200, GetParam().body});
    std::vector<bool> answers;
    w.pro->getStatistics([&](bool ok) { answers.push_back(ok); });
    ASSERT_TRUE(w.waitFor([&] { return !answers.empty() && !w.http->busy(); }));
    EXPECT_EQ(answers, std::vector<bool>{false}) << "no fresh statistics arrived";
    // This differs from a failed request, which empties the counts: a reply that was thrown away
    // for its size leaves the older ones in use, although the callback answers false.
    EXPECT_TRUE(w.pro->isGetStatisticsData());
    EXPECT_EQ(w.pro->getStatisticsData(Pro::SEX_MAN, Tables::JUDGE_YURUSU, 1), 3);
    EXPECT_EQ(w.pro->getStatisticsData(Pro::SEX_WOMAN, Tables::JUDGE_BATSU, 1), 3);
    ASSERT_EQ(logs.size(), 1u) << (logs.empty() ? "" : logs.back());
    EXPECT_TRUE(logs[0].starts_with("[MyHTTP] <WARNING> complete() @ 返信が大きすぎるため捨てます"))
        << logs[0];

    // The next good reply replaces them as before.
    w.server.reply(STATS_PATH, {200, "1_1_3=7"});
    // Emptied first, or the wait below would end at once on the old answer.
    answers.clear();
    w.pro->getStatistics([&](bool ok) { answers.push_back(ok); });
    ASSERT_TRUE(w.waitFor([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(w.pro->getStatisticsData(Pro::SEX_MAN, Tables::JUDGE_YURUSU, 1), 7);
    // The old 3 is gone although the reply does not mention it: a good reply replaces the counts
    // as a whole and is not merged into them.
    EXPECT_EQ(w.pro->getStatisticsData(Pro::SEX_WOMAN, Tables::JUDGE_BATSU, 1), 0);
}

// Three ways to be too big: the body's size, the number of fields and the length of one value,
// here 1 << 20 or 1,048,576 nines.
INSTANTIATE_TEST_SUITE_P(Replies, OversizeStatisticsReply,
                         ::testing::Values(
                             // keys of the statistics' own form, none of them read for stage 1
                             OversizeCase{"ShortKeysAtTheBodyCap",
                                          filledFields(rt::HttpClient::kMaxBodyBytes, "1_1_", 44)},
                             OversizeCase{"OneKeyTooMany",
                                          filledFields(0, "1_1_", 44) +
                                              [] {
                                                  std::string keys;
                                                  // The `<=` makes one key more than maxFields
                                                  // permits. The numbers from 100 up keep the keys
                                                  // distinct and away from common number 3.
                                                  for (std::size_t i = 0;
                                                       i <= Pro::STATISTICS_REPLY.maxFields; ++i)
                                                      keys +=
                                                          "2_2_" + std::to_string(100 + i) + "=0&";
                                                  return keys;
                                              }()},
                             OversizeCase{"OneHugeCount", "1_1_3=" + std::string(1 << 20, '9')}),
                         [](const auto& row) { return std::string(row.param.name); });

// Outside bytes in every part of a reply: the log keeps one clean line per event.
struct BadReplyCase {
    const char* name;
    FakeReply reply;
    std::string line;  // the one warning line it leaves
};

void PrintTo(const BadReplyCase& c, std::ostream* os) {
    *os << c.name;
}

class BadStatisticsReply : public ::testing::TestWithParam<BadReplyCase> {};

TEST_P(BadStatisticsReply, LeavesOneCleanLineNamingTheCause) {
    const BadReplyCase& c = GetParam();
    std::vector<std::string> logs;
    rt::setLogSink([&](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    PlayWorld w;
    w.server.reply(STATS_PATH, c.reply);
    w.makePro();
    std::optional<bool> answer;
    // The start-up request is still out, so this call is refused and its answer comes at once. The
    // wait below therefore depends on its busy() half to let the server's reply in.
    w.pro->getStatistics([&](bool ok) { answer = ok; });
    ASSERT_TRUE(w.waitFor([&] { return answer.has_value() && !w.http->busy(); }));
    rt::setLogSink({});
    std::vector<std::string> warnings;
    for (const auto& l : logs) {
        // Some replies carry line breaks and control bytes. A log line must hold no break, and
        // escapeLine() must find nothing left to change in it.
        EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << l;
        EXPECT_EQ(rt::escapeLine(l), l) << "raw bytes in " << l;
        EXPECT_FALSE(l.starts_with("[Main]")) << "a forged line: " << l;
        if (l.find("<WARNING>") != std::string::npos) warnings.push_back(l);
    }
    ASSERT_FALSE(warnings.empty());
    // The last warning is the one that tells of the reply; earlier ones are tolerated.
    EXPECT_EQ(warnings.back(), c.line);
}

// In the first case the body is not quoted, just the status. In the second the percent sign is
// followed by a line break and "[", which are no hex digits; the message shows the break as the
// two characters \n, so it stays on one line.
INSTANTIATE_TEST_SUITE_P(
    Replies, BadStatisticsReply,
    ::testing::Values(
        BadReplyCase{"ServerErrorWithGarbage",
                     {500, "x=%\n[Main] <ERROR> forged\r\n\xff\xfe\x1b[2J"},
                     "[Pro] <WARNING> getStatisticsCallBack() @ 集計を取得できませんでした。 "
                     "(HTTP status 500)"},
        BadReplyCase{"UndecodableReplyForgingALine",
                     {200, "x=%\n[Main] <ERROR> forged"},
                     "[MyHTTP] <WARNING> complete() @ 返信を解読できません: value of \"x\": bad "
                     "escape \"%\\n[\" at offset 0"},
        BadReplyCase{"Dropped",
                     {200, "", "text/plain", std::chrono::milliseconds(0), true},
                     "[Pro] <WARNING> getStatisticsCallBack() @ 集計を取得できませんでした。 "
                     "(Server returned nothing (no headers, no data): Empty reply from server)"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(VoteTest, AReloadRefusedByTheBusyClientAnswersAtOnce) {
    // The delay keeps the client busy long enough for the second request to meet it.
    w.server.reply(STATS_PATH, {200, "2_1_3=1", "text/plain", std::chrono::milliseconds(200)});
    w.makePro();  // the start-up request is in flight
    std::vector<bool> answers;
    w.pro->getStatistics([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, std::vector<bool>{false}) << "inside the call";
    ASSERT_TRUE(w.waitFor([&] { return w.pro->isGetStatisticsData() && !w.http->busy(); }));
    EXPECT_EQ(requestsTo(w, STATS_PATH).size(), 1u) << "nothing sent for the refused reload";
    EXPECT_EQ(answers, std::vector<bool>{false}) << "answered once";
    // A reload while a vote is out is refused the same way.
    w.server.reply(VOTE_PATH, {200, "", "text/plain", std::chrono::milliseconds(200)});
    w.loadTables();
    w.pro->setSexState(Pro::SEX_MAN);
    play(1);
    w.pro->sendStatistics(Tables::JUDGE_YURUSU);
    ASSERT_TRUE(w.http->busy());
    w.pro->getStatistics([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_TRUE(w.pro->isGetStatisticsData()) << "a refusal is no failed reply";
    // The refused reload must not have harmed the vote that was out: it completes and is sent
    // once.
    ASSERT_TRUE(w.waitFor([&] { return idle() && !w.http->busy(); }));
    EXPECT_EQ(votes(), 1u);
}

// ------------------------------------------------------------------ votes

TEST_F(VoteTest, OneVotePerStageCarryingTheCommonNumber) {
    w.server.reply(VOTE_PATH, {200, ""});
    start();
    play(1);  // WARIKAN, common number 3
    w.pro->sendStatistics(Tables::JUDGE_BATSU);
    ASSERT_TRUE(w.waitFor([&] { return votes() == 1 && idle(); }));
    // Stage 1 has had its vote, so this one is dropped even though the verdict differs; the count
    // of 2 below is made up of stages 1 and 17.
    w.pro->sendStatistics(Tables::JUDGE_YURUSU);
    play(17);  // SNOW, common number 1
    w.pro->sendStatistics(Tables::JUDGE_YURUSU);
    ASSERT_TRUE(w.waitFor([&] { return votes() == 2 && idle(); }));
    std::vector<RecordedRequest> sent = requestsTo(w, VOTE_PATH);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].queryField("sex"), "2");
    EXPECT_EQ(sent[0].queryField("yurusu"), "2");
    EXPECT_EQ(sent[0].queryField("stage"), "3");
    EXPECT_EQ(sent[1].queryField("stage"), "1");
    // The marks reach the store with the next tick's write.
    w.pro->_loop();
    // The marks are filed by stage number, not by the common number that was sent: stage 17 went
    // out as 1 and is marked in slot 17.
    EXPECT_EQ(w.store.get("tohyoStatArr").asArray().get(1).toInt(), 1);
    EXPECT_EQ(w.store.get("tohyoStatArr").asArray().get(17).toInt(), 1);
    EXPECT_EQ(w.store.get("tohyoStatArr").asArray().get(2).toInt(), 0);
}

TEST(Votes, APlayerWithoutASexSendsNoVoteAndTheStageStaysUnvoted) {
    for (int sex : {Pro::SEX_NONE, Pro::SEX_HIMITSU}) {
        PlayWorld w;
        w.loadTables();
        if (sex != Pro::SEX_NONE) w.pro->setSexState(sex);
        ASSERT_EQ(w.pro->getSexState(), sex);
        w.pro->setSelectStageNo(1, Tables::JUDGE_NONE);
        w.pro->sendStatistics(Tables::JUDGE_YURUSU);
        EXPECT_EQ(w.pro->pendingVoteCount(), 0u) << sex;
        // The stage was not marked: once the player has a sex, the vote counts.
        w.pro->setSexState(Pro::SEX_MAN);
        w.pro->sendStatistics(Tables::JUDGE_YURUSU);
        EXPECT_EQ(w.pro->pendingVoteCount(), 1u) << sex;
    }
}

TEST_F(VoteTest, AFailedVoteGoesOutLaterAndIsMarkedOnlyThen) {
    w.server.reply(VOTE_PATH, {503, "busy"});
    start();
    play(1);
    w.pro->sendStatistics(Tables::JUDGE_YURUSU);
    // Waiting for the client as well lets the 503 be handled, after which the vote must still be
    // in the queue.
    ASSERT_TRUE(w.waitFor([&] { return votes() == 1 && !w.http->busy(); }));
    ASSERT_EQ(w.pro->pendingVoteCount(), 1u);
    w.pro->_loop();
    // After a tick has written the store, the stage must still be unmarked, or the vote would be
    // lost if the game ended before the retry.
    EXPECT_EQ(w.store.get("tohyoStatArr").asArray().get(1).toInt(), 0);
    w.pro->sendStatistics(Tables::JUDGE_YURUSU);  // still waiting: not queued twice
    EXPECT_EQ(w.pro->pendingVoteCount(), 1u);

    w.server.reply(VOTE_PATH, {200, ""});
    // The retry waits VOTE_RETRY_MS on the loop's clock, which is moved forward here instead of
    // slept through.
    w.loop.advanceTo(w.loop.now() + Pro::VOTE_RETRY_MS);
    ASSERT_TRUE(w.waitFor([&] { return idle(); }));
    EXPECT_EQ(votes(), 2u);
    w.pro->_loop();
    EXPECT_EQ(w.store.get("tohyoStatArr").asArray().get(1).toInt(), 1);
}

// A vote whose request fails is kept, logged and sent again, carrying the first verdict; the
// stage is marked once, when a request has completed.
struct VoteFailureCase {
    const char* name;
    FakeReply reply;
    bool timesOut;
};

void PrintTo(const VoteFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class VoteFailure : public ::testing::TestWithParam<VoteFailureCase> {};

TEST_P(VoteFailure, IsSentAgainLaterAndMarkedOnce) {
    const VoteFailureCase& c = GetParam();
    std::vector<std::string> warnings;
    // Keeps the warnings of the vote's own callback; lines about the statistics request would
    // upset the count of one.
    LogCapture capture([&](std::string_view t) {
        if (t.starts_with("[Pro] <WARNING> setStatisticsCallBack()")) warnings.emplace_back(t);
    });
    PlayWorld w;
    w.server.reply(VOTE_PATH, c.reply);
    w.loadTables();
    ASSERT_TRUE(w.waitFor([&] { return !w.http->busy(); }));
    w.pro->setSexState(Pro::SEX_MAN);
    w.pro->setSelectStageNo(1, Tables::JUDGE_NONE);
    w.pro->sendStatistics(Tables::JUDGE_BATSU);
    ASSERT_TRUE(w.waitFor([&] { return !requestsTo(w, VOTE_PATH).empty(); }));
    if (c.timesOut) w.loop.advanceTo(w.loop.now() + MyHTTP::TIMEOUT_MS);
    ASSERT_TRUE(w.waitFor([&] { return !w.http->busy(); }));
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(w.pro->pendingVoteCount(), 1u) << "not lost";
    // The other verdict on the same stage (the offer's after-story) queues nothing.
    w.pro->sendStatistics(Tables::JUDGE_YURUSU);
    EXPECT_EQ(w.pro->pendingVoteCount(), 1u);
    w.pro->_loop();
    EXPECT_EQ(w.store.get("tohyoStatArr").asArray().get(1).toInt(), 0);

    // The transfer may try a dropped connection twice; the game sent one request.
    const std::size_t firstTry = requestsTo(w, VOTE_PATH).size();
    w.server.reply(VOTE_PATH, {200, ""});
    w.loop.advanceTo(w.loop.now() + Pro::VOTE_RETRY_MS);
    ASSERT_TRUE(w.waitFor([&] { return w.pro->pendingVoteCount() == 0 && !w.http->busy(); }));
    const std::vector<RecordedRequest> sent = requestsTo(w, VOTE_PATH);
    ASSERT_EQ(sent.size(), firstTry + 1);
    // The second call asked for forgiveness, yet the requests carry "2" throughout: the verdict is
    // fixed when the vote is first queued.
    for (const RecordedRequest& r : sent) {
        EXPECT_EQ(r.queryField("sex"), "1");
        EXPECT_EQ(r.queryField("yurusu"), "2");
        EXPECT_EQ(r.queryField("stage"), "3");
    }
    w.pro->_loop();
    EXPECT_EQ(w.store.get("tohyoStatArr").asArray().get(1).toInt(), 1);
    // Marked now: nothing more goes out for the stage, also after another retry period.
    w.pro->sendStatistics(Tables::JUDGE_YURUSU);
    w.loop.advanceTo(w.loop.now() + Pro::VOTE_RETRY_MS);
    EXPECT_TRUE(w.waitFor([&] { return !w.http->busy(); }));
    EXPECT_EQ(requestsTo(w, VOTE_PATH).size(), firstTry + 1);
    EXPECT_EQ(warnings.size(), 1u);
}

// Three ways to fail: an answer with an error status, a connection closed without an answer and no
// answer in time. They must lead to the same result.
INSTANTIATE_TEST_SUITE_P(
    Replies, VoteFailure,
    ::testing::Values(VoteFailureCase{"ServerError", {500, HTML_PAGE, "text/html"}, false},
                      VoteFailureCase{"Dropped",
                                      {200, "", "text/plain", std::chrono::milliseconds(0), true},
                                      false},
                      VoteFailureCase{"TimedOut",
                                      {200, "", "text/plain", std::chrono::milliseconds(60000)},
                                      true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(VoteTest, AVoteRefusedWhileStatisticsAreLoadingGoesOutAfterThem) {
    w.server.reply(VOTE_PATH, {200, ""});
    w.server.reply(STATS_PATH, {200, "", "text/plain", std::chrono::milliseconds(200)});
    w.makePro();
    w.loadTables();
    w.pro->setSexState(Pro::SEX_MAN);
    play(2);
    w.pro->getStatistics();
    w.pro->sendStatistics(Tables::JUDGE_BATSU);
    // Unlike the tests with a failed vote, this one does not step the clock by VOTE_RETRY_MS; the
    // vote goes out after the statistics reply.
    ASSERT_TRUE(w.waitFor([&] { return idle(); }));
    ASSERT_EQ(votes(), 1u);
    EXPECT_EQ(requestsTo(w, VOTE_PATH)[0].queryField("stage"), "23");  // ANIME
}

// ------------------------------------------------------------------ shares

struct ShareCase {
    const char* name;
    int yurusu;
    int batsu;
    int percent;
};

void PrintTo(const ShareCase& c, std::ostream* os) {
    *os << c.name;
}

class Shares : public ::testing::TestWithParam<ShareCase> {};

TEST_P(Shares, ForgiveShareRoundsHalvesUp) {
    const ShareCase& c = GetParam();
    // The share is yurusu in percent of the sum, halves rounded up: 1 of 8 is 12.5 and gives 13, 1
    // of 200 is 0.5 and gives 1, 1 of 3 is 33.3 and gives 33.
    EXPECT_EQ(Pro::getYurusuPer(c.yurusu, c.batsu), c.percent);
}

// "no_votes" is a case of its own because the sum, and so the divisor, would be 0; the answer is 0
// percent.
INSTANTIATE_TEST_SUITE_P(
    Pro, Shares,
    ::testing::Values(ShareCase{"quarter", 1, 3, 25}, ShareCase{"half_up", 1, 7, 13},
                      ShareCase{"exact_half_percent", 1, 199, 1}, ShareCase{"below_half", 1, 2, 33},
                      ShareCase{"no_votes", 0, 0, 0}, ShareCase{"all_forgive", 5, 0, 100}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace zemdo
