/*
 * Builds the services of a run in the order they depend on each other, publishes them as one
 * Platform of plain pointers, and takes them down again. The loop comes first because most
 * services are built on it, and the Platform is published last, once its fields are filled.
 * Several things set here are shared by the process: the current loop and HTTP client, the symbol
 * resolver, the random source and the published Platform. The destructor clears all of these but
 * the random source, so two hosts must not overlap.
 */
#include "backend/host/Host.h"

#include <cstdlib>

#include "runtime/audio/AudioEngine.h"
#include "runtime/audio/DeferredAudio.h"
#include "runtime/audio/NullAudio.h"
#include "runtime/audio/SoundLibrary.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/device/DeviceProfile.h"
#include "runtime/display/ClipDef.h"
#include "runtime/display/FontMetrics.h"
#include "runtime/display/Stage.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/input/PointerDispatcher.h"
#include "runtime/library/Library.h"
#include "runtime/net/HttpClient.h"

namespace rt::host {
namespace {

namespace fs = std::filesystem;

// Used only when a headless run has no random_seed setting.
constexpr std::uint64_t kHeadlessSeed = 24;
// Headless runs wait this long (real time) for a transfer before the clock goes on without it.
constexpr double kHeadlessHttpBoundMs = 5000;

// A package folder named by a setting wins; otherwise the build's assembled package (the source
// assets lack the files made at build time, such as the master database).
fs::path packageFolder(const Settings& settings, const HostOptions& options) {
    fs::path p = settings.get("package_dir");
    std::error_code ec;
    // The source of the setting decides, not its value: a folder that was set explicitly wins even
    // if it equals the default. Nothing here tests that a folder exists. A relative "pkg" set
    // while working in /work becomes /work/pkg.
    if (settings.source("package_dir") != Settings::Source::Default)
        return p.is_absolute() ? p : fs::absolute(p, ec);
    if (!options.fallbackPackageDir.empty()) return options.fallbackPackageDir;
    return fs::absolute(p, ec);
}

// The default data folder follows the desktop's convention; a setting names another.
fs::path dataFolder(const Settings& settings) {
    if (settings.source("data_dir") != Settings::Source::Default) return settings.get("data_dir");
    // A variable that is set but empty counts as unset. With XDG_DATA_HOME=/data the folder is
    // /data/zemdo; with neither variable the setting's default is used.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "zemdo";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local/share/zemdo";
    return settings.get("data_dir");
}

}  // namespace

std::unique_ptr<Host> Host::create(const Settings& settings, const HostOptions& options,
                                   std::string& error) {
    // The constructor is private, so make_unique cannot call it. An early return destroys the
    // half-built host through ~Host, which must therefore cope with members that are still null.
    std::unique_ptr<Host> h(new Host());
    h->settings_ = settings;
    h->packageDir_ = packageFolder(settings, options);
    h->dataDir_ = dataFolder(settings);

    auto profile = DeviceProfile::named(settings.get("device_profile"));
    if (!profile) {
        error = "unknown device profile \"" + settings.get("device_profile") + "\"";
        return nullptr;
    }

    // Headless runs repeat: the random source starts from the setting or a fixed seed.
    if (auto seed = settings.number("random_seed"))
        Random::seedShared(*seed);
    else if (options.headless)
        Random::seedShared(kHeadlessSeed);

    if (options.headless)
        h->loop_ = std::make_unique<EventLoop>(std::make_unique<VirtualTime>());
    else
        h->loop_ = std::make_unique<EventLoop>(std::make_unique<SteadyTime>());
    // Made current before the other services are built, so that code asking for the current loop
    // finds this one.
    EventLoop::setCurrent(h->loop_.get());
    h->lifecycle_ = std::make_unique<Lifecycle>(*h->loop_);

    h->http_ = std::make_shared<HttpClient>(*h->loop_);
    if (!settings.get("ca_bundle").empty()) h->http_->setCaBundle(settings.get("ca_bundle"));
    if (options.headless) h->http_->setLockstep(kHeadlessHttpBoundMs);
    HttpClient::setCurrent(h->http_);

    h->sounds_ = std::make_unique<SoundLibrary>();
    // A device opens at the first sound: a run that plays none never loads its libraries.
    if (options.audioDevice)
        h->audio_ = std::make_unique<DeferredAudio>(*h->loop_, options.audioDevice);
    else
        h->audio_ = std::make_unique<NullAudio>(*h->loop_);

    h->files_ = std::make_unique<FileSystem>(h->dataDir_, h->packageDir_);
    // A missing data folder is logged and the run goes on; only an unknown profile or broken art
    // makes create return null.
    if (!h->files_->ensureStorageDirectory())
        logLine(LogLevel::Error,
                "[host] <ERROR> cannot create the data folder " + h->dataDir_.string());

    h->device_ = std::make_unique<Device>(*profile);
    std::string descError;
    h->descriptor_ = ApplicationDescriptor::load(
        h->packageDir_ / ApplicationDescriptor::kRelativePath, descError);
    // Without a descriptor the run continues and the Platform's pointer to it is null.
    if (!h->descriptor_) logLine(LogLevel::Warning, "[host] <WARNING> " + descError);
    h->clipboard_ = std::make_unique<MemoryClipboard>();
    h->browser_ = std::make_unique<Browser>(options.headless ? Browser::Launcher{}
                                                             : Browser::systemLauncher());

    auto extensions = std::make_shared<NativeExtensionRegistry>(*h->loop_, h->packageDir_);
    // The profile decides here, not whether the run is headless. On a desktop profile nativeFakes_
    // stays null, which is how ScriptRunner::native knows to refuse its commands. The registry is
    // moved into whichever branch runs.
    if (profile->desktop) {
        h->native_ = NativeServices::desktop(*h->loop_);
        h->native_.extensions = std::move(extensions);
    } else {
        h->nativeFakes_ = std::make_unique<NativeFakes>(*h->loop_, std::move(extensions));
        // The values of settings marked secret go to the fakes before their services are handed
        // out, to be masked in traces from the start.
        std::vector<std::string> secrets;
        for (const auto& key : Settings::keys())
            if (key.secret) secrets.push_back(settings.get(key.name));
        h->nativeFakes_->maskInTraces(std::move(secrets));
        h->native_ = h->nativeFakes_->services();
    }

    if (!settings.get("font_file").empty())
        FontMetrics::shared().setFontFile(settings.get("font_file"));

    h->library_ = std::make_shared<Library>();
    fs::path art = h->packageDir_ / "art";
    std::error_code ec;
    // The error code overload returns false for a missing folder and does not throw. Missing art
    // is only a warning, while broken manifests stop the run with all their errors listed, one to
    // a line.
    if (fs::is_directory(art, ec)) {
        auto report = h->library_->loadFolder(art);
        if (!report.ok()) {
            error = "the art manifests are broken:";
            for (const auto& e : report.errors) error += "\n  " + e;
            return nullptr;
        }
    } else {
        logLine(LogLevel::Warning, "[host] <WARNING> no art folder at " + art.string());
    }
    // Must follow loadFolder, which fills the library that the sounds come from.
    h->library_->registerSounds(*h->sounds_);
    setSymbolResolver(h->library_);

    h->stage_ = std::make_shared<Stage>(*h->loop_);
    h->pointer_ = std::make_unique<PointerDispatcher>(*h->loop_, h->stage_);

    // These pointers own nothing and are valid only while the host lives. Some point into the host
    // itself, which works because it sits on the heap and cannot be copied.
    Platform& p = h->platform_;
    p.loop = h->loop_.get();
    p.lifecycle = h->lifecycle_.get();
    p.stage = h->stage_.get();
    p.pointer = h->pointer_.get();
    p.library = h->library_.get();
    p.sounds = h->sounds_.get();
    p.audio = h->audio_.get();
    p.http = h->http_.get();
    p.files = h->files_.get();
    p.device = h->device_.get();
    p.descriptor = h->descriptor_ ? &*h->descriptor_ : nullptr;
    p.settings = &h->settings_;
    p.clipboard = h->clipboard_.get();
    p.browser = h->browser_.get();
    p.native = &h->native_;
    Platform::publish(&h->platform_);
    return h;
}

// Takes down what needs a set order by hand; the remaining members follow in reverse order of
// declaration, the loop after everything that was built on it.
Host::~Host() {
    Platform::publish(nullptr);
    // The display tree goes first: its objects may hold timers, sounds and loads.
    pointer_.reset();
    // The stage is shared, so dropping this reference may not destroy it; removing the children
    // first lets the tree go anyway. The stage is null when create failed early.
    if (stage_) stage_->removeChildren();
    stage_.reset();
    // Cleared before the library is released, so that no lookup goes through it during the rest of
    // the teardown.
    setSymbolResolver(nullptr);
    library_.reset();
    if (native_.webViews) native_.webViews->dispose();
    if (audio_) audio_->stopAll();
    audio_.reset();
    HttpClient::setCurrent(nullptr);
    http_.reset();
    // The current loop is cleared only if it is still this one, so a loop that was made current
    // later is left in place.
    if (EventLoop::current() == loop_.get()) EventLoop::setCurrent(nullptr);
}

}  // namespace rt::host
