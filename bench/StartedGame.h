/*
 * Brings up settings, host, driver and game in that order in the constructor, each built on the
 * one before, and takes them down in a fixed order in the destructor. When settings or host fail,
 * the constructor returns early and the later pointers stay null. Callers therefore check
 * started() before using app(), driver(), steps() or traced(), which dereference those pointers
 * without a test.
 */
#pragma once
// The game started headless on the built package in a fresh data folder (no servers reached),
// stepped until its text tables are loaded; the benchmarks that play a screen start from it.
// `error` is set when it did not start. Tears the game down and removes the folder at the end.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "backend/headless/HeadlessDriver.h"
#include "backend/host/Host.h"
#include "game/GameEntry.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/system/DataIkouPop.h"
#include "game/system/MySqlLite.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/Platform.h"

class StartedGame {
public:
    explicit StartedGame(const std::string& name)
        : data_(std::filesystem::temp_directory_path() / ("zemdo-bench-" + name)) {
        // Clears what an earlier run may have left. The folder depends only on `name`, so two
        // objects alive at once need different names.
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        rt::Settings::Inputs in;
        in.overrides = {std::string("package_dir=") + ZEMDO_BINARY_DIR + "/package",
                        "data_dir=" + data_.string(), "site_host=example.invalid",
                        "api_host=127.0.0.1:9", "push_host=127.0.0.1:9"};
        // Answers every lookup with nothing, so the machine's environment variables do not reach
        // the settings and change what is measured.
        in.environment = [](const std::string&) { return std::optional<std::string>(); };
        auto settings = rt::Settings::load(in, error);
        if (!settings) return;
        host_ = rt::host::Host::create(*settings, rt::host::HostOptions{}, error);
        if (!host_) return;
        driver_ = std::make_unique<rt::headless::HeadlessDriver>(*host_);
        app_ = zemdo::startGame(host_->platform());
        // Makes at most 200 steps and stops as soon as the table is loaded. The test after the
        // loop is needed to tell success from running out of steps.
        for (int i = 0; i < 200 && !app_->_tables->isStageDataLoaded(); ++i) driver_->step();
        if (!app_->_tables->isStageDataLoaded()) error = "no stage table";
    }
    ~StartedGame() {
        // Also runs after a failed start, hence the tests for null. The stage is emptied while
        // game and driver still exist.
        if (auto pop = zemdo::DataIkouPop::instance()) pop->dispose();
        if (host_) host_->stage()->removeChildren();
        app_.reset();
        driver_.reset();
        // These are static calls, reaching state that no member owns, so destroying the members
        // would not clear it for the next game in the process.
        zemdo::MySqlLite::forgetAll();
        zemdo::Device::forget();
        // The host goes after the driver and the game that were built on it, and the data folder
        // is removed only once all three are released.
        host_.reset();
        std::filesystem::remove_all(data_);
    }
    // A copy would share the data folder, which the first destructor to run would delete.
    StartedGame(const StartedGame&) = delete;
    StartedGame& operator=(const StartedGame&) = delete;

    bool started() const { return error.empty(); }
    zemdo::Main& app() { return *app_; }
    rt::headless::HeadlessDriver& driver() { return *driver_; }
    void steps(int n) {
        for (int i = 0; i < n; ++i) driver_->step();
    }
    // Looks for `text` anywhere within a line and scans the driver's lines from the start on each
    // call.
    bool traced(const std::string& text) const {
        for (const auto& l : driver_->traceLines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    // Empty means started. Both the settings load and the host creation write their reason here,
    // and a missing table sets it as well.
    std::string error;

private:
    std::filesystem::path data_;
    std::unique_ptr<rt::host::Host> host_;
    std::unique_ptr<rt::headless::HeadlessDriver> driver_;
    std::shared_ptr<zemdo::Main> app_;
};
