// One GET after another to the fake server on 127.0.0.1, as the game's form client sends them:
// over HTTP and over HTTPS (the test CA trusted), once on the connection the last request left
// open and once with every connection closed by the server between requests (a new TCP
// connection and TLS handshake each time). Each iteration is one whole request, delivered.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"
#include "runtime/net/HttpClient.h"
#include "runtime/net/HttpLoader.h"
#include "support/FakeServer.h"
#include "support/LoopDriver.h"
#include "support/TestCertificates.h"

namespace {

using zemdo::test::FakeServer;
using zemdo::test::TestCertificates;

void BM_Get(benchmark::State& state) {
    const bool tls = state.range(0) != 0;
    const bool newConnection = state.range(1) != 0;
    const auto& certs = TestCertificates::shared();
    auto server =
        tls ? std::make_unique<FakeServer>(certs.server().certPath, certs.server().keyPath)
            : std::make_unique<FakeServer>();
    server->reply("/app_api/x.php", {200, "res_stat=ok"});
    server->start();
    rt::setLogSink([](rt::LogLevel, std::string_view) {});
    rt::EventLoop loop;
    auto client = std::make_shared<rt::HttpClient>(loop);
    if (tls) client->setCaBundle(certs.caPath());
    rt::HttpLoader loader(client);
    std::string body;
    bool ended = false;
    loader.onComplete = [&](const std::string& b) {
        body = b;
        ended = true;
    };
    loader.onIoError = [&](const std::string& e) {
        body = e;
        ended = true;
    };
    loader.onSecurityError = loader.onIoError;
    const rt::HttpRequest request{.url = server->url("/app_api/x.php"), .fields = {{"k", "v"}}};
    for (auto _ : state) {
        if (newConnection) {
            state.PauseTiming();
            server->dropConnections();
            state.ResumeTiming();
        }
        ended = false;
        loader.load(request);
        if (!zemdo::test::runUntil(loop, [&] { return ended; }) || body != "res_stat=ok") {
            state.SkipWithError(("no reply: " + body).c_str());
            break;
        }
    }
    state.counters["connections"] = static_cast<double>(server->connectionCount());
    rt::setLogSink({});
}
BENCHMARK(BM_Get)
    ->ArgNames({"tls", "new_connection"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
