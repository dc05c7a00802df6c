#pragma once
// The runtime services of one run, built from the settings: the loop (virtual time headless,
// wall time in a window), lifecycle, stage, pointer, asset library, sounds, HTTP, files,
// device facts and the native services (desktop ones, or fakes on a phone profile). The host
// publishes them as the run's rt::Platform and owns them until it goes.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "runtime/audio/AudioEngine.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifecycle.h"
#include "runtime/device/ApplicationDescriptor.h"
#include "runtime/device/Browser.h"
#include "runtime/device/Device.h"
#include "runtime/device/MemoryClipboard.h"
#include "runtime/device/Settings.h"
#include "runtime/native/NativeFakes.h"
#include "runtime/native/NativeServices.h"
#include "runtime/platform/Platform.h"

namespace rt {
class Stage;
class PointerDispatcher;
class Library;
class SoundLibrary;
class HttpClient;
class FileSystem;
}  // namespace rt

namespace rt::host {

struct HostOptions {
    bool headless = true;
    // Opens the audio device, at the first sound played (DeferredAudio); null runs silent on the
    // loop clock (NullAudio).
    AudioDeviceOpener audioDevice = nullptr;
    // Where the package folder is when the setting is relative and not found from the working
    // folder (the build's assembled package).
    std::filesystem::path fallbackPackageDir;
};

class Host {
public:
    // Null with `error` set when a service cannot start (unknown profile, broken art).
    static std::unique_ptr<Host> create(const Settings& settings, const HostOptions& options,
                                        std::string& error);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    EventLoop& loop() { return *loop_; }
    Lifecycle& lifecycle() { return *lifecycle_; }
    const std::shared_ptr<Stage>& stage() { return stage_; }
    PointerDispatcher& pointer() { return *pointer_; }
    Library& library() { return *library_; }
    AudioEngine& audio() { return *audio_; }
    HttpClient& http() { return *http_; }
    FileSystem& files() { return *files_; }
    Device& device() { return *device_; }
    const Settings& settings() const { return settings_; }
    Platform& platform() { return platform_; }
    NativeServices& native() { return native_; }
    // The scriptable native services; null on the desktop profile.
    NativeFakes* nativeFakes() { return nativeFakes_.get(); }
    const std::filesystem::path& packageDir() const { return packageDir_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    Host() = default;

    Settings settings_;
    std::filesystem::path packageDir_;
    std::filesystem::path dataDir_;
    // Declared first, destroyed last: everything below may hold the loop.
    std::unique_ptr<EventLoop> loop_;
    std::unique_ptr<Lifecycle> lifecycle_;
    std::shared_ptr<HttpClient> http_;
    std::unique_ptr<SoundLibrary> sounds_;
    std::unique_ptr<AudioEngine> audio_;
    std::unique_ptr<FileSystem> files_;
    std::unique_ptr<Device> device_;
    std::optional<ApplicationDescriptor> descriptor_;
    std::unique_ptr<MemoryClipboard> clipboard_;
    std::unique_ptr<Browser> browser_;
    // Before the stage: views and plug-in contexts held by display objects go first.
    std::unique_ptr<NativeFakes> nativeFakes_;
    NativeServices native_;
    std::shared_ptr<Library> library_;
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<PointerDispatcher> pointer_;
    Platform platform_;
};

}  // namespace rt::host
