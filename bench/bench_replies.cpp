// Every kind of server reply the game reads, answered once with a normal reply and once with a
// body at the HTTP body cap (short distinct fields), against the fake API server on 127.0.0.1.
// Each client is set up as its service sets it up and its handler keeps what the service keeps.
//
// Counters per kind: peak_MiB, the most heap held at once from the send to the end of the
// handler, counted by this binary's operator new on the game's thread (the fake server's own
// threads, which hold copies of the reply, are not the game's); cap_over_game, that peak added to
// the peak of a normal game run (BM_NormalGameRun: the title and one stage played) and divided by
// it; turn_ms, the longest loop turn (delivery and tick) of the exchange.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "game/Tables.h"
#include "game/ads/AdManager.h"
#include "game/ads/AppLovinMax.h"
#include "game/common/Pro.h"
#include "game/stages/StageRun.h"
#include "game/system/ApiHelper.h"
#include "game/system/MyHTTP.h"
#include "game/system/MySqlLite.h"
#include "game/system/MyTenjin.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"
#include "runtime/net/HttpClient.h"
#include "runtime/net/UrlCodec.h"
#include "support/FakeServer.h"
#include "support/FilledFields.h"

// --- heap counting: every allocation carries its size in front of it
namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};
constexpr std::size_t kHeader = alignof(std::max_align_t);
constexpr std::size_t kCounted = std::size_t(1) << (sizeof(std::size_t) * 8 - 1);
thread_local bool gameThread = false;  // set by the benchmarks, which run on the game's thread

void* counted(std::size_t n) {
    void* p = std::malloc(n + kHeader);
    if (!p) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = gameThread ? n | kCounted : n;
    if (!gameThread) return static_cast<char*>(p) + kHeader;
    const std::size_t now = liveBytes.fetch_add(n) + n;
    std::size_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(p) + kHeader;
}

void uncounted(void* p) noexcept {
    if (!p) return;
    void* block = static_cast<char*>(p) - kHeader;
    const std::size_t n = *static_cast<std::size_t*>(block);
    if (n & kCounted) liveBytes.fetch_sub(n & ~kCounted);
    std::free(block);
}

// Starts a measure: the peak from here on, above what is held now.
std::size_t resetPeak() {
    const std::size_t now = liveBytes.load();
    peakBytes.store(now);
    return now;
}

}  // namespace

void* operator new(std::size_t n) {
    return counted(n);
}
void* operator new[](std::size_t n) {
    return counted(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return counted(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return counted(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    uncounted(p);
}
void operator delete[](void* p) noexcept {
    uncounted(p);
}
void operator delete(void* p, std::size_t) noexcept {
    uncounted(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    uncounted(p);
}

namespace {

namespace fs = std::filesystem;
using zemdo::ApiHelper;
using zemdo::MyHTTP;
using zemdo::test::FakeReply;
using zemdo::test::FakeServer;

double gamePeakMiB = 0;

double mib(std::size_t bytes) {
    return static_cast<double>(bytes) / (1 << 20);
}

const std::string& capBody() {
    static const std::string body = zemdo::test::filledFields(rt::HttpClient::kMaxBodyBytes);
    return body;
}

struct Exchange {
    std::size_t peak = 0;
    double turnMs = 0;
};

// Sends with `send` (which arranges for `done` to be set) and turns the loop until it is.
Exchange exchange(rt::EventLoop& loop, const std::function<void(bool& done)>& send) {
    using Clock = std::chrono::steady_clock;
    Exchange out;
    bool done = false;
    const std::size_t base = resetPeak();
    send(done);
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (!done && Clock::now() < end) {
        const auto start = Clock::now();
        loop.deliver();
        if (!done) loop.tick();
        out.turnMs = std::max(
            out.turnMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!done) loop.waitIo(20);
    }
    out.peak = peakBytes.load() - base;
    return out;
}

// One reply kind: how the client is set up and what its handler keeps.
enum class Kind {
    Statistics,
    Vote,
    TransferKeys,
    TransferDownload,
    TransferDone,
    AdSettings,
    ReviewCheck,
    AttributionSwitch,
    InstallPing
};

std::string normalBody(Kind kind) {
    switch (kind) {
        case Kind::Statistics: {
            std::string s;
            for (int sex = 1; sex <= 2; ++sex)
                for (int v = 1; v <= 2; ++v)
                    for (int n = 1; n <= 43; ++n)
                        s += std::to_string(sex) + "_" + std::to_string(v) + "_" +
                             std::to_string(n) + "=" + std::to_string(1000 + n) + "&";
            return s;
        }
        case Kind::TransferKeys:
            return "res_stat=ok&savekey=ABCDEFGH&rand_id=12345678";
        case Kind::TransferDownload:
            return "res_stat=ok&savekey=ABCDEFGH&rand_id=12345678&jsonStr=" +
                   std::string(64 * 1024, 'Q');
        case Kind::AdSettings:
            return "max_in_ios=0123456789abcdef&max_re_ios=0123456789abcdef&max_ban_ios="
                   "0123456789abcdef&max_rec_ios=0123456789abcdef";
        case Kind::ReviewCheck:
            return "sinsei_v_no=1.0.0";
        case Kind::AttributionSwitch:
            return "1";
        default:
            return "";
    }
}

Exchange run(Kind kind, const std::string& body) {
    rt::EventLoop loop;
    rt::EventLoop::setCurrent(&loop);
    auto client = std::make_shared<rt::HttpClient>(loop);
    rt::HttpClient::setCurrent(client);
    rt::setLogSink([](rt::LogLevel, std::string_view) {});
    FakeServer server;
    server.reply("/r.php", {200, body});
    server.start();
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    Exchange out;
    {
        std::optional<rt::Map> held;  // what the statistics keep
        std::optional<rt::Variables> settings;
        std::string kept;
        MyHTTP http(host);
        ApiHelper api("BenchAPI");
        auto myHttp = [&](const rt::VariableLimits& limits) {
            out = exchange(loop, [&](bool& done) {
                http._request_get(
                    "r.php", {},
                    [&](const rt::Map& r) {
                        if (r.get("as_stat").toInt() == 1) held = r;
                        done = true;
                    },
                    limits);
            });
        };
        auto apiHelper = [&](std::size_t limit, std::function<void(const std::string&)> keep) {
            api.setReplyLimit(limit);
            api.setUrl("http://" + host + "/r.php", true, 10, 10);
            out = exchange(loop, [&](bool& done) {
                api.successHandler = [&, keep](const std::string& b) {
                    keep(b);
                    done = true;
                };
                api.errorHandler = [&](const std::string&, int, int) {
                    api.abortRequest();
                    done = true;
                };
                api.sendRequest();
            });
        };
        switch (kind) {
            case Kind::Statistics:
                myHttp(zemdo::Pro::STATISTICS_REPLY);
                break;
            case Kind::Vote:
            case Kind::TransferDone:
                myHttp(MyHTTP::UNREAD);
                break;
            case Kind::TransferKeys:
                myHttp(zemdo::MySqlLite::KEYS_REPLY);
                break;
            case Kind::TransferDownload:
                myHttp(zemdo::MySqlLite::DOWNLOAD_REPLY);
                break;
            case Kind::AdSettings:
                apiHelper(zemdo::AppLovinMax::SETTINGS_REPLY_BYTES, [&](const std::string& b) {
                    auto v = rt::UrlCodec::decodeVariables(b, zemdo::AppLovinMax::SETTINGS_REPLY);
                    if (v) settings = v.value();
                });
                break;
            case Kind::ReviewCheck:
                apiHelper(zemdo::AdManager::SINSA_REPLY_BYTES,
                          [&](const std::string& b) { kept = b; });
                break;
            case Kind::AttributionSwitch:
                apiHelper(zemdo::MyTenjin::SWITCH_REPLY_BYTES,
                          [&](const std::string& b) { kept = b == "0" ? "off" : "on"; });
                break;
            case Kind::InstallPing:
                apiHelper(ApiHelper::UNREAD, [](const std::string&) {});
                break;
        }
        api.dispose();
    }
    server.stop();
    rt::setLogSink({});
    rt::HttpClient::setCurrent(nullptr);
    rt::EventLoop::setCurrent(nullptr);
    return out;
}

void BM_Reply(benchmark::State& state, Kind kind) {
    gameThread = true;
    Exchange normal, cap;
    for (auto _ : state) {
        normal = run(kind, normalBody(kind));
        cap = run(kind, capBody());
    }
    state.counters["normal_peak_MiB"] = mib(normal.peak);
    state.counters["peak_MiB"] = mib(cap.peak);
    state.counters["normal_turn_ms"] = normal.turnMs;
    state.counters["turn_ms"] = cap.turnMs;
    if (gamePeakMiB > 0)
        state.counters["cap_over_game"] = (gamePeakMiB + mib(cap.peak)) / gamePeakMiB;
}

// The reference: a fresh install started from the title, one stage played, the game ended.
void BM_NormalGameRun(benchmark::State& state) {
    const fs::path root =
        fs::temp_directory_path() / ("zemdo-bench-replies-" + std::to_string(::getpid()));
    gameThread = true;
    std::size_t peak = 0;
    std::string error;
    for (auto _ : state) {
        fs::remove_all(root);
        fs::create_directories(root);
        const std::size_t base = resetPeak();
        {
            zemdo::test::StageRun run(root / "data");
            error = run.error;
            if (error.empty()) error = run.player->startFromTitle(zemdo::Pro::SEX_MAN);
            if (error.empty()) error = run.player->playStage({1, zemdo::Tables::JUDGE_YURUSU});
            run.end();
        }
        peak = peakBytes.load() - base;
        fs::remove_all(root);
    }
    if (!error.empty()) state.SkipWithError(error.c_str());
    gamePeakMiB = mib(peak);
    state.counters["peak_MiB"] = gamePeakMiB;
}

BENCHMARK(BM_NormalGameRun)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Reply, Statistics, Kind::Statistics)->Iterations(1);
BENCHMARK_CAPTURE(BM_Reply, Vote, Kind::Vote)->Iterations(1);
BENCHMARK_CAPTURE(BM_Reply, TransferKeys, Kind::TransferKeys)->Iterations(1);
BENCHMARK_CAPTURE(BM_Reply, TransferDownload, Kind::TransferDownload)->Iterations(1);
BENCHMARK_CAPTURE(BM_Reply, TransferDone, Kind::TransferDone)->Iterations(1);
BENCHMARK_CAPTURE(BM_Reply, AdSettings, Kind::AdSettings)->Iterations(1);
BENCHMARK_CAPTURE(BM_Reply, ReviewCheck, Kind::ReviewCheck)->Iterations(1);
BENCHMARK_CAPTURE(BM_Reply, AttributionSwitch, Kind::AttributionSwitch)->Iterations(1);
BENCHMARK_CAPTURE(BM_Reply, InstallPing, Kind::InstallPing)->Iterations(1);

}  // namespace
