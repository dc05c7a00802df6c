// The headless driver's clock and delivery: one tick interval a turn, derived from the turn
// count, and one delivery pass a turn.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/headless/HeadlessDriver.h"
#include "backend/host/Host.h"
#include "support/HeadlessPlay.h"

namespace {
namespace fs = std::filesystem;

struct DriverFixture : ::testing::Test {
    fs::path data = fs::temp_directory_path() / ("zemdo-driver-" + std::to_string(::getpid()));
    std::unique_ptr<rt::host::Host> host;
    std::unique_ptr<rt::headless::HeadlessDriver> driver;

    void SetUp() override {
        std::string error;
        host = zemdo::test::headlessHost(data, error);
        ASSERT_TRUE(host) << error;
        driver = std::make_unique<rt::headless::HeadlessDriver>(*host);
    }
    void TearDown() override {
        driver.reset();
        host.reset();
        fs::remove_all(data);
    }
    rt::EventLoop& loop() { return host->loop(); }
};

// 24 turns at 24 fps are exactly one second, so a one-second timer set on any turn fires
// exactly 24 turns later; a rate change starts a new count from the time it happened.
TEST_F(DriverFixture, TimeIsWholeIntervalsOfTheTurnCount) {
    std::vector<std::uint64_t> late;  // turns set, for timers that fired on another turn
    auto owner = std::make_shared<int>(0);
    loop().addTickListener(owner, [&] {
        if (driver->turn() > 240) return;
        const std::uint64_t set = driver->turn();
        loop().schedule(1000, [&, set] {
            if (driver->turn() != set + 24) late.push_back(set);
        });
    });
    for (int i = 0; i < 24; ++i) driver->step();
    EXPECT_EQ(loop().now(), 1000.0);
    for (int i = 0; i < 240; ++i) driver->step();
    EXPECT_EQ(loop().now(), 11000.0);
    EXPECT_TRUE(late.empty()) << late.size() << " timers fired a turn early or late";

    loop().setFrameRate(30);
    for (int i = 0; i < 30; ++i) driver->step();
    EXPECT_EQ(loop().now(), 12000.0);
}

// A zero-delay timer that re-arms itself runs once a turn, as in the window loop.
TEST_F(DriverFixture, ZeroDelayTimerReArmedFromItsHandlerRunsOnceATurn) {
    std::vector<std::uint64_t> turns;
    std::function<void()> again = [&] {
        turns.push_back(driver->turn());
        loop().schedule(0, again);
    };
    loop().schedule(0, again);
    for (int i = 0; i < 4; ++i) driver->step();
    EXPECT_EQ(turns, (std::vector<std::uint64_t>{1, 2, 3, 4}));
}

}  // namespace
