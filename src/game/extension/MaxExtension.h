#pragma once
// The app's side of the mediation plug-in: each ad operation is one named native function
// ("BRVMax" and the operation), and the plug-in's status events become MaxEvent objects for
// the listeners of their type. The mode is fixed at construction:
//   native  (the maker text names iOS or Android): calls go to the plug-in context;
//   desktop (the desktop build): the calls the stub knows go to MaxStub, the others are ignored;
//   inert   (anything else): every call is ignored, queries answer false, no event arrives.
//
// Sections: mode and statics · building and ending · listeners · function table

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/extension/MaxAdViewPosition.h"
#include "game/extension/MaxEvent.h"

namespace rt {
class NativeExtension;
class NativeExtensionRegistry;
class Stage;
}  // namespace rt

namespace zemdo {

class MaxStub;

class MaxExtension {
public:
    static constexpr std::string_view EXTENSION_ID = "jp.brevanta.Max";
    static constexpr std::string_view CLASS_NAME = "MaxExtension";

    enum class Mode { Native, Desktop, Inert };
    using Listener = std::function<void(const MaxEvent&)>;

    // --- mode and statics
    // From the device-maker text and the game's desktop-build predicate.
    static Mode modeFor(std::string_view makerText, bool desktopBuild);
    // The mode of this run.
    static Mode currentMode();
    static bool isSupported() { return currentMode() != Mode::Inert; }
    // The plug-in's version from its descriptor, or "ERROR" (logged).
    static std::string extensionVersion();
    // One status event as the listeners get it; nullopt when it has no code. Items are split
    // at commas (white space around them dropped, empty items skipped); an item sets the field
    // whose key it starts with, a later item overriding an earlier one.
    static std::optional<MaxEvent> toMaxEvent(std::string_view code, std::string_view level);
    // Where native mode opens the plug-in: the platform's native plug-in registry, or null.
    static rt::NativeExtensionRegistry* registry();

    // --- building and ending
    // Native mode without a context to open throws std::runtime_error.
    explicit MaxExtension(rt::Stage* stage, double scale = 2);
    ~MaxExtension();
    MaxExtension(const MaxExtension&) = delete;
    MaxExtension& operator=(const MaxExtension&) = delete;
    void dispose();

    Mode mode() const { return mode_; }
    bool isUseStub() const { return mode_ == Mode::Desktop; }
    const std::shared_ptr<rt::NativeExtension>& context() const { return context_; }
    const std::shared_ptr<MaxStub>& stub() const { return stub_; }

    // --- listeners, one per type
    void addEventListener(std::string_view type, Listener listener);
    void removeEventListener(std::string_view type);
    void removeAllEventListeners() { listeners_.clear(); }

    // --- function table
    void initialize(bool verboseLogging = false);
    bool isInitializedSdk();
    bool setHasUserConsent(bool consent);
    bool setIsAgeRestrictedUser(bool restricted);
    bool setDoNotSell(bool doNotSell);
    bool isMuted();
    void mute();
    void unmute();
    void showMediationDebugger();
    void enableCreativeDebugger();
    void disableCreativeDebugger();

    void initInterstitialAd(const std::string& adUnitId);
    bool isReadyInterstitialAd();
    void loadInterstitialAd();
    bool showInterstitialAd();
    void initRewardedAd(const std::string& adUnitId);
    bool isReadyRewardedAd();
    void loadRewardedAd();
    bool showRewardedAd();

    void createBanner(const std::string& adUnitId, const MaxAdViewPosition& position);
    void showBanner(const std::string& adUnitId);
    void hideBanner(const std::string& adUnitId);
    void destroyBanner(const std::string& adUnitId);
    void createMRec(const std::string& adUnitId);
    // widthShare: the rectangle's width over the screen width; the centre in device pixels.
    void updateMRecPosition(const std::string& adUnitId, double widthShare, int centerX,
                            int centerY);
    void showMRec(const std::string& adUnitId);
    void hideMRec(const std::string& adUnitId);
    void destroyMRec(const std::string& adUnitId);

private:
    void onStatus(const std::string& code, const std::string& level);
    template <class... A>
    void send(std::string_view function, const A&... args);
    template <class... A>
    bool ask(std::string_view function, const A&... args);

    Mode mode_ = Mode::Inert;
    std::shared_ptr<rt::NativeExtension> context_;
    std::shared_ptr<MaxStub> stub_;
    std::map<std::string, Listener, std::less<>> listeners_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zemdo
