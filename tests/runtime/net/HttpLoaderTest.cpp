// Loader against the in-process fake server, over HTTP and HTTPS.
//
// Sections: fixture / requests as sent / outcomes / TLS / kept-alive connections / cancelling /
// handlers re-entering / logs and trace.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"
#include "runtime/net/Base64.h"
#include "runtime/net/HttpClient.h"
#include "runtime/net/HttpLoader.h"
#include "support/FakeServer.h"
#include "support/LoopDriver.h"
#include "support/SchemeFront.h"
#include "support/TestCertificates.h"

namespace {

using namespace std::chrono_literals;
using rt::HttpLoader;
using rt::HttpMethod;
using rt::HttpRequest;
using zemdo::test::FakeReply;
using zemdo::test::FakeServer;
using zemdo::test::runUntil;
using zemdo::test::SchemeFront;
using zemdo::test::TestCertificates;
using Events = std::vector<std::string>;

// A port nothing listens on.
int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), len);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

// Records a loader's events as "status:N", "complete:<body>", "io", "security", with the
// failure texts and whether any event came during a tick.
struct Recorder {
    Events events;
    std::string errorText;
    bool duringTick = false;

    void attach(HttpLoader& loader, const rt::EventLoop& loop) {
        auto seen = [this, &loop](std::string e) {
            duringTick = duringTick || loop.inTick();
            events.push_back(std::move(e));
        };
        loader.onStatus = [seen](int code) { seen("status:" + std::to_string(code)); };
        loader.onComplete = [seen](const std::string& body) { seen("complete:" + body); };
        loader.onIoError = [this, seen](const std::string& text) {
            errorText = text;
            seen("io");
        };
        loader.onSecurityError = [this, seen](const std::string& text) {
            errorText = text;
            seen("security");
        };
    }
    bool ended() const { return !events.empty() && !events.back().starts_with("status:"); }
};

// ---------------------------------------------------------------- fixture

class HttpLoaderTest : public ::testing::Test {
protected:
    rt::EventLoop loop;
    std::shared_ptr<rt::HttpClient> client = std::make_shared<rt::HttpClient>(loop);
    FakeServer server;
    std::vector<std::string> logs;
    std::vector<std::string> traces;

    void SetUp() override {
        rt::setLogSink([this](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
        rt::setTraceSink([this](std::string_view t) { traces.emplace_back(t); });
        server.start();
    }
    void TearDown() override {
        rt::setLogSink({});
        rt::setTraceSink({});
    }

    // Starts a load; nothing may be reported from inside load() itself.
    void send(HttpLoader& loader, Recorder& rec, const HttpRequest& request) {
        rec.attach(loader, loop);
        loader.load(request);
        EXPECT_TRUE(rec.events.empty()) << "event delivered from inside load()";
    }

    // Runs one load to its end and answers its events.
    Events run(const HttpRequest& request, Recorder& rec) {
        HttpLoader loader(client);
        send(loader, rec, request);
        EXPECT_TRUE(runUntil(loop, [&] { return rec.ended(); })) << "load did not end";
        EXPECT_FALSE(rec.duringTick) << "event delivered during a tick";
        return rec.events;
    }
    Events run(const HttpRequest& request) {
        Recorder rec;
        return run(request, rec);
    }
};

// ---------------------------------------------------------------- requests as sent

TEST_F(HttpLoaderTest, GetAppendsEncodedFieldsToTheQuery) {
    server.reply("/api/get.php", {200, "a=1&b=x"});
    HttpRequest req{
        .url = server.url("/api/get.php?rnd=7"),
        .fields = {{"name", "x y"}, {"plus", "1+1"}, {"jp", "ゼンド"}, {"amp", "a&b=c"}}};
    EXPECT_EQ(run(req), (Events{"status:200", "complete:a=1&b=x"}));

    auto got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "GET");
    EXPECT_EQ(got[0].path, "/api/get.php");
    EXPECT_EQ(
        got[0].query,
        (zemdo::test::FieldList{
            {"rnd", "7"}, {"name", "x y"}, {"plus", "1+1"}, {"jp", "ゼンド"}, {"amp", "a&b=c"}}));
    EXPECT_TRUE(got[0].body.empty());
}

TEST_F(HttpLoaderTest, PostSendsFormBodyAndKeepsTheUrlVerbatim) {
    server.reply("/ikou/get_savekey.php", {200, "res_stat=ok"});
    std::string big(300 * 1024, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 % 251);
    std::string jsonStr = rt::Base64::encode(std::string_view(big));
    HttpRequest req{.url = server.url("/ikou/get_savekey.php??xram=5&xtime=9"),
                    .method = HttpMethod::Post,
                    .fields = {{"app_id", "184"}, {"jsonStr", jsonStr}, {"note", "a b+c"}},
                    .headers = {{"X-App", "zemdo"}}};
    EXPECT_EQ(run(req), (Events{"status:200", "complete:res_stat=ok"}));

    auto got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].target, "/ikou/get_savekey.php??xram=5&xtime=9");
    EXPECT_EQ(got[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(got[0].header("X-App"), "zemdo");
    ASSERT_EQ(got[0].form.size(), 3u);
    EXPECT_EQ(got[0].formField("app_id"), "184");
    EXPECT_EQ(got[0].formField("note"), "a b+c");
    EXPECT_TRUE(got[0].formField("jsonStr") == jsonStr) << "Base64 field changed on the way";
}

TEST_F(HttpLoaderTest, CallersContentTypeReplacesTheFormOne) {
    server.reply("/x", {200, "ok"});
    run(HttpRequest{.url = server.url("/x"),
                    .method = HttpMethod::Post,
                    .fields = {{"a", "1"}},
                    .headers = {{"content-type", "text/plain"}}});
    auto got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    auto types = std::count_if(got[0].headers.begin(), got[0].headers.end(), [](const auto& h) {
        return h.first == "content-type" || h.first == "Content-Type";
    });
    EXPECT_EQ(types, 1);
    EXPECT_EQ(got[0].header("Content-Type"), "text/plain");
    EXPECT_EQ(got[0].body, "a=1");
}

TEST_F(HttpLoaderTest, HeaderThatCouldSplitTheRequestIsRefused) {
    HttpLoader loader(client);
    HttpRequest req{.url = server.url("/x"), .headers = {{"X-A", "1\r\nX-Injected: 2"}}};
    EXPECT_THROW(loader.load(req), std::invalid_argument);
    EXPECT_EQ(client->activeTransfers(), 0u);
}

// ---------------------------------------------------------------- outcomes

enum class Target { Fake, ClosedPort, NoSuchHost, FtpScheme };

// A request's own body limit of 10 bytes: at it the load completes, past it the transfer stops
// with an I/O error that says so and is left to the caller to log.
struct OwnLimitCase {
    const char* name;
    std::string body;
    Events events;
};

void PrintTo(const OwnLimitCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpOwnLimit : public HttpLoaderTest, public ::testing::WithParamInterface<OwnLimitCase> {};

TEST_P(HttpOwnLimit, BodyPastTheRequestsLimitStopsTheLoad) {
    const OwnLimitCase& c = GetParam();
    server.reply("/r", {200, c.body});
    HttpLoader loader(client);
    Recorder rec;
    HttpRequest request{.url = server.url("/r")};
    request.maxBodyBytes = 10;
    send(loader, rec, request);
    ASSERT_TRUE(runUntil(loop, [&] { return rec.ended(); }));
    EXPECT_EQ(rec.events, c.events);
    const bool io = c.events.back() == "io";
    EXPECT_EQ(loader.tooLarge(), io);
    if (io) {
        EXPECT_TRUE(rec.errorText.starts_with("response larger than 10 bytes")) << rec.errorText;
    }
    EXPECT_TRUE(logs.empty()) << logs.front();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HttpOwnLimit,
    ::testing::Values(
        OwnLimitCase{"AtTheLimit", "0123456789", {"status:200", "complete:0123456789"}},
        OwnLimitCase{"OneBytePast", "0123456789a", {"status:200", "io"}},
        OwnLimitCase{"FarPast", std::string(8u << 20, 'x'), {"status:200", "io"}}),
    [](const auto& row) { return std::string(row.param.name); });

struct OutcomeCase {
    const char* name;
    FakeReply reply;
    Target target = Target::Fake;
    long timeoutMs = 0;
    Events events;
    std::string errorPiece;  // in the failure text
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpOutcome : public HttpLoaderTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(HttpOutcome, ReportsStatusThenExactlyOneEnding) {
    const auto& c = GetParam();
    server.reply("/x", c.reply);
    std::string url;
    switch (c.target) {
        case Target::Fake:
            url = server.url("/x");
            break;
        case Target::ClosedPort:
            url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/x";
            break;
        case Target::NoSuchHost:
            url = "http://no-such-host.invalid/x";
            break;
        case Target::FtpScheme:
            url = "ftp://127.0.0.1:" + std::to_string(server.port()) + "/x";
            break;
    }
    Recorder rec;
    HttpRequest req{.url = url};
    req.timeoutMs = c.timeoutMs > 0 ? c.timeoutMs : 10000;
    EXPECT_EQ(run(req, rec), c.events);
    EXPECT_NE(rec.errorText.find(c.errorPiece), std::string::npos) << rec.errorText;
    EXPECT_EQ(client->activeTransfers(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HttpOutcome,
    ::testing::Values(
        OutcomeCase{"ServerErrorWithBody",
                    {500, "oops"},
                    Target::Fake,
                    0,
                    {"status:500", "complete:oops"},
                    ""},
        OutcomeCase{"NotFoundWithBody",
                    {404, "missing"},
                    Target::Fake,
                    0,
                    {"status:404", "complete:missing"},
                    ""},
        OutcomeCase{"EmptyBody", {200, ""}, Target::Fake, 0, {"status:200", "complete:"}, ""},
        OutcomeCase{"BinaryBodyIntact",
                    {200, std::string("a\0\xFF", 3)},
                    Target::Fake,
                    0,
                    {"status:200", "complete:" + std::string("a\0\xFF", 3)},
                    ""},
        OutcomeCase{"UnparsableBodyStillCompletes",
                    {.status = 200, .body = "%%%&=="},
                    Target::Fake,
                    0,
                    {"status:200", "complete:%%%&=="},
                    ""},
        OutcomeCase{"BodyPastTheLimit",
                    {200, std::string(rt::HttpClient::kMaxBodyBytes + 1, 'x')},
                    Target::Fake,
                    0,
                    {"status:200", "io"},
                    "larger than"},
        OutcomeCase{"DroppedConnection", {.drop = true}, Target::Fake, 0, {"io"}, "reply"},
        OutcomeCase{"OwnTimeOut", {.delay = 5000ms}, Target::Fake, 200, {"io"}, "Timeout"},
        OutcomeCase{"ConnectionRefused", {}, Target::ClosedPort, 0, {"io"}, "connect"},
        OutcomeCase{"HostNotFound", {}, Target::NoSuchHost, 0, {"io"}, "resolve"},
        OutcomeCase{"SchemeOtherThanWeb", {}, Target::FtpScheme, 0, {"io"}, "ftp"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- TLS

struct TlsCase {
    const char* name;
    const TestCertificates::Files& (TestCertificates::*cert)() const;
    bool trustTestCa;
    Events events;
    std::string errorPiece;
};

void PrintTo(const TlsCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpsOutcome : public HttpLoaderTest, public ::testing::WithParamInterface<TlsCase> {};

TEST_P(HttpsOutcome, VerifiesPeerAndHostName) {
    const auto& c = GetParam();
    const auto& certs = TestCertificates::shared();
    const auto& files = (certs.*c.cert)();
    FakeServer https(files.certPath, files.keyPath);
    https.reply("/secure", {200, "sinsei_v_no=1"});
    https.start();
    if (c.trustTestCa) client->setCaBundle(certs.caPath());

    Recorder rec;
    EXPECT_EQ(run(HttpRequest{.url = https.url("/secure")}, rec), c.events);
    EXPECT_NE(rec.errorText.find(c.errorPiece), std::string::npos) << rec.errorText;
    EXPECT_EQ(https.requestCount(), c.trustTestCa && c.events.size() == 2 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HttpsOutcome,
    ::testing::Values(
        TlsCase{"TrustedByTestCa",
                &TestCertificates::server,
                true,
                {"status:200", "complete:sinsei_v_no=1"},
                ""},
        TlsCase{
            "SelfSignedUntrusted", &TestCertificates::untrusted, true, {"security"}, "certificate"},
        TlsCase{"HostNameMismatch", &TestCertificates::wrongHost, true, {"security"}, "127.0.0.1"},
        TlsCase{"SystemStoreLacksTestCa",
                &TestCertificates::server,
                false,
                {"security"},
                "certificate"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- kept-alive connections

struct ReuseCase {
    const char* name;
    bool tls;
};

void PrintTo(const ReuseCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpReuse : public HttpLoaderTest, public ::testing::WithParamInterface<ReuseCase> {};

// Requests one after another to one host share one connection, GET and POST alike.
TEST_P(HttpReuse, RequestsInTurnShareOneConnection) {
    const auto& certs = TestCertificates::shared();
    std::unique_ptr<FakeServer> https;
    FakeServer* target = &server;
    if (GetParam().tls) {
        https = std::make_unique<FakeServer>(certs.server().certPath, certs.server().keyPath);
        https->start();
        client->setCaBundle(certs.caPath());
        target = https.get();
    }
    target->reply("/x", {200, "ok"});
    for (HttpMethod method : {HttpMethod::Get, HttpMethod::Post, HttpMethod::Get}) {
        EXPECT_EQ(run(HttpRequest{.url = target->url("/x"), .method = method}),
                  (Events{"status:200", "complete:ok"}));
    }
    EXPECT_EQ(target->requestCount(), 3u);
    EXPECT_EQ(target->connectionCount(), 1u);
    EXPECT_TRUE(logs.empty()) << logs.front();
}

INSTANTIATE_TEST_SUITE_P(Rows, HttpReuse,
                         ::testing::Values(ReuseCase{"Http", false}, ReuseCase{"Https", true}),
                         [](const auto& row) { return std::string(row.param.name); });

// One port for both schemes, as a real host answers: each scheme reaches its own server,
// in turn, and each keeps its one connection alive.
TEST_F(HttpLoaderTest, OnePortServesBothSchemesEachOverOneConnection) {
    const auto& certs = TestCertificates::shared();
    FakeServer https(certs.server().certPath, certs.server().keyPath);
    https.start();
    client->setCaBundle(certs.caPath());
    server.reply("/x", {200, "plain"});
    https.reply("/x", {200, "tls"});
    SchemeFront front(server.port(), https.port());
    const std::string host = "127.0.0.1:" + std::to_string(front.port());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(run(HttpRequest{.url = "http://" + host + "/x"}),
                  (Events{"status:200", "complete:plain"}));
        EXPECT_EQ(run(HttpRequest{.url = "https://" + host + "/x", .method = HttpMethod::Post}),
                  (Events{"status:200", "complete:tls"}));
    }
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(https.requestCount(), 2u);
    EXPECT_EQ(server.connectionCount(), 1u);
    EXPECT_EQ(https.connectionCount(), 1u);
    front.stop();
    EXPECT_TRUE(logs.empty()) << logs.front();
}

// The server ends the connection the first request left open: between the requests, or when
// the second request arrives (unanswered, or half a reply). A GET goes once more on a new
// connection; a POST, which the server may have acted on, fails and is not sent again.
struct ClosedCase {
    const char* name;
    HttpMethod method;
    bool closeIdle;    // the server closes the idle connection before the second request
    FakeReply second;  // the server's answer to the second request it receives
    Events events;     // of the second load
    std::size_t requests;
    std::size_t connections;  // 0: not checked
    std::string logPiece;     // in a log line; empty: nothing logged
};

void PrintTo(const ClosedCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpKeptAliveClosed : public HttpLoaderTest,
                            public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(HttpKeptAliveClosed, GetGoesAgainOnceAndPostFails) {
    const auto& c = GetParam();
    std::atomic<int> received = 0;
    server.respond("/x", [&](const zemdo::test::RecordedRequest&) {
        switch (++received) {
            case 1:
                return FakeReply{200, "first"};
            case 2:
                return c.second;
            default:
                return FakeReply{200, "again"};
        }
    });
    EXPECT_EQ(run(HttpRequest{.url = server.url("/x"), .method = c.method}),
              (Events{"status:200", "complete:first"}));
    if (c.closeIdle) server.dropConnections();

    Recorder rec;
    EXPECT_EQ(
        run(HttpRequest{.url = server.url("/x"), .method = c.method, .timeoutMs = 10000}, rec),
        c.events);
    EXPECT_EQ(server.requestCount(), c.requests);
    if (c.connections > 0) {
        EXPECT_EQ(server.connectionCount(), c.connections);
    }
    EXPECT_EQ(client->activeTransfers(), 0u);
    if (c.logPiece.empty()) {
        EXPECT_TRUE(logs.empty()) << logs.front();
    } else {
        EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [&](const auto& l) {
            return l.find(c.logPiece) != l.npos;
        })) << ::testing::PrintToString(logs);
    }

    // The client goes on as before.
    EXPECT_EQ(run(HttpRequest{.url = server.url("/x"), .method = c.method}),
              (Events{"status:200", "complete:again"}));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HttpKeptAliveClosed,
    ::testing::Values(ClosedCase{"GetAfterIdleClose",
                                 HttpMethod::Get,
                                 true,
                                 {200, "second"},
                                 {"status:200", "complete:second"},
                                 2,
                                 2,
                                 ""},
                      ClosedCase{"PostAfterIdleClose",
                                 HttpMethod::Post,
                                 true,
                                 {200, "second"},
                                 {"status:200", "complete:second"},
                                 2,
                                 2,
                                 ""},
                      ClosedCase{"GetUnanswered",
                                 HttpMethod::Get,
                                 false,
                                 {.drop = true},
                                 {"status:200", "complete:again"},
                                 3,
                                 2,
                                 "closed the kept-alive connection without a reply; sent again"},
                      ClosedCase{"GetCutMidReply",
                                 HttpMethod::Get,
                                 false,
                                 {.status = 200, .body = "a reply cut in half", .cut = true},
                                 {"status:200", "complete:again"},
                                 3,
                                 2,
                                 "closed the kept-alive connection before the whole reply"},
                      ClosedCase{"PostUnanswered",
                                 HttpMethod::Post,
                                 false,
                                 {.drop = true},
                                 {"io"},
                                 2,
                                 0,  // the new connection, left unused, is accepted some time later
                                 "the form is not sent again"},
                      ClosedCase{"PostCutMidReply",
                                 HttpMethod::Post,
                                 false,
                                 {.status = 200, .body = "a reply cut in half", .cut = true},
                                 {"status:200", "io"},
                                 2,
                                 1,
                                 "POST"}),
    [](const auto& row) { return std::string(row.param.name); });

// A connection or TLS session made under one set of authorities is never used under another:
// the server must be verified again, and fail where the new set does not vouch for it.
struct CaChangeCase {
    const char* name;
    std::string (*ca)(const TestCertificates&);
    Events events;
    std::size_t requests;
};

void PrintTo(const CaChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpsCaChange : public HttpLoaderTest, public ::testing::WithParamInterface<CaChangeCase> {};

TEST_P(HttpsCaChange, ReusedConnectionsAndSessionsStillVerifyTheServer) {
    const auto& c = GetParam();
    const auto& certs = TestCertificates::shared();
    FakeServer https(certs.server().certPath, certs.server().keyPath);
    https.reply("/secure", {200, "ok"});
    https.start();
    client->setCaBundle(certs.caPath());
    EXPECT_EQ(run(HttpRequest{.url = https.url("/secure")}), (Events{"status:200", "complete:ok"}));
    // Once with the first connection kept, once on a new connection offered the session.
    for (bool dropFirst : {false, true}) {
        SCOPED_TRACE(dropFirst ? "new connection" : "kept connection");
        if (dropFirst) https.dropConnections();
        client->setCaBundle(c.ca(certs));
        Recorder rec;
        EXPECT_EQ(run(HttpRequest{.url = https.url("/secure")}, rec), c.events);
        if (c.events.size() == 1) {
            EXPECT_NE(rec.errorText.find("certificate"), rec.errorText.npos) << rec.errorText;
        }
        client->setCaBundle(certs.caPath());
    }
    EXPECT_EQ(https.requestCount(), c.requests);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HttpsCaChange,
    ::testing::Values(
        CaChangeCase{"SameCa",
                     [](const TestCertificates& certs) { return certs.caPath(); },
                     {"status:200", "complete:ok"},
                     3},
        CaChangeCase{"CaThatDoesNotSignTheServer",
                     [](const TestCertificates& certs) { return certs.untrusted().certPath; },
                     {"security"},
                     1},
        CaChangeCase{
            "SystemStore", [](const TestCertificates&) { return std::string(); }, {"security"}, 1}),
    [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- cancelling

enum class Cancel { Close, Destroy, NewLoad };

struct CancelCase {
    const char* name;
    Cancel how;
    Events events;  // of the cancelled loader, after the slow reply has come and gone
};

void PrintTo(const CancelCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpCancel : public HttpLoaderTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(HttpCancel, CancelledLoadReportsNothingLater) {
    const auto& c = GetParam();
    server.reply("/slow", {.status = 200, .body = "slow", .delay = 300ms});
    server.reply("/fast", {200, "fast"});
    auto loader = std::make_unique<HttpLoader>(client);
    Recorder rec;
    send(*loader, rec, HttpRequest{.url = server.url("/slow")});
    ASSERT_TRUE(runUntil(loop, [&] { return server.requestCount() == 1; }));
    ASSERT_TRUE(loader->loading());

    switch (c.how) {
        case Cancel::Close:
            loader->close();
            EXPECT_FALSE(loader->loading());
            break;
        case Cancel::Destroy:
            loader.reset();
            break;
        case Cancel::NewLoad:
            loader->load(HttpRequest{.url = server.url("/fast")});
            break;
    }
    // A second slow load asked later ends after the cancelled one would have.
    HttpLoader probe(client);
    Recorder probeRec;
    send(probe, probeRec, HttpRequest{.url = server.url("/slow")});
    ASSERT_TRUE(runUntil(loop, [&] { return probeRec.ended(); }));
    for (int i = 0; i < 3; ++i) loop.deliver();

    EXPECT_EQ(rec.events, c.events);
    EXPECT_EQ(probeRec.events, (Events{"status:200", "complete:slow"}));
    EXPECT_EQ(client->activeTransfers(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rows, HttpCancel,
                         ::testing::Values(CancelCase{"Close", Cancel::Close, {}},
                                           CancelCase{"DestroyLoader", Cancel::Destroy, {}},
                                           CancelCase{"NewLoadReplacesIt",
                                                      Cancel::NewLoad,
                                                      {"status:200", "complete:fast"}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(HttpLoaderTest, CancelAfterTheReplyIsQueuedStillSilencesIt) {
    server.reply("/x", {200, "late"});
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "close");
        auto loader = std::make_unique<HttpLoader>(client);
        Recorder rec;
        send(*loader, rec, HttpRequest{.url = server.url("/x")});
        // Finish the transfer without running the loop's queue: its events wait there.
        for (int i = 0; i < 2000 && client->activeTransfers() > 0; ++i) {
            client->wait(10);
            client->poll();
        }
        ASSERT_EQ(client->activeTransfers(), 0u);
        if (destroy)
            loader.reset();
        else
            loader->close();
        loop.deliver();
        EXPECT_TRUE(rec.events.empty());
    }
}

// ---------------------------------------------------------------- handlers re-entering

TEST_F(HttpLoaderTest, StatusHandlerThatClosesOrDestroysStopsTheCompletion) {
    server.reply("/x", {500, "body"});
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "close");
        auto loader = std::make_unique<HttpLoader>(client);
        Recorder rec;
        send(*loader, rec, HttpRequest{.url = server.url("/x")});
        loader->onStatus = [&](int code) {
            rec.events.push_back("status:" + std::to_string(code));
            if (destroy)
                loader.reset();
            else
                loader->close();
        };
        ASSERT_TRUE(runUntil(loop, [&] { return !rec.events.empty(); }));
        for (int i = 0; i < 3; ++i) loop.deliver();
        EXPECT_EQ(rec.events, (Events{"status:500"}));
    }
}

TEST_F(HttpLoaderTest, CompletionHandlerCanSendTheNextRequestOnTheSameLoader) {
    server.reply("/first", {200, "one"});
    server.reply("/second", {200, "two"});
    HttpLoader loader(client);
    Recorder rec;
    send(loader, rec, HttpRequest{.url = server.url("/first")});
    auto record = loader.onComplete;
    loader.onComplete = [&](const std::string& body) {
        record(body);
        if (body == "one")
            loader.load(HttpRequest{.url = server.url("/second"), .method = HttpMethod::Post});
    };
    ASSERT_TRUE(runUntil(loop, [&] { return rec.events.size() == 4; }));
    EXPECT_EQ(rec.events, (Events{"status:200", "complete:one", "status:200", "complete:two"}));
    EXPECT_FALSE(rec.duringTick);
    auto got = server.requests();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].method, "POST");
    EXPECT_EQ(got[1].path, "/second");
}

TEST_F(HttpLoaderTest, DefaultLoaderUsesTheCurrentClient) {
    EXPECT_THROW(HttpLoader{}, std::logic_error);
    rt::HttpClient::setCurrent(client);
    server.reply("/x", {200, "ok"});
    HttpLoader loader;
    Recorder rec;
    send(loader, rec, HttpRequest{.url = server.url("/x")});
    EXPECT_TRUE(runUntil(loop, [&] { return rec.ended(); }));
    EXPECT_EQ(rec.events, (Events{"status:200", "complete:ok"}));
    rt::HttpClient::setCurrent(nullptr);
}

// ---------------------------------------------------------------- logs and trace

TEST_F(HttpLoaderTest, LogsAndTraceCarryNoQueryOrUserInfo) {
    server.reply("/fail", {.drop = true});
    std::string url =
        "http://user:pw0rd@127.0.0.1:" + std::to_string(server.port()) + "/fail?token=s3cret";
    EXPECT_EQ(run(HttpRequest{.url = url, .fields = {{"key", "s3cret2"}}}), (Events{"io"}));
    const std::string logUrl = "http://127.0.0.1:" + std::to_string(server.port()) + "/fail";
    EXPECT_EQ(traces,
              (std::vector<std::string>{"http GET " + logUrl, "http io-error GET " + logUrl}));
    ASSERT_FALSE(logs.empty());
    for (const auto& line : logs) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        EXPECT_EQ(line.find("pw0rd"), std::string::npos) << line;
    }
}

}  // namespace

// ---------------------------------------------------------------- no host

// curl reads "http:///app/x" as the host "app"; such URLs never reach the network.
TEST_F(HttpLoaderTest, UrlWithoutHostFailsLikeAnUnreachableServerAndSendsNothing) {
    for (std::string url : {"http:///app_api/zemdo/get.php", "https:///install/x.php", "http://",
                            "http://:8080/x", "http://user@/x", "http:/x/y", "/x/y", ""}) {
        SCOPED_TRACE(url);
        Recorder rec;
        EXPECT_EQ(run(HttpRequest{.url = url}, rec), (Events{"io"}));
        EXPECT_EQ(rec.errorText, "no host in the URL");
    }
    EXPECT_TRUE(traces.empty());
    EXPECT_TRUE(logs.empty()) << logs.front();
    EXPECT_EQ(server.requestCount(), 0u);
}

// ---------------------------------------------------------------- lockstep

// Lockstep: each reply lands on the first turn after its request, in the order the requests
// were made, however long the server takes within the bound.
TEST_F(HttpLoaderTest, LockstepDeliversEveryReplyOnTheNextTurnInRequestOrder) {
    client->setLockstep(5000);
    server.reply("/slow", {.status = 200, .body = "slow", .delay = 150ms});
    server.reply("/fast", {200, "fast"});
    std::vector<std::string> got;
    HttpLoader slow(client), fast(client);
    slow.onComplete = [&](const std::string& b) { got.push_back(b); };
    fast.onComplete = slow.onComplete;
    slow.load(HttpRequest{.url = server.url("/slow")});
    fast.load(HttpRequest{.url = server.url("/fast")});
    loop.deliver();  // the first turn after the requests
    EXPECT_EQ(got, (std::vector<std::string>{"slow", "fast"}));
    EXPECT_TRUE(logs.empty());
}

TEST_F(HttpLoaderTest, LockstepStopsHoldingTheLoopAtItsBound) {
    client->setLockstep(50);
    server.reply("/never", {.status = 200, .body = "late", .delay = 30s});
    Recorder rec;
    HttpLoader loader(client);
    send(loader, rec, HttpRequest{.url = server.url("/never")});
    for (int i = 0; i < 3; ++i) loop.deliver();
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(loader.loading());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("no reply within 50 ms"), std::string::npos) << logs[0];
    loader.close();
    server.stop();
}
