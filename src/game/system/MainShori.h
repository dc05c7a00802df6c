#pragma once
// Start-up settings and lifecycle: stage set-up, the fresh-install mark, the versions, the
// screen fit of the 640 x 1120 design stage, the six device and marketing services, and the
// suspend / resume / reboot / exit of the whole game on the runtime's lifecycle events.
//
// Sections: instance · screen fit · start-up · lifecycle · services

#include <memory>
#include <string>

#include "game/system/AppLinks.h"
#include "game/tamblet/core/SystemBaseClass.h"

namespace zemdo {

class MyAnalytics;
class MyNotifications;
class MyOptIn;
class MyPushNotifications;
class MyShare;
class MyTenjin;

class MainShori : public SystemBaseClass, public std::enable_shared_from_this<MainShori> {
public:
    // --- instance
    // Becomes the single handler when there is none yet; a second one stays inert.
    MainShori();
    ~MainShori() override;
    static MainShori* instance() { return _instance; }

    static inline bool chudanSystemFlg = false;
    static inline bool kuroobiFlg = false;
    static inline bool USE_FILL_BLACK = false;
    static inline double STAGE_WIDTH = 0;
    static inline double STAGE_HEIGHT = 0;
    static inline double originalDisplayWidth = 0;
    static inline double originalDisplayHeight = 0;
    static inline double screenScale = 0;
    static inline double screenResolutionX = 0;
    static inline double screenResolutionY = 0;
    static inline std::string runtimeVer;
    static inline std::string vNo;

    // --- screen fit
    struct Fit {
        int displayWidth = AppLinks::stageWidth;
        int displayHeight = AppLinks::stageHeight;
        double originalDisplayWidth = AppLinks::stageWidth;
        double originalDisplayHeight = AppLinks::stageHeight;
        double screenScale = 1;
        int adjY = 0;
        bool capped = false;
    };
    // resX, resY: the screen in pixels (the stage's reported size on the desktop build).
    static Fit fitScreen(double resX, double resY, bool desktop, double reportedStageHeight,
                         bool dynamicIsland, int displayHeightMax = 1270);

    // The runtime version (last segment of the descriptor's namespace); "0" without a descriptor.
    static std::string getRuntimeVerFromManifest();
    // The descriptor's version number; "" without one.
    static std::string getAppVerFromManifest();

    // --- start-up
    void init(bool enableDebugLog = false);

    // --- lifecycle; the runtime's events call them with false, the app's own callers with true
    void activate(bool fromSystem = true);
    void deactivate(bool fromSystem = true);
    void exit() override;
    // Back to the title screen, as after a long time away.
    void reboot();
    static void _active(int seconds = 900);
    static void _chudan(bool playVideo = false);

    // --- services
    std::shared_ptr<MyOptIn> optIn;
    std::shared_ptr<MyAnalytics> analytics;
    std::shared_ptr<MyShare> share;
    std::shared_ptr<MyPushNotifications> pushNotification;
    std::shared_ptr<MyNotifications> notification;
    std::shared_ptr<MyTenjin> tenjin;

private:
    // The application while linked: from init() until exit().
    const AppLinks* links() const { return AppLinks::of(*this); }
    // Flushes the store with the play data's changes, then copies it to the backup file.
    void saveStore();
    bool rebootDue() const;
    void resumeInterstitial();
    void addSoundGuard();
    void removeSoundGuard();
    static void stopAllSounds();

    static MainShori* _instance;
    bool inert_ = false;
};

}  // namespace zemdo
