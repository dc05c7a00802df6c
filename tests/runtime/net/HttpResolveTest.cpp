// Cancelling a load whose host name is still being resolved: close(), destroying the loader and
// ending the client return while the resolver is still busy, and nothing of the load arrives.
//
// This executable's getaddrinfo holds every name under ".stall.test" until the test lets it go,
// a resolver that cannot answer in time; other names go to the system's.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"
#include "runtime/net/HttpClient.h"
#include "runtime/net/HttpLoader.h"
#include "support/LoopDriver.h"

namespace {

// Never destroyed: a resolver thread that the test let go may still be waking up in the hook
// while the process exits, and must not find these objects torn down.
struct Stall {
    std::mutex mutex;
    std::condition_variable go;
    std::set<std::string> released;
    std::map<std::string, int> waiting;  // resolves waiting now, by name
};
Stall& stall = *new Stall;

// Counted by name: a resolve of an earlier row, let go but not yet awake, does not count here.
int stalledOn(const std::string& name) {
    std::lock_guard<std::mutex> lock(stall.mutex);
    auto it = stall.waiting.find(name);
    return it == stall.waiting.end() ? 0 : it->second;
}

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** res) {
    using Fn = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "getaddrinfo"));
    const std::string name = node ? node : "";
    if (!name.ends_with(".stall.test")) return real(node, service, hints, res);
    std::unique_lock<std::mutex> lock(stall.mutex);
    ++stall.waiting[name];
    // Bounded, so a cancel that waits for the resolver shows as a failure, not a hang.
    stall.go.wait_for(lock, std::chrono::seconds(5), [&] { return stall.released.contains(name); });
    --stall.waiting[name];
    return EAI_AGAIN;
}

namespace {

using rt::HttpLoader;
using rt::HttpRequest;
using zemdo::test::runUntil;

enum class Cancel { Close, DestroyLoader, EndClient };

struct ResolveCase {
    const char* name;
    Cancel how;
};

void PrintTo(const ResolveCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpResolveCancel : public ::testing::TestWithParam<ResolveCase> {
protected:
    void SetUp() override {
        rt::setLogSink([](rt::LogLevel, std::string_view) {});
    }
    void TearDown() override {
        {
            std::lock_guard<std::mutex> lock(stall.mutex);
            stall.released.insert(host);
        }
        stall.go.notify_all();
        rt::setLogSink({});
    }

    // A name of its own for every run of a row (--gtest_repeat runs rows again): an earlier
    // run's name is let go and would answer at once.
    static inline int runs = 0;
    std::string host = std::string(GetParam().name) + "-" + std::to_string(++runs) + ".stall.test";
    rt::EventLoop loop;
    std::shared_ptr<rt::HttpClient> client = std::make_shared<rt::HttpClient>(loop);
};

TEST_P(HttpResolveCancel, ReturnsWhileTheResolverIsStillBusy) {
    auto loader = std::make_unique<HttpLoader>(client);
    int events = 0;
    loader->onStatus = [&](int) { ++events; };
    loader->onComplete = [&](const std::string&) { ++events; };
    loader->onIoError = [&](const std::string&) { ++events; };
    loader->onSecurityError = [&](const std::string&) { ++events; };
    loader->load(HttpRequest{.url = "http://" + host + "/x"});
    ASSERT_TRUE(runUntil(loop, [&] { return stalledOn(host) > 0; })) << "the resolve never started";

    switch (GetParam().how) {
        case Cancel::Close:
            loader->close();
            EXPECT_FALSE(loader->loading());
            break;
        case Cancel::DestroyLoader:
            loader.reset();
            break;
        case Cancel::EndClient:
            loader.reset();
            client.reset();  // the last holder: as at exit
            break;
    }
    EXPECT_EQ(stalledOn(host), 1) << "the cancel waited for the resolver";
    if (client) {
        EXPECT_EQ(client->activeTransfers(), 0u);
    }
    for (int i = 0; i < 3; ++i) loop.deliver();
    EXPECT_EQ(events, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, HttpResolveCancel,
                         ::testing::Values(ResolveCase{"Close", Cancel::Close},
                                           ResolveCase{"DestroyLoader", Cancel::DestroyLoader},
                                           ResolveCase{"EndClient", Cancel::EndClient}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(HttpResolveFailure, IsAnIoErrorNamingTheResolver) {
    const std::string host = "failing.stall.test";
    {
        std::lock_guard<std::mutex> lock(stall.mutex);
        stall.released.insert(host);  // answers at once, with no address
    }
    rt::setLogSink([](rt::LogLevel, std::string_view) {});
    rt::EventLoop loop;
    auto client = std::make_shared<rt::HttpClient>(loop);
    HttpLoader loader(client);
    std::string error;
    bool ended = false;
    loader.onIoError = [&](const std::string& text) {
        error = text;
        ended = true;
    };
    loader.onComplete = [&](const std::string&) { ended = true; };
    loader.load(HttpRequest{.url = "http://" + host + "/x"});
    ASSERT_TRUE(runUntil(loop, [&] { return ended; }));
    rt::setLogSink({});
    EXPECT_NE(error.find("resolve host"), std::string::npos) << error;
}

}  // namespace
