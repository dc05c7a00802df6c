#pragma once
// One headless run of the shipped game for the stage plays: the build's package folder, a data
// folder of its own (optionally seeded), the fake API server on 127.0.0.1 over HTTPS (started
// here, stopped at the end; the form client's votes and statistics go over plain HTTP, so the
// HTTPS requests to it fail, each on the turn after it), the real start-up and a stage player on
// it. The trace is kept with the server's address written as "api.test", so that runs compare byte
// for byte. With Network::BothSchemes a host answers as a real one does: one port takes plain
// and TLS connections, the HTTPS ones going to a second fake server (nothing scripted) that the
// game trusts through the test CA.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backend/headless/HeadlessDriver.h"
#include "backend/host/Host.h"
#include "game/GameEntry.h"
#include "game/Main.h"
#include "game/system/DataIkouPop.h"
#include "game/system/MySqlLite.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/device/Settings.h"
#include "runtime/display/Stage.h"
#include "support/FakeServer.h"
#include "support/SchemeFront.h"
#include "support/StagePlayer.h"
#include "support/TestCertificates.h"

namespace zemdo::test {

inline constexpr const char* STATS_PATH = "/app_api/zemdo/get_zemdo_event.php";
inline constexpr const char* VOTE_PATH = "/app_api/zemdo/send_zemdo_event.php";

class StageRun {
public:
    enum class Network { PlainOnly, BothSchemes };

    // `seed`: a store seed file (key = value lines), or empty for a fresh install.
    StageRun(const std::filesystem::path& dataDir, const std::string& seed = {},
             Network network = Network::PlainOnly) {
        server.reply(STATS_PATH, {200, "1_1_3=3&1_2_3=1&2_1_3=1&2_2_3=1"});
        server.reply(VOTE_PATH, {200, ""});
        server.start();
        int port = server.port();
        if (network == Network::BothSchemes) {
            const auto& certs = TestCertificates::shared();
            tlsServer =
                std::make_unique<FakeServer>(certs.server().certPath, certs.server().keyPath);
            tlsServer->start();
            front = std::make_unique<SchemeFront>(server.port(), tlsServer->port());
            port = front->port();
        }
        address = "127.0.0.1:" + std::to_string(port);
        rt::Settings::Inputs in;
        in.overrides = {std::string("package_dir=") + ZEMDO_BINARY_DIR + "/package",
                        "data_dir=" + dataDir.string(), "api_host=" + address,
                        "push_host=" + address, "site_host=" + address};
        if (network == Network::BothSchemes)
            in.overrides.push_back("ca_bundle=" + TestCertificates::shared().caPath());
        if (!seed.empty()) in.overrides.push_back("seed_store=" + seed);
        in.environment = [](const std::string&) { return std::optional<std::string>(); };
        auto settings = rt::Settings::load(in, error);
        if (!settings) return;
        host = rt::host::Host::create(*settings, rt::host::HostOptions{}, error);
        if (!host) return;
        if (error = checkSeeds(host->settings()); !error.empty()) return;
        MySqlLite::forgetAll();
        Device::forget();
        driver = std::make_unique<rt::headless::HeadlessDriver>(*host);
        app = startGame(host->platform());
        player = std::make_unique<StagePlayer>(*driver, *app);
    }
    ~StageRun() { end(); }
    StageRun(const StageRun&) = delete;
    StageRun& operator=(const StageRun&) = delete;

    // Ends the game (its store closed), then the server; the trace stays.
    void end() {
        if (driver) trace = traceText();
        player.reset();
        if (auto pop = DataIkouPop::instance()) pop->dispose();
        if (host) host->stage()->removeChildren();
        app.reset();
        driver.reset();
        MySqlLite::forgetAll();
        Device::forget();
        if (front) front->stop();
        server.stop();
        if (tlsServer) tlsServer->stop();
    }

    std::vector<RecordedRequest> requestsTo(const std::string& path) const {
        std::vector<RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path == path) out.push_back(r);
        return out;
    }

    FakeServer server;
    std::unique_ptr<FakeServer> tlsServer;  // with Network::BothSchemes
    std::unique_ptr<SchemeFront> front;     // likewise
    std::string address;
    std::string error;
    std::unique_ptr<rt::host::Host> host;
    std::unique_ptr<rt::headless::HeadlessDriver> driver;
    std::shared_ptr<Main> app;
    std::unique_ptr<StagePlayer> player;
    std::string trace;  // set by end()

private:
    std::string traceText() const {
        std::string out;
        for (const auto& l : driver->traceLines()) out.append(l).push_back('\n');
        // One pass: searching from the start again after each replacement grows with the
        // square of a whole game's trace.
        static constexpr std::string_view kShown = "api.test";
        std::string shown;
        shown.reserve(out.size());
        std::size_t from = 0;
        for (std::size_t at; (at = out.find(address, from)) != std::string::npos;) {
            shown.append(out, from, at - from).append(kShown);
            from = at + address.size();
        }
        shown.append(out, from);
        return shown;
    }
};

}  // namespace zemdo::test
