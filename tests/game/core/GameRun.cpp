/*
 * Assembles the runtime services into one platform, publishes it through process-wide hooks and
 * takes it all down again when the run ends. Because the event loop, the random seed, the sinks
 * and the platform pointer are global, two runs must not be alive at once. A test constructs the
 * run, calls start(), and then drives it with tick() and away(), which move the virtual clock.
 * Meanwhile the sinks fill logs and traces, which the query methods at the end filter.
 */
#include "GameRun.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <stdexcept>

#include "game/GameEntry.h"
#include "game/Main.h"
#include "game/ads/AdManager.h"
#include "game/ads/AppLovinMax.h"
#include "game/system/DataIkouPop.h"
#include "game/system/MySqlLite.h"
#include "game/system/SqlConnection.h"
#include "game/system/SqlStatement.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/display/ClipDef.h"

namespace zemdo::test {

namespace fsys = std::filesystem;

namespace {

// The environment lookup finds nothing for any name, so variables set on the host machine cannot
// change a run.
rt::Settings loadSettings(const std::vector<std::string>& overrides) {
    rt::Settings::Inputs in;
    in.overrides = overrides;
    in.environment = [](const std::string&) { return std::optional<std::string>{}; };
    std::string error;
    auto s = rt::Settings::load(in, error);
    if (!s) throw std::runtime_error("settings: " + error);
    return *s;
}

// The dialog is reached through a static accessor and may therefore outlast the run that opened
// it.
void forgetDialog() {
    if (auto pop = DataIkouPop::instance()) pop->dispose();
}

}  // namespace

// mkdtemp() overwrites the six X characters in place, so it needs a writable buffer with its own
// terminating zero.
TempFolder::TempFolder() {
    std::string pattern = (fsys::temp_directory_path() / "zemdo-game-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a temporary folder");
    path = name.data();
}

// The error_code overload is used so that a failed removal does not throw from the destructor.
TempFolder::~TempFolder() {
    std::error_code ec;
    fsys::remove_all(path, ec);
}

// A failed open or prepare gives the same empty result as a missing row. The key is bound at index
// 1 and the value read from column 0, since SQLite counts parameters from one and columns from
// zero.
std::optional<std::string> GameRun::storedValue(const fsys::path& file, const std::string& key) {
    std::error_code ec;
    if (!fsys::exists(file, ec)) return std::nullopt;
    SqlConnection c;
    if (c.open(file, SqlConnection::Mode::ReadOnly)) return std::nullopt;
    if (!c.hasTable("etc_data_zemdo")) return std::nullopt;
    SqlError err;
    SqlStatement stmt = c.prepare("SELECT value FROM etc_data_zemdo WHERE key = ?", err);
    if (err || stmt.bindText(1, key) != SQLITE_OK || stmt.step() != SQLITE_ROW) return std::nullopt;
    return stmt.columnText(0);
}

// Members are initialised in the order the header declares them, so root has already made its
// folder when the two paths are built on it.
GameRun::GameRun(rt::DeviceProfile profile, std::vector<std::string> overrides, RunFolders folders)
    : dataDir(folders.dataDir.empty() ? root.path / "data" : folders.dataDir),
      packageDir(root.path / "package"),
      device(std::move(profile)),
      settings(loadSettings(overrides)) {
    // An existing folder is accepted and left as it is, which lets a second run continue on the
    // first one's data.
    fsys::create_directories(dataDir);
    fsys::create_directories(packageDir);
    fsys::copy_file(fsys::path(ZEMDO_BINARY_DIR) / "package" / "zemdoDB_Master.db",
                    packageDir / "zemdoDB_Master.db");
    fsys::copy(fsys::path(ZEMDO_SOURCE_DIR) / "assets/package", packageDir / "package",
               fsys::copy_options::recursive);
    // Without the recursive option only the files directly inside textfile are copied, not its
    // subfolders.
    if (folders.textFiles)
        fsys::copy(fsys::path(ZEMDO_SOURCE_DIR) / "assets/textfile", packageDir / "textfile");
    files = std::make_unique<rt::FileSystem>(dataDir, packageDir);

    rt::EventLoop::setCurrent(&loop);
    rt::HttpClient::setCurrent(http);
    // A fixed seed makes the shared generator give the same sequence in every run.
    rt::Random::seedShared(7);
    rt::setLogSink([this](rt::LogLevel, std::string_view t) {
        // The ad services' requesters retry the default api_host, a closed port, every few
        // seconds; their failures are expected there and would hide the lines a test looks for.
        for (std::string_view api : {"[AppLovinMax_API] <ERROR> error() @ IOError",
                                     "[SinsaCheckApi] <ERROR> error() @ IOError"})
            if (t.starts_with(api) && settings.get("api_host") == "127.0.0.1:9") return;
        logs.emplace_back(t);
    });
    rt::setTraceSink([this](std::string_view t) {
        traces.push_back("tick " + std::to_string(loop.tickCount()) + ": " + std::string(t));
    });
    stage = std::make_shared<rt::Stage>(loop);
    pointer = std::make_unique<rt::PointerDispatcher>(loop, stage);
    auto report = library->loadFolder(fsys::path(ZEMDO_SOURCE_DIR) / "assets/art");
    if (!report.ok()) throw std::runtime_error("art: " + report.errors.front());
    library->registerSounds(sounds);
    rt::setSymbolResolver(library);
    std::string error;
    descriptor = rt::ApplicationDescriptor::parse(
        R"({"versionNumber": "1.0.0", "namespace": "urn:zemdo:runtime/1.0"})", error);
    platform.loop = &loop;
    platform.lifecycle = &lifecycle;
    platform.stage = stage.get();
    platform.pointer = pointer.get();
    platform.library = library.get();
    platform.sounds = &sounds;
    platform.audio = &audio;
    platform.http = http.get();
    platform.files = files.get();
    platform.device = &device;
    platform.descriptor = descriptor ? &*descriptor : nullptr;
    platform.settings = &settings;
    platform.browser = &browser;
    auto extensions = std::make_shared<rt::NativeExtensionRegistry>(loop, packageDir);
    if (device.profile().desktop) {
        native = rt::NativeServices::desktop(loop);
        native.extensions = std::move(extensions);
    } else {
        nativeFakes = std::make_unique<rt::NativeFakes>(loop, std::move(extensions));
        native = nativeFakes->services();
    }
    platform.native = &native;
    rt::Platform::publish(&platform);
    // The store, the dialog and the device answers are static state, so leftovers of an earlier
    // run are dropped before the game starts.
    MySqlLite::forgetAll();
    forgetDialog();
    Device::forget();
}

// The game's objects go first, while the stage and the platform still exist. The global pointers
// and sinks are cleared next, before the members they refer to are destroyed. root is declared
// first and so destroyed last, which removes the folder after its users are gone.
GameRun::~GameRun() {
    forgetDialog();
    stage->removeChildren();
    app_.reset();
    MySqlLite::forgetAll();
    Device::forget();
    rt::Platform::publish(nullptr);
    rt::setSymbolResolver(nullptr);
    rt::HttpClient::setCurrent(nullptr);
    rt::setLogSink({});
    rt::setTraceSink({});
}

// app() and startAds() dereference app_, which is null until this has run.
Main& GameRun::start() {
    app_ = startGame(platform);
    return *app_;
}

void GameRun::startAds(const std::string& settingsReply, const std::string& idfa) {
    app_->adManager->client().onSettings(settingsReply);
    app_->adManager->setIDFA(idfa);
}

// Due work is delivered before the tick, so the tick sees its results. At the default step of
// 1000/24 ms, 24 ticks make one second.
void GameRun::tick(double ms) {
    loop.advanceTo(loop.now() + ms);
    loop.deliver();
    loop.tick();
}

void GameRun::away(double ms) {
    loop.advanceTo(loop.now() + ms);
    loop.deliver();
}

std::vector<std::string> GameRun::logsWith(const std::string& part) const {
    std::vector<std::string> out;
    for (const auto& l : logs)
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

// The tick prefix is part of the searched text, so "tick 2:" selects the lines of that tick and
// does not match "tick 12:".
std::vector<std::string> GameRun::tracesWith(const std::string& part) const {
    std::vector<std::string> out;
    for (const auto& l : traces)
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

// The mark has to open the line, and what follows it is returned as the event.
std::vector<std::string> GameRun::analyticsEvents() const {
    static const std::string mark = "[MyAnalytics] sendEvent() @ Event: ";
    std::vector<std::string> out;
    for (const auto& l : logs)
        if (l.starts_with(mark)) out.push_back(l.substr(mark.size()));
    return out;
}

}  // namespace zemdo::test
