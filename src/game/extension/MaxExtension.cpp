#include "game/extension/MaxExtension.h"

#include <array>
#include <stdexcept>
#include <vector>

#include "game/extension/MaxStub.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/core/Log.h"
#include "runtime/device/Device.h"
#include "runtime/native/NativeExtension.h"
#include "runtime/native/NativeExtensionRegistry.h"
#include "runtime/native/NativeServices.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Empty when there is no platform or device, which leaves the choice of mode to the desktop flag
// alone.
std::string makerText() {
    if (rt::Platform::available() && rt::Platform::current().device)
        return rt::Platform::current().device->manufacturer();
    return {};
}

// Tests six fixed characters, so the bytes of multibyte UTF-8 letters, negative where char is
// signed, never count as blanks.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Items split at commas, each trimmed of white space at both ends so a padded key still opens
// its item; empty items vanish.
std::vector<std::string_view> levelItems(std::string_view level) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    // The test is <= so that an empty rest after a final comma still takes one harmless pass. For
    // "a, b" the first item is "a" and start becomes 2; no comma follows, so end is 4, trimming
    // moves b to 3, "b" is stored and start becomes 5, which ends the loop. The views point into
    // level and must not outlive it.
    while (start <= level.size()) {
        std::size_t end = level.find(',', start);
        if (end == std::string_view::npos) end = level.size();
        std::size_t b = start;
        std::size_t e = end;
        while (b < e && isBlank(level[b])) ++b;
        while (e > b && isBlank(level[e - 1])) --e;
        if (e > b) items.push_back(level.substr(b, e - b));
        start = end + 1;
    }
    return items;
}

}  // namespace

// --- mode and statics

MaxExtension::Mode MaxExtension::modeFor(std::string_view maker, bool desktopBuild) {
    // The mobile names are tested before the desktop flag, so a maker text containing "Android"
    // gives Native even when desktopBuild is true. The match is case-sensitive, and an empty maker
    // without the flag gives Inert.
    if (contains(maker, "iOS") || contains(maker, "Android")) return Mode::Native;
    if (desktopBuild || contains(maker, "Windows")) return Mode::Desktop;
    return Mode::Inert;
}

MaxExtension::Mode MaxExtension::currentMode() {
    return modeFor(makerText(), Device::isWindows());
}

// The pointer is borrowed from the platform's services and is null when the platform, its native
// services or the registry is absent.
rt::NativeExtensionRegistry* MaxExtension::registry() {
    if (!rt::Platform::available()) return nullptr;
    const rt::NativeServices* native = rt::Platform::current().native;
    return native ? native->extensions.get() : nullptr;
}

// Needs no instance. A missing registry and an unreadable version end the same way: one log line
// and the text "ERROR".
std::string MaxExtension::extensionVersion() {
    std::optional<std::string> version;
    if (auto* r = registry()) version = r->extensionVersion(EXTENSION_ID);
    if (version) return *version;
    rt::logLine(rt::LogLevel::Error,
                "[MaxExtension] <ERROR> getExtensionVersion() @ Error: the plug-in's descriptor "
                "cannot be read");
    return "ERROR";
}

std::optional<MaxEvent> MaxExtension::toMaxEvent(std::string_view code, std::string_view level) {
    if (code.empty()) return std::nullopt;
    // The order of the keys is the order of the fields below and of MaxEvent's parameters, so all
    // three must change together.
    static constexpr std::array<std::string_view, 7> keys = {
        "AdUnitID:", "AdNetworkName:", "Placement:",   "CreativeId:",
        "DspName:",  "ErrorCode:",     "ErrorMessage:"};
    // Fields whose key does not occur stay empty, and a repeated key overwrites the earlier value.
    // The item "DspName:abc" matches the fifth key, whose 8 characters are cut off, leaving "abc"
    // in fields[4]. A value ends at the next comma.
    std::array<std::string, 7> fields;
    for (std::string_view item : levelItems(level))
        for (std::size_t k = 0; k < keys.size(); ++k)
            // The key must open the item: a key inside an error text sets nothing.
            if (item.starts_with(keys[k])) fields[k] = std::string(item.substr(keys[k].size()));
    return MaxEvent(std::string(code), fields[0], fields[1], fields[2], fields[3], fields[4],
                    fields[5], fields[6]);
}

// --- building and ending

MaxExtension::MaxExtension(rt::Stage* stage, double scale) : mode_(currentMode()) {
    // Leaves both back ends null, which turns every later call into a no-op or false.
    if (mode_ == Mode::Inert) {
        rt::logLine(rt::LogLevel::Debug, std::string("[") + std::string(CLASS_NAME) + "] " +
                                             std::string(CLASS_NAME) +
                                             " Unsupported platform. All calls will be ignored.");
        return;
    }
    if (mode_ == Mode::Desktop) {
        stub_ = std::make_shared<MaxStub>(stage, scale);
        // The sink holds a plain this, so dispose clears it before the stub is released.
        stub_->statusSink = [this](const std::string& code, const std::string& level) {
            onStatus(code, level);
        };
        return;
    }
    rt::NativeExtensionRegistry* r = registry();
    // Unlike the inert mode, a native platform without its plug-in is an error: construction
    // throws and no object comes into being.
    if (!r) throw std::runtime_error("no plug-in registry on this platform");
    context_ = r->create(EXTENSION_ID);
    if (!context_)
        throw std::runtime_error("the plug-in " + std::string(EXTENSION_ID) + " cannot be opened");
    // The connection is tied to alive_ through a weak pointer, so replacing that token is enough
    // to end it.
    std::weak_ptr<const void> owner = alive_;
    context_->status.connect(owner,
                             [this](const rt::NativeStatusEvent& e) { onStatus(e.code, e.level); });
}

MaxExtension::~MaxExtension() {
    dispose();
}

// May be called more than once: the destructor calls it again, and a second run finds both back
// ends already null. In each branch the way back into this object is cut before the back end is
// closed, so a status raised while closing does not reach onStatus. The listeners stay registered.
void MaxExtension::dispose() {
    alive_ = std::make_shared<int>(0);  // listeners connected with the old token go quiet
    if (stub_) {
        stub_->statusSink = nullptr;
        stub_->dispose();
        stub_.reset();
    }
    if (context_) {
        context_->status.disconnectAll();
        context_->dispose();
        context_.reset();
    }
}

// --- listeners

void MaxExtension::addEventListener(std::string_view type, Listener listener) {
    // Keeps one listener per type; adding a second for the same type replaces the first.
    listeners_[std::string(type)] = std::move(listener);
}

void MaxExtension::removeEventListener(std::string_view type) {
    if (auto it = listeners_.find(type); it != listeners_.end()) listeners_.erase(it);
}

// Both back ends end up here. The code is matched exactly against the registered types, and a
// report with an empty code or without a listener is dropped silently.
void MaxExtension::onStatus(const std::string& code, const std::string& level) {
    auto event = toMaxEvent(code, level);
    if (!event) return;
    auto it = listeners_.find(event->type());
    if (it == listeners_.end()) return;
    auto listener = it->second;  // the listener may remove itself
    // The iterator is not used after this call, because the listener may have erased its entry.
    listener(*event);
}

// --- function table

template <class... A>
void MaxExtension::send(std::string_view function, const A&... args) {
    // The null test covers the inert mode, the desktop mode and a disposed object alike.
    if (context_) context_->call(function, args...);
}

template <class... A>
bool MaxExtension::ask(std::string_view function, const A&... args) {
    // A false answer can mean that the plug-in said no or that there is no plug-in to ask.
    return context_ ? context_->callBool(function, args...) : false;
}

void MaxExtension::initialize(bool verboseLogging) {
    // The stub takes no logging flag, so verboseLogging matters to the native call alone.
    if (stub_) return stub_->initialize();
    send("BRVMaxInitializeSdk", verboseLogging);
}

bool MaxExtension::isInitializedSdk() {
    if (stub_) return stub_->isInitialized();
    return ask("BRVMaxIsInitializedSdk");
}

// This and the following privacy, sound and debugger calls have no stub branch: on the desktop the
// bool ones answer false and the others do nothing.
bool MaxExtension::setHasUserConsent(bool consent) {
    return ask("BRVMaxSetHasUserConsent", consent);
}

bool MaxExtension::setIsAgeRestrictedUser(bool restricted) {
    return ask("BRVMaxSetIsAgeRestrictedUser", restricted);
}

bool MaxExtension::setDoNotSell(bool doNotSell) {
    return ask("BRVMaxSetDoNotSell", doNotSell);
}

bool MaxExtension::isMuted() {
    return ask("BRVMaxIsMuted");
}

void MaxExtension::mute() {
    send("BRVMaxMute");
}

void MaxExtension::unmute() {
    send("BRVMaxUnmute");
}

void MaxExtension::showMediationDebugger() {
    send("BRVMaxShowMediationDebugger");
}

void MaxExtension::enableCreativeDebugger() {
    send("BRVMaxEnableCreativeDebugger");
}

void MaxExtension::disableCreativeDebugger() {
    send("BRVMaxDisableCreativeDebugger");
}

// Of the interstitial calls, this one alone carries the ad unit ID, so ready, load and show name
// no unit. The rewarded calls below follow the same pattern.
void MaxExtension::initInterstitialAd(const std::string& adUnitId) {
    if (stub_) return stub_->initInterstitialAd(adUnitId);
    send("BRVMaxInitInterstitialAd", adUnitId);
}

bool MaxExtension::isReadyInterstitialAd() {
    if (stub_) return stub_->isReadyInterstitialAd();
    return ask("BRVMaxIsReadyInterstitialAd");
}

void MaxExtension::loadInterstitialAd() {
    if (stub_) return stub_->loadInterstitialAd();
    send("BRVMaxLoadInterstitialAd");
}

bool MaxExtension::showInterstitialAd() {
    if (stub_) return stub_->showInterstitialAd();
    return ask("BRVMaxShowInterstitialAd");
}

void MaxExtension::initRewardedAd(const std::string& adUnitId) {
    if (stub_) return stub_->initRewardedAd(adUnitId);
    send("BRVMaxInitRewardedAd", adUnitId);
}

bool MaxExtension::isReadyRewardedAd() {
    if (stub_) return stub_->isReadyRewardedAd();
    return ask("BRVMaxIsReadyRewardedAd");
}

void MaxExtension::loadRewardedAd() {
    if (stub_) return stub_->loadRewarded();
    send("BRVMaxLoadRewardedAd");
}

bool MaxExtension::showRewardedAd() {
    if (stub_) return stub_->showRewardedAd();
    return ask("BRVMaxShowRewardedAd");
}

// The stub receives the position object itself, the native call its text.
void MaxExtension::createBanner(const std::string& adUnitId, const MaxAdViewPosition& position) {
    if (stub_) return stub_->createBanner(adUnitId, position);
    send("BRVMaxCreateBanner", adUnitId, position.getPosition());
}

// The stub is not given the ID here, nor when hiding or destroying, so on the desktop these calls
// act the same whatever ID is passed.
void MaxExtension::showBanner(const std::string& adUnitId) {
    if (stub_) return stub_->showBanner();
    send("BRVMaxShowBanner", adUnitId);
}

void MaxExtension::hideBanner(const std::string& adUnitId) {
    if (stub_) return stub_->hideBanner();
    send("BRVMaxHideBanner", adUnitId);
}

void MaxExtension::destroyBanner(const std::string& adUnitId) {
    if (stub_) return stub_->destroyBanner();
    send("BRVMaxDestroyBanner", adUnitId);
}

// Takes no position, unlike the banner; the place is set separately through updateMRecPosition.
void MaxExtension::createMRec(const std::string& adUnitId) {
    if (stub_) return stub_->createMRec(adUnitId);
    send("BRVMaxCreateMRec", adUnitId);
}

void MaxExtension::updateMRecPosition(const std::string& adUnitId, double widthShare, int centerX,
                                      int centerY) {
    if (stub_) return stub_->updateMRecPosition(widthShare, centerX, centerY);
    send("BRVMaxUpdateMRecPosition", adUnitId, widthShare, centerX, centerY);
}

void MaxExtension::showMRec(const std::string& adUnitId) {
    if (stub_) return stub_->showMRec();
    send("BRVMaxShowMRec", adUnitId);
}

void MaxExtension::hideMRec(const std::string& adUnitId) {
    if (stub_) return stub_->hideMRec();
    send("BRVMaxHideMRec", adUnitId);
}

void MaxExtension::destroyMRec(const std::string& adUnitId) {
    if (stub_) return stub_->destroyMRec();
    send("BRVMaxDestroyMRec", adUnitId);
}

}  // namespace zemdo
