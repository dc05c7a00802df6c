// The form client and the API requester against a fake server on 127.0.0.1: what arrives, what
// comes back, time-outs on the virtual clock, refusals and retries.

#include <gtest/gtest.h>

#include <optional>
#include <regex>

#include "RowName.h"
#include "game/system/ApiHelper.h"
#include "game/system/MyHTTP.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/net/HttpClient.h"
#include "support/FakeServer.h"
#include "support/FilledFields.h"
#include "support/LoopDriver.h"

namespace zemdo::test {
namespace {

using namespace std::chrono_literals;

// Two HTTP clients are driven end to end against a local fake server, with deadlines measured on
// the event loop's virtual clock rather than by sleeping. The base fixture owns the loop, the
// client, the server and the captured log lines; one derived fixture adds the form client, the
// other the API requester with handlers that record its outcomes. Each test scripts a reply,
// sends, pumps the loop with waitFor until a callback has run, then checks the result and what the
// server recorded. Replies must be scripted before the send, and advance is what carries a test
// over a time-out or a retry wait.
class HttpClientsTest : public ::testing::Test {
protected:
    // Before the members of the fixtures below are built: they need the loop and the client.
    HttpClientsTest() {
        rt::EventLoop::setCurrent(&loop);
        rt::HttpClient::setCurrent(client);
    }
    // Derived fixtures call this first, because host() needs the port of a started server. The
    // fixed seed keeps draws from the shared generator the same from run to run.
    void SetUp() override {
        rt::Random::seedShared(11);
        rt::setLogSink([this](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
        server.start();
    }
    // The log sink captures this fixture and the current client is global state, so both are
    // replaced here; left in place, they would reach into the next test.
    void TearDown() override {
        server.stop();
        rt::HttpClient::setCurrent(nullptr);
        rt::setLogSink({});
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(server.port()); }
    // Moves the virtual clock, firing what falls due.
    void advance(double ms) {
        // Steps add up exactly: 4999 followed by 1 lands on 5000, which lets the tests check both
        // sides of a deadline.
        loop.advanceTo(loop.now() + ms);
        loop.deliver();
    }
    // Returns false when 10 s pass without the condition holding, so callers have to check the
    // result. The deadline tests rely on the virtual clock standing still during this wait: they
    // count their milliseconds from the send even though they have waited for the server in
    // between.
    bool waitFor(const std::function<bool()>& done) { return runUntil(loop, done, 10s); }

    rt::EventLoop loop;
    // Built from the loop, so the loop has to be declared above it.
    std::shared_ptr<rt::HttpClient> client = std::make_shared<rt::HttpClient>(loop);
    FakeServer server;
    std::vector<std::string> logs;
};

// ------------------------------------------------------------------------------ MyHTTP

class MyHTTPTest : public HttpClientsTest {
protected:
    void SetUp() override {
        HttpClientsTest::SetUp();
        http = std::make_unique<MyHTTP>(host());
        http->setRootDir("app_api/zemdo");
    }
    // Sends a GET and waits for its result.
    rt::Map get(const std::string& path, const rt::Variables& fields = {}) {
        // The optional tells "no callback yet" apart from a callback that brought an empty map.
        std::optional<rt::Map> result;
        // EXPECT rather than ASSERT, since the fatal form returns without a value and does not
        // compile in a function that returns a map.
        EXPECT_TRUE(http->_request_get(path, fields, [&](const rt::Map& r) { result = r; }));
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        // After a wait that ran out this gives an empty map, so the caller's own checks fail
        // instead of reading an empty optional.
        return result.value_or(rt::Map{});
    }
    std::unique_ptr<MyHTTP> http;
};

TEST_F(MyHTTPTest, GetCarriesTheFieldsAndTheCacheKeys) {
    server.reply("/app_api/zemdo/send_zemdo_event.php", {200, "a=1&b=x"});
    rt::Map r = get("send_zemdo_event.php", {{"sex", "1"}, {"yurusu", "2"}, {"stage", "7"}});
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "GET");
    EXPECT_EQ(reqs[0].path, "/app_api/zemdo/send_zemdo_event.php");
    // Three fields from the caller plus the two cache keys. The order is checked as well: the
    // caller's fields first, as given, then xram and xtime.
    ASSERT_EQ(reqs[0].query.size(), 5u);
    EXPECT_EQ(reqs[0].query[0], (std::pair<std::string, std::string>{"sex", "1"}));
    EXPECT_EQ(reqs[0].query[1], (std::pair<std::string, std::string>{"yurusu", "2"}));
    EXPECT_EQ(reqs[0].query[2], (std::pair<std::string, std::string>{"stage", "7"}));
    EXPECT_EQ(reqs[0].query[3].first, "xram");
    int xram = std::stoi(reqs[0].query[3].second);
    EXPECT_GE(xram, 1);
    EXPECT_LE(xram, 10000);
    // An exact comparison works only because the virtual clock has not moved since the request was
    // built; the time is cut to whole milliseconds.
    EXPECT_EQ(reqs[0].query[4],
              (std::pair<std::string, std::string>{
                  "xtime", std::to_string(static_cast<long long>(loop.wallMs()))}));
    EXPECT_EQ(http->url, "http://" + host() + "/app_api/zemdo/send_zemdo_event.php");
    EXPECT_EQ(r.get("as_stat"), rt::Value(1));
    EXPECT_EQ(r.get("http_stat"), rt::Value("complete"));
    EXPECT_EQ(r.get("a"), rt::Value("1"));
    EXPECT_EQ(r.get("b"), rt::Value("x"));
    // Two fields from the body and the two status fields the client adds.
    EXPECT_EQ(r.size(), 4u);
}

TEST_F(MyHTTPTest, PostSendsAFormBodyAndOneQueryAfterThePath) {
    http->setRootDir("ikou_ver2");
    server.reply("/ikou_ver2/regist.php", {200, "savekey=ABCDEFGH&rand_id=1234"});
    std::optional<rt::Map> result;
    ASSERT_TRUE(http->_request("regist.php?", {{"jsonStr", "a+b=c&d"}, {"app_id", "184"}},
                               [&](const rt::Map& r) { result = r; }));
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "POST");
    // The path already ends in "?": the cache query follows it without a second one.
    EXPECT_TRUE(std::regex_match(reqs[0].target,
                                 std::regex(R"(/ikou_ver2/regist\.php\?xram=\d+&xtime=\d+)")))
        << reqs[0].target;
    // The value holds the form's own separators. Sent unescaped, it would break at the "&" and its
    // "+" would be read as a blank, so getting it back whole shows that the body was encoded.
    EXPECT_EQ(reqs[0].formField("jsonStr"), "a+b=c&d");
    EXPECT_EQ(reqs[0].formField("app_id"), "184");
    EXPECT_EQ(result->get("savekey"), rt::Value("ABCDEFGH"));
    EXPECT_EQ(result->get("rand_id"), rt::Value("1234"));
}

struct PostPathCase {
    const char* name;
    const char* path;    // as the caller gives it
    const char* target;  // the request line's target, the cache query's values as \d+
};

class PostPath : public MyHTTPTest, public ::testing::WithParamInterface<PostPathCase> {};

TEST_P(PostPath, CarriesTheCacheQueryAfterExactlyOneQuestionMark) {
    const PostPathCase& c = GetParam();
    // One scripted path serves all the cases, since the server looks up the reply without the
    // query part.
    server.reply("/app_api/zemdo/p.php", {200, "res_stat=ok"});
    std::optional<rt::Map> result;
    ASSERT_TRUE(http->_request(c.path, {{"app_id", "184"}}, [&](const rt::Map& r) { result = r; }));
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string target = server.requests()[0].target;
    // regex_match has to cover the whole target, so a doubled "?" or "&" anywhere fails the case.
    EXPECT_TRUE(std::regex_match(target, std::regex(c.target))) << target;
}

// The separator depends on how the path ends. A bare path gets "?", a path with a query gets "&",
// and one already ending in either gets nothing: "p.php?v=2" and "p.php?v=2&" both become
// "p.php?v=2&xram=...".
INSTANTIATE_TEST_SUITE_P(
    Forms, PostPath,
    ::testing::Values(PostPathCase{"EndingInAQuestionMark", "p.php?",
                                   R"(/app_api/zemdo/p\.php\?xram=\d+&xtime=\d+)"},
                      PostPathCase{"Bare", "p.php", R"(/app_api/zemdo/p\.php\?xram=\d+&xtime=\d+)"},
                      PostPathCase{"WithAQuery", "p.php?v=2",
                                   R"(/app_api/zemdo/p\.php\?v=2&xram=\d+&xtime=\d+)"},
                      PostPathCase{"EndingInAnAmpersand", "p.php?v=2&",
                                   R"(/app_api/zemdo/p\.php\?v=2&xram=\d+&xtime=\d+)"}),
    RowName());

// The size includes as_stat and http_stat, so 2 means that no field was taken from the body.
struct ReplyCase {
    const char* name;
    FakeReply reply;
    int asStat;
    const char* httpStat;
    std::size_t size;   // fields of the result
    const char* cause;  // the start of lastError(); empty after a success
};

class MyHTTPReply : public MyHTTPTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(MyHTTPReply, ResultTellsHowTheRequestEnded) {
    const ReplyCase& c = GetParam();
    server.reply("/app_api/zemdo/get_zemdo_event.php", c.reply);
    rt::Map r = get("get_zemdo_event.php");
    EXPECT_EQ(r.get("as_stat"), rt::Value(c.asStat));
    EXPECT_EQ(r.get("http_stat"), rt::Value(c.httpStat));
    EXPECT_EQ(r.size(), c.size);
    EXPECT_TRUE(http->lastError().starts_with(c.cause)) << http->lastError();
    // Every text starts with an empty one, so the check above proves nothing for a success. This
    // one demands that the error is empty exactly when no cause is expected.
    EXPECT_EQ(http->lastError().empty(), std::string(c.cause).empty()) << http->lastError();
}

// A failed status discards the body: "a=1" with a 500 leaves size 2. A field that cannot be
// decoded is dropped without failing the request, so "a=%zz" still ends as complete. In the case
// that names the status fields, three pairs arrive but only k is taken, giving 2 + 1 = 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, MyHTTPReply,
    ::testing::Values(
        ReplyCase{"EmptyReply", {200, ""}, 1, "complete", 2, ""},
        ReplyCase{"BlanksAndBarsTrimmed", {200, " |\r\n1_1_3=40\r\n "}, 1, "complete", 3, ""},
        // The client's own result stands; a reply cannot claim another outcome.
        ReplyCase{"ReplyNamesTheStatusFields",
                  {200, "as_stat=9&http_stat=error&k=v"},
                  1,
                  "complete",
                  3,
                  ""},
        ReplyCase{"ServerError", {500, "a=1"}, 9, "error", 2, "HTTP status 500"},
        ReplyCase{"NotFound", {404, "a=1"}, 9, "error", 2, "HTTP status 404"},
        ReplyCase{"Dropped",
                  {200, "", "text/plain", 0ms, true},
                  9,
                  "error",
                  2,
                  "Server returned nothing"},
        ReplyCase{"Undecodable", {200, "a=%zz"}, 1, "complete", 2, ""}),
    RowName());

TEST_F(MyHTTPTest, ReplyFieldsStayTexts) {
    server.reply("/app_api/zemdo/get_zemdo_event.php", {200, "1_1_3=40&2_2_3=60"});
    rt::Map r = get("get_zemdo_event.php");
    EXPECT_TRUE(r.get("1_1_3").isText());
    // The value is kept as the text "60" and becomes a number only when the reader asks for one.
    EXPECT_EQ(r.get("2_2_3").toInt(), 60);
}

// A reply measured against the limits of its kind: three fields of 12 bytes, or unread.
struct LimitCase {
    const char* name;
    rt::VariableLimits limits;
    std::string body;
    bool refused;
    std::size_t size;  // fields of the result
    int status = 200;  // with a failed status the body is the cap's worth of an error page
};

class MyHTTPLimits : public MyHTTPTest, public ::testing::WithParamInterface<LimitCase> {};

// The limits go in with the single request, not with the client. A refusal has to show in every
// place a caller may look: the flag, the status fields, the last error and one log line.
TEST_P(MyHTTPLimits, ReplyOverItsKindIsRefusedWithOneLine) {
    const LimitCase& c = GetParam();
    server.reply("/app_api/zemdo/k.php", {200, c.body});
    std::optional<rt::Map> result;
    ASSERT_TRUE(http->_request_get(
        "k.php", {}, [&](const rt::Map& r) { result = r; }, c.limits));
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_EQ(http->replyRefused(), c.refused);
    EXPECT_EQ(result->get("as_stat"), rt::Value(c.refused ? 9 : 1));
    EXPECT_EQ(result->get("http_stat"), rt::Value(c.refused ? "error" : "complete"));
    EXPECT_EQ(result->size(), c.size);
    std::size_t lines = 0;
    // Adds 1 for each line containing the text, so a refusal logged twice would fail as surely as
    // one not logged.
    for (const auto& l : logs) lines += l.find("返信が大きすぎる") != std::string::npos;
    EXPECT_EQ(lines, c.refused ? 1u : 0u);
    if (c.refused) {
        EXPECT_TRUE(http->lastError().starts_with("reply refused: ")) << http->lastError();
    }

    // The next request of the client is measured afresh.
    server.reply("/app_api/zemdo/k.php", {200, "a=1"});
    // Without the reset the wait below would end at once on the first request's result.
    result.reset();
    ASSERT_TRUE(http->_request_get("k.php", {}, [&](const rt::Map& r) { result = r; }));
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_FALSE(http->replyRefused());
    EXPECT_EQ(result->get("a"), rt::Value("1"));
}

// Bytes are counted over names and values, without "=" and "&". "a=1&bb=22&ccc=3" uses 2 + 4 + 4 =
// 10 of 12 and fits; with "ccccc=33" it is 2 + 4 + 7 = 13, one too many. Four short fields use
// only 8 bytes but break the limit of three. A refused reply leaves just the two status fields,
// and an unread one does the same while still counting as complete, whatever its length.
INSTANTIATE_TEST_SUITE_P(
    Cases, MyHTTPLimits,
    ::testing::Values(
        LimitCase{"Fits", {3, 12}, "a=1&bb=22&ccc=3", false, 5},
        LimitCase{"BlanksAroundAreTrimmedFirst", {3, 12}, "\r\n a=1&bb=22&ccc=3 \r\n", false, 5},
        LimitCase{"OneFieldTooMany", {3, 12}, "a=1&b=2&c=3&d=4", true, 2},
        LimitCase{"OneByteTooMany", {3, 12}, "a=1&bb=22&ccccc=33", true, 2},
        LimitCase{"LongerThanAnyFittingReply", {3, 12}, std::string(4096, '%'), true, 2},
        LimitCase{"AtTheBodyCap", {3, 12}, filledFields(rt::HttpClient::kMaxBodyBytes), true, 2},
        LimitCase{"UnreadDecodesNothing", MyHTTP::UNREAD, "a=1&b=2", false, 2},
        LimitCase{"ServerErrorPageAtTheBodyCap", {3, 12}, "", false, 2, 500},
        LimitCase{"UnreadAtTheBodyCap", MyHTTP::UNREAD, filledFields(rt::HttpClient::kMaxBodyBytes),
                  false, 2}),
    RowName());

TEST_F(MyHTTPTest, TimesOutAfterFiveSecondsAndANewRequestGetsItsOwnFiveSeconds) {
    server.reply("/app_api/zemdo/get_zemdo_event.php", {200, "late=1", "text/plain", 30s});
    std::vector<rt::Map> results;
    // A named std::function, not auto, because the lambda hands itself on as the callback of the
    // next request.
    std::function<void(const rt::Map&)> callback = [&](const rt::Map& r) {
        results.push_back(r);
        if (results.size() == 1) {  // the next request from inside the callback
            // Accepted only if the client has already let go of the timed-out request when it
            // calls back. The size check above stops the chain after two requests.
            EXPECT_TRUE(http->_request_get("get_zemdo_event.php", {}, callback));
        }
    };
    ASSERT_TRUE(http->_request_get("get_zemdo_event.php", {}, callback));
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
    advance(4999);
    EXPECT_TRUE(results.empty());
    advance(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].get("as_stat"), rt::Value(8));
    EXPECT_EQ(results[0].get("http_stat"), rt::Value("timeout"));
    EXPECT_EQ(http->lastError(), "no reply within 5 s");
    // The open request is the second one, sent from inside the callback.
    EXPECT_TRUE(http->is_setuzokuchu());
    // The second request started at 5000 ms after the first, so its deadline is 10000: at 9999
    // there is still one result, at 10000 there are two. A timer left over from the first request
    // would show up here as an early result.
    advance(4999);
    EXPECT_EQ(results.size(), 1u);
    advance(1);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].get("as_stat"), rt::Value(8));
    EXPECT_FALSE(http->is_setuzokuchu());
}

TEST_F(MyHTTPTest, RequestWhileOneIsOpenIsRefusedAndNeverAnswered) {
    server.reply("/app_api/zemdo/a.php", {200, "n=1", "text/plain", 200ms});
    int first = 0, second = 0;
    ASSERT_TRUE(http->_request_get("a.php", {}, [&](const rt::Map&) { ++first; }));
    // One client holds one open request, whether GET or POST. The refusal is told by the return
    // value alone; the callback handed in is dropped.
    EXPECT_FALSE(http->_request_get("a.php", {}, [&](const rt::Map&) { ++second; }));
    EXPECT_FALSE(http->_request("a.php", {}, [&](const rt::Map&) { ++second; }));
    ASSERT_TRUE(waitFor([&] { return first == 1; }));
    // Goes well past the five-second limit, so a request that had been queued or left with a
    // running timer would have called back by now.
    advance(10'000);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(MyHTTPTest, UnreachableServerGivesAnError) {
    MyHTTP nowhere("127.0.0.1:1");
    std::optional<rt::Map> result;
    // The send itself succeeds even though nothing can be reached; the failure comes later through
    // the callback, like any other outcome.
    ASSERT_TRUE(nowhere._request_get("x.php", {}, [&](const rt::Map& r) { result = r; }));
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_EQ(result->get("as_stat"), rt::Value(9));
    EXPECT_TRUE(nowhere.lastError().starts_with("Couldn't connect")) << nowhere.lastError();
}

// ---------------------------------------------------------------------------- ApiHelper

class ApiHelperTest : public HttpClientsTest {
protected:
    void SetUp() override {
        HttpClientsTest::SetUp();
        api.successHandler = [this](const std::string& body) { bodies.push_back(body); };
        api.errorHandler = [this](const std::string& d, int status, int retry) {
            // Joins the detail, the status and the retry count with blanks. "HTTPStatusError: 503
            // 503 0" is therefore the detail "HTTPStatusError: 503", status 503 and no retry made
            // so far.
            errors.push_back(d + " " + std::to_string(status) + " " + std::to_string(retry));
        };
    }
    std::string url(const std::string& path) const { return "http://" + host() + path; }
    std::string rndOf(const RecordedRequest& r) const { return r.queryField("rnd").value_or(""); }

    ApiHelper api{"TestAPI"};
    std::vector<std::string> bodies;
    std::vector<std::string> errors;
};

TEST_F(ApiHelperTest, RetriesUntilTheServerAnswersWithAFreshCacheKeyEachTime) {
    int n = 0;
    server.respond("/api_v1/get_max.php", [&n](const RecordedRequest&) {
        // The counter rises before the comparison, so requests 1 and 2 get the 503 and request 3
        // gets the answer.
        return ++n < 3 ? FakeReply{503, "busy"} : FakeReply{200, "max_in_ios=abc"};
    });
    // The last number is the wait before a retry in seconds, here 5, which the steps of 4999 and 1
    // ms below test from both sides.
    api.setUrl(url("/api_v1/get_max.php?app_id=184"), true, 10, 5);
    api.sendRequest();
    ASSERT_TRUE(waitFor([&] { return errors.size() == 1; }));
    EXPECT_TRUE(api.retryPending());
    advance(4999);
    EXPECT_EQ(server.requestCount(), 1u);
    advance(1);
    ASSERT_TRUE(waitFor([&] { return errors.size() == 2; }));
    advance(5000);
    ASSERT_TRUE(waitFor([&] { return bodies.size() == 1; }));
    EXPECT_EQ(bodies[0], "max_in_ios=abc");
    EXPECT_EQ(errors, (std::vector<std::string>{"HTTPStatusError: 503 503 0",
                                                "HTTPStatusError: 503 503 1"}));
    // Two retries were made, but success sets the count back to zero.
    EXPECT_EQ(api.getRetryCount(), 0);
    EXPECT_TRUE(api.finished());
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 3u);
    for (const auto& r : reqs) {
        EXPECT_EQ(r.queryField("app_id"), "184");
        EXPECT_TRUE(r.target.find("&rnd=") != std::string::npos) << r.target;
        int rnd = std::stoi(rndOf(r));
        EXPECT_GE(rnd, 0);
        EXPECT_LE(rnd, 999);
    }
    // Neighbouring keys may match by chance among a thousand values, so the test fails only when
    // all three are alike, as they would be if the key were drawn once and reused.
    EXPECT_FALSE(rndOf(reqs[0]) == rndOf(reqs[1]) && rndOf(reqs[1]) == rndOf(reqs[2]));
    EXPECT_EQ(logs.end()[-1], "[TestAPI] retryHandler() @ Retrying... (2)");
    EXPECT_EQ(logs.end()[-2], "[TestAPI] <ERROR> error() @ HTTPStatusError: 503");
}

TEST_F(ApiHelperTest, UrlWithoutQueryGetsQuestionMarkKeyAndNoKeyWhenOff) {
    server.reply("/tenjin/get_tenjin_stat.php", {200, "1"});
    api.setUrl(url("/tenjin/get_tenjin_stat.php"));
    api.sendRequest();
    ASSERT_TRUE(waitFor([&] { return bodies.size() == 1; }));
    EXPECT_TRUE(api.lastRequestUrl().starts_with(url("/tenjin/get_tenjin_stat.php?rnd=")));
    // The final false switches the cache key off, so the target below must be the bare path.
    api.setUrl(url("/tenjin/get_tenjin_stat.php"), true, 10, 10, false);
    api.sendRequest();
    ASSERT_TRUE(waitFor([&] { return bodies.size() == 2; }));
    EXPECT_EQ(server.requests().back().target, "/tenjin/get_tenjin_stat.php");
}

TEST_F(ApiHelperTest, ReplyLongerThanItsKindIsAFailureThatRetries) {
    int n = 0;
    server.respond("/api_v1/get_max.php", [&n](const RecordedRequest&) {
        // The first body is as long as the HTTP client itself lets through, so the refusal must
        // come from the requester's own limit of 64. The second has 14 bytes and passes.
        return ++n == 1 ? FakeReply{200, std::string(rt::HttpClient::kMaxBodyBytes, 'x')}
                        : FakeReply{200, "max_in_ios=abc"};
    });
    api.setUrl(url("/api_v1/get_max.php"), true, 10, 10);
    api.setReplyLimit(64);
    api.sendRequest();
    ASSERT_TRUE(waitFor([&] { return !errors.empty(); }));
    // The status is still 200: the transfer worked, and the length alone made it a failure.
    EXPECT_EQ(errors, std::vector<std::string>{"ReplyTooLarge: more than 64 bytes 200 0"});
    EXPECT_TRUE(bodies.empty());
    std::size_t lines = 0;
    for (const auto& l : logs) lines += l.find("ReplyTooLarge") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    advance(10'000);
    ASSERT_TRUE(waitFor([&] { return !bodies.empty(); }));
    EXPECT_EQ(bodies, std::vector<std::string>{"max_in_ios=abc"});
}

TEST_F(ApiHelperTest, UnreadReplyReachesTheHandlerEmpty) {
    server.reply("/ping.php", {200, std::string(rt::HttpClient::kMaxBodyBytes, 'x')});
    api.setUrl(url("/ping.php"), true, 10, 10);
    api.setReplyLimit(ApiHelper::UNREAD);
    api.sendRequest();
    ASSERT_TRUE(waitFor([&] { return !bodies.empty(); }));
    // A body far above ordinary limits counts as a success here, and the handler is still called
    // once, with empty text in place of the content.
    EXPECT_EQ(bodies, std::vector<std::string>{""});
    EXPECT_TRUE(errors.empty());
}

TEST_F(ApiHelperTest, TimeOutIsAFailureThatRetries) {
    server.reply("/slow.php", {200, "late", "text/plain", 30s});
    api.setUrl(url("/slow.php"), true, 10, 10);
    api.sendRequest();
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
    advance(10'000);
    // The status is -1 because no HTTP status ever arrived.
    EXPECT_EQ(errors, std::vector<std::string>{"Timeout. -1 0"});
    // During the wait between a failure and its retry nothing is being loaded; the requester is
    // busy again only once the wait has run out.
    EXPECT_FALSE(api.processing());
    advance(10'000);
    EXPECT_TRUE(api.processing());
    // The count goes up when the retry starts, which is why the error reported before it still
    // carried 0.
    EXPECT_EQ(api.getRetryCount(), 1);
}

struct HandlerCase {
    const char* name;
    bool retry;
    std::function<void(ApiHelper&)> inHandler;
};

class ApiHelperErrorHandler : public ApiHelperTest,
                              public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(ApiHelperErrorHandler, NoRetryFollows) {
    server.reply("/err.php", {500, "oops"});
    // Replaces the fixture's handler, keeping its record and then acting on the requester from
    // inside the call. Aborting or disposing there has to cancel the retry that would otherwise
    // follow.
    api.errorHandler = [this](const std::string& d, int status, int retry) {
        errors.push_back(d + " " + std::to_string(status) + " " + std::to_string(retry));
        // The case with retries off has no action, and calling an empty std::function would throw.
        if (GetParam().inHandler) GetParam().inHandler(api);
    };
    api.setUrl(url("/err.php"), GetParam().retry, 10, 1);
    api.sendRequest();
    ASSERT_TRUE(waitFor([&] { return errors.size() == 1; }));
    EXPECT_FALSE(api.retryPending());
    // Sixty times the retry wait of 1 s, so a retry that was merely delayed would be caught too.
    advance(60'000);
    loop.deliver();
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(logs.size(), 1u);  // the error line only
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApiHelperErrorHandler,
    ::testing::Values(HandlerCase{"AbortInHandler", true, [](ApiHelper& a) { a.abortRequest(); }},
                      HandlerCase{"DisposeInHandler", true, [](ApiHelper& a) { a.dispose(); }},
                      HandlerCase{"RetryOff", false, nullptr}),
    RowName());

// A failure handler that sends afresh owns the new load: no retry of the failed one follows it.
TEST_F(ApiHelperTest, SendFromTheErrorHandlerIsNotRetriedOver) {
    server.reply("/flaky.php", {500, "oops"});
    api.errorHandler = [this](const std::string& d, int status, int retry) {
        errors.push_back(d + " " + std::to_string(status) + " " + std::to_string(retry));
        // Swapped before the new send, so that request gets the 200 and the handler is not entered
        // again.
        server.reply("/flaky.php", {200, "ok"});
        api.sendRequest();
    };
    api.setUrl(url("/flaky.php"), true, 10, 1);
    api.sendRequest();
    ASSERT_TRUE(waitFor([&] { return bodies.size() == 1; }));
    EXPECT_FALSE(api.retryPending());
    advance(60'000);
    loop.deliver();
    // The failed load and the handler's own. A retry of the failed one would make it three.
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(bodies, std::vector<std::string>{"ok"});
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ApiHelperTest, SendWithoutUrlIsLoggedAndSendsNothing) {
    api.sendRequest();
    EXPECT_EQ(logs, std::vector<std::string>{
                        "[TestAPI] <ERROR> sendRequest() @ URL が指定されていません。"});
    // A send refused for want of a URL leaves the requester idle, not stuck in a loading state.
    EXPECT_TRUE(api.finished());
}

TEST_F(ApiHelperTest, SendWhileLoadingStartsAfreshWithRetryCountZero) {
    server.reply("/slow.php", {200, "late", "text/plain", 30s});
    api.setUrl(url("/slow.php"), true, 10, 10);
    api.sendRequest();
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
    advance(10'000);  // time-out
    advance(10'000);  // retry 1 in flight
    ASSERT_EQ(api.getRetryCount(), 1);
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 2; }));
    // Applies to the request that follows; the retry already in flight was given the slow reply.
    server.reply("/slow.php", {200, "now"});
    // Closes the retry in flight and begins a new series, so the count drops from 1 to 0 instead
    // of going on to 2.
    api.sendRequest();
    EXPECT_EQ(api.getRetryCount(), 0);
    ASSERT_TRUE(waitFor([&] { return bodies.size() == 1; }));
    EXPECT_EQ(bodies[0], "now");
    // The one error is the first time-out. Reporting the closed load as a failure would add a
    // second and could start a retry over the new one.
    EXPECT_EQ(errors.size(), 1u);  // the closed load reports nothing
}

TEST_F(ApiHelperTest, UnreachableServerKeepsRetrying) {
    api.setUrl("http://127.0.0.1:1/api_v1/get_shinsei.php", true, 30, 30);
    api.sendRequest();
    ASSERT_TRUE(waitFor([&] { return errors.size() == 1; }));
    advance(30'000);
    ASSERT_TRUE(waitFor([&] { return errors.size() == 2; }));
    EXPECT_TRUE(errors[0].starts_with("IOError: "));
    // No status, and one retry made before this failure. A connection that cannot be opened is
    // handled like a bad status: the second failure again leaves a retry waiting.
    EXPECT_TRUE(errors[1].ends_with(" -1 1"));
    EXPECT_TRUE(api.retryPending());
}

}  // namespace
}  // namespace zemdo::test
