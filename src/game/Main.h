#pragma once
// The application object: the root clip of the game (every screen, the loading cover and the
// overlays are its children), the app constants, the handle of every manager, and start-up.
// Its constructor is the start-up sequence; all code reaches it through instance(). Holds its
// managers by forward declaration: a user includes the header of each manager it uses.
//
// Sections: manager classes · instance · constants and state · managers · hooks · start-up

#include <cassert>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/display/Clip.h"

namespace zemdo {

class AdManager;
class BitmapDataMaster;
class ButtonManager;
class DataIkouPop;
class MainShori;
class MyClickManager;
class MyDB;
class MySqlLite;
class MyOptIn;
class MyAnalytics;
class MyShare;
class MyPushNotifications;
class MyNotifications;
class MyTenjin;
class Pro;
class SceneController;
class SceneClass;
class ServerAccessEvent;
class SoundMaster;
class Tables;
class TextManager;

class Main : public rt::Clip {
public:
    // --- manager classes
    using MySqlLiteClass = MySqlLite;
    using AdManagerClass = AdManager;
    using MyClickManagerClass = MyClickManager;
    using SoundMasterClass = SoundMaster;
    using ProClass = Pro;
    using BitmapDataMasterClass = BitmapDataMaster;
    using TextManagerClass = TextManager;
    using ButtonManagerClass = ButtonManager;
    using TablesClass = Tables;
    using MyDBClass = MyDB;
    using DataIkouPopClass = DataIkouPop;
    using MyOptInClass = MyOptIn;
    using MyAnalyticsClass = MyAnalytics;
    using MyShareClass = MyShare;
    using MyPushNotificationsClass = MyPushNotifications;
    using MyNotificationsClass = MyNotifications;
    using MyTenjinClass = MyTenjin;

    static constexpr std::string_view SYMBOL = "Main";

    // --- instance
    // The registered application object; there is always one once start-up has begun.
    static Main& instance() {
        assert(_instance && "Main::instance() before the application object exists");
        return *_instance;
    }
    // Whether one is registered: from the first constructor to that object's end. For checks of
    // start-up and teardown; code that runs in the application uses instance().
    static bool exists() { return _instance != nullptr; }

    // Runs start-up. A second one builds only its field initialisers and returns.
    Main();
    ~Main() override;

    // --- constants and state, in declaration order
    std::shared_ptr<rt::Clip> dummy;
    int appID = 184;
    std::string appName = "ミルボナ";
    std::string appPrefix = "zemdo";
    std::string domain;  // the API server's host (setting api_host)
    std::string push_client_id = "1";
    std::string push_domain;  // the push registration server's host (setting push_host)
    std::string site_domain;  // the maker's web site's host (setting site_host): privacy page
    std::shared_ptr<MySqlLiteClass> so;
    int chudanFlg = 0;
    int fps = 24;
    unsigned rebootMinutes = 15;
    static constexpr int stageHeight = 1120;
    static constexpr int stageWidth = 640;
    int displayHeight = 1120;
    int displayWidth = 640;
    int displayHeightMax = 1270;
    int adjY = 0;

    // --- managers
    std::shared_ptr<SceneController> sceneController;
    std::shared_ptr<MyClickManagerClass> myClickManager;
    std::shared_ptr<void> tapEffectManager;  // declared, never built: no tap-effect pool
    std::shared_ptr<SoundMasterClass> soundMaster;
    std::shared_ptr<AdManagerClass> adManager;
    std::shared_ptr<ProClass> pro;
    std::shared_ptr<BitmapDataMasterClass> bitmapDataMaster;
    std::shared_ptr<void> textLoader;  // declared, never built: the text manager builds its own
    std::shared_ptr<TextManagerClass> textManager;
    std::shared_ptr<ButtonManagerClass> buttonManager;
    std::shared_ptr<TablesClass> _tables;
    int TEST_MODE = 0;
    bool REWARD_VIDEO_OFF = false;
    bool interAdFlg = false;
    std::string scheme = "bv-" + appPrefix;
    std::string push_app_id = scheme;
    const SceneClass* titleSceneClass;  // the title screen's class, set by the constructor
    std::shared_ptr<MainShori> mainShori;
    std::shared_ptr<MyDBClass> myDB;

    // --- hooks; each writes one info line under "Main"
    void appStartCallback();
    bool interAdCheckCallback(const SceneClass* before, const SceneClass* next);
    void interAdStartCallback(bool isVideoAd, const std::string& kind);
    void interAdEndCallback(bool isVideoAd, const std::string& kind);
    void activateCallback();
    void deactivateCallback();
    void exitCallback();
    void rebootCallback();
    void serverTimeUpdatedCallback(const ServerAccessEvent& event);

    bool isInterAd() const { return interAdFlg; }  // set around the after-story; nothing reads it
    void setIsInterAd(bool v) { interAdFlg = v; }
    // Offered, though nothing in this app calls them.
    int displaynHeight() const { return displayHeight; }
    void setDisplaynHeight(int v) { displayHeight = v; }
    static void playSE(const std::string& name);
    static void playBGM(const std::string& name);
    void _ad_disp_ok() {}
    void _ad_disp_ng() {}

private:
    void startUp();
    void seedDatabase();
    void seedStore();
    static Main* _instance;
};

}  // namespace zemdo
