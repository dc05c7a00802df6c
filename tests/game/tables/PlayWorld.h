#pragma once
// The world the play data and the tables live in for a test: an event loop, an HTTP client, a
// fake API server on 127.0.0.1, a package folder with the two text files, an in-memory store
// and recorders for flushes, analytics events and sound switches.

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/system/TextManager.h"
#include "runtime/core/EventLoop.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/net/HttpClient.h"
#include "runtime/platform/Platform.h"
#include "support/FakeServer.h"
#include "support/LoopDriver.h"

namespace zemdo::test {

class PlayWorld {
public:
    // The package folder holds textfile/stageData.txt and textfile/scenarioData.txt.
    explicit PlayWorld(std::filesystem::path packageDir = shippedAssets())
        : packageDir_(std::move(packageDir)),
          files_(std::filesystem::temp_directory_path() /
                     ("zemdo_tables_storage_" + std::to_string(::getpid())),
                 packageDir_) {
        rt::EventLoop::setCurrent(&loop);
        rt::HttpClient::setCurrent(http);
        platform_.loop = &loop;
        platform_.files = &files_;
        rt::Platform::publish(&platform_);
        server.start();
    }
    ~PlayWorld() {
        tables.reset();
        pro.reset();
        text.reset();
        server.stop();
        rt::Platform::publish(nullptr);
        rt::HttpClient::setCurrent(nullptr);
        rt::EventLoop::setCurrent(nullptr);
    }
    PlayWorld(const PlayWorld&) = delete;
    PlayWorld& operator=(const PlayWorld&) = delete;

    static std::filesystem::path shippedAssets() {
        return std::filesystem::path(ZEMDO_SOURCE_DIR) / "assets";
    }
    static std::filesystem::path fixtures() {
        return std::filesystem::path(ZEMDO_SOURCE_DIR) / "tests/game/tables/fixtures";
    }

    Pro::Links links() {
        Pro::Links l;
        l.data = [this]() -> rt::Map& { return store; };
        l.flush = [this] { ++flushes; };
        l.domain = "127.0.0.1:" + std::to_string(server.port());
        l.displayHeight = [this] { return displayHeight; };
        l.musicSwitch = [this](bool on) { switches.push_back(on ? "music on" : "music off"); };
        l.effectSwitch = [this](bool on) { switches.push_back(on ? "effects on" : "effects off"); };
        l.sendEventUnique = [this](const std::string& name, int number) {
            events.push_back(name + " " + std::to_string(number));
        };
        return l;
    }

    // The play data on the store as it stands (fresh when empty), loaded.
    Pro& makePro() {
        pro = std::make_unique<Pro>(links());
        pro->createPlayData();
        return *pro;
    }

    // The text files loaded, then the tables parsed.
    Tables& loadTables() {
        if (!pro) makePro();
        text = std::make_unique<TextManager>();
        text->addFile(std::string(Tables::SCENARIO_FILE));
        text->addFile(std::string(Tables::STAGE_FILE));
        waitFor([this] { return text->isAllLoaded() || text->isAnyFailed(); });
        tables = std::make_unique<Tables>(*text, *pro);
        tables->loadStageData();
        tables->loadScenarioData();
        return *tables;
    }

    bool waitFor(const std::function<bool()>& done) { return runUntil(loop, done); }

    rt::EventLoop loop;
    std::shared_ptr<rt::HttpClient> http = std::make_shared<rt::HttpClient>(loop);
    FakeServer server;
    rt::Map store;
    int flushes = 0;
    int displayHeight = 1120;
    std::vector<std::string> events;
    std::vector<std::string> switches;
    std::unique_ptr<TextManager> text;
    std::unique_ptr<Pro> pro;
    std::unique_ptr<Tables> tables;

private:
    std::filesystem::path packageDir_;
    rt::FileSystem files_;
    rt::Platform platform_;
};

}  // namespace zemdo::test
