#pragma once
// One headless run of the game for tests: a virtual-clock loop, a stage with a pointer, the art
// of assets/art with its sounds, a device profile, settings, the application descriptor, an
// HTTP client, the native services of the profile (fakes on a phone profile: nativeFakes) and
// a fresh temporary data folder beside a package folder (the built master
// database and, unless left out, the shipped text files), published as the platform. Captures
// log and trace lines (trace lines carry the tick number). Ends the run's store on the way out.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/audio/NullAudio.h"
#include "runtime/audio/SoundLibrary.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifecycle.h"
#include "runtime/device/ApplicationDescriptor.h"
#include "runtime/device/Browser.h"
#include "runtime/device/Device.h"
#include "runtime/device/Settings.h"
#include "runtime/display/Stage.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/input/PointerDispatcher.h"
#include "runtime/library/Library.h"
#include "runtime/native/NativeFakes.h"
#include "runtime/native/NativeServices.h"
#include "runtime/net/HttpClient.h"
#include "runtime/platform/Platform.h"

namespace zemdo {
class Main;
}

namespace zemdo::test {

// A temporary folder, removed with everything in it at the end of the scope.
struct TempFolder {
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::filesystem::path path;
};

struct RunFolders {
    bool textFiles = true;  // the package holds textfile/
    // Reuse this data folder (a second run on what the first left); empty: a fresh one.
    std::filesystem::path dataDir;
};

class GameRun {
public:
    // profile: a runtime device profile; overrides: "key=value" settings.
    explicit GameRun(rt::DeviceProfile profile = *rt::DeviceProfile::named("desktop"),
                     std::vector<std::string> overrides = {"api_host=127.0.0.1:9",
                                                           "push_host=127.0.0.1:9"},
                     RunFolders folders = {});
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Builds the application object (start-up runs in its constructor).
    Main& start();
    // One tick of 1000/24 ms: time moves, between-tick work is delivered, the tick runs.
    void tick() { tick(1000.0 / 24); }
    // A tick that comes `ms` after the one before (a slow device).
    void tick(double ms);
    void ticks(int n) {
        for (int i = 0; i < n; ++i) tick();
    }
    // Moves the clock without ticks (the app is away) and delivers what fell due.
    void away(double ms);

    Main& app() { return *app_; }
    // Starts the ad SDK without a server: the ad facade's client takes this settings reply and
    // the advertising id (on the desktop profile the stub answers at once).
    void startAds(const std::string& settingsReply =
                      "max_in_and=INTER&max_re_and=REWARD&max_ban_and=BANNER&max_rec_and=MREC",
                  const std::string& idfa = "Dummy_IDFA");
    // Lines whose text contains `part`.
    std::vector<std::string> logsWith(const std::string& part) const;
    std::vector<std::string> tracesWith(const std::string& part) const;
    // The plain events the analytics queue accepted, in order (from its log lines).
    std::vector<std::string> analyticsEvents() const;

    // The store's files in the data folder.
    std::filesystem::path working() const { return dataDir / "zemdoDB.db"; }
    std::filesystem::path backup() const { return dataDir / "zemdoDB_BACKUP.db"; }
    // The value column of the key's row in the store's table of a database file, read through
    // a connection of its own; empty when the file, the table or the row is missing.
    static std::optional<std::string> storedValue(const std::filesystem::path& file,
                                                  const std::string& key);

    TempFolder root;  // the package folder, and the data folder unless one was given
    std::filesystem::path dataDir;
    std::filesystem::path packageDir;
    rt::EventLoop loop;
    rt::Lifecycle lifecycle{loop};
    std::shared_ptr<rt::Stage> stage;
    std::unique_ptr<rt::PointerDispatcher> pointer;
    std::shared_ptr<rt::Library> library = std::make_shared<rt::Library>();
    rt::SoundLibrary sounds;
    std::shared_ptr<rt::HttpClient> http = std::make_shared<rt::HttpClient>(loop);
    rt::NullAudio audio{loop};
    std::unique_ptr<rt::FileSystem> files;
    rt::Device device;
    rt::Settings settings;
    std::optional<rt::ApplicationDescriptor> descriptor;
    rt::Browser browser;
    std::unique_ptr<rt::NativeFakes> nativeFakes;  // null on the desktop profile
    rt::NativeServices native;
    rt::Platform platform;

    std::vector<std::string> logs;
    std::vector<std::string> traces;  // "tick N: line"

private:
    std::shared_ptr<Main> app_;
};

}  // namespace zemdo::test
