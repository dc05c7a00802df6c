#pragma once
// What the framework takes of the application object. The application links itself once, at
// the start of its start-up (link), and unlinks when it goes (unlink); current() is null before
// and after, and every caller then answers as it does without an application: design sizes, no
// API host, no store. Each member points into the application object, so a reading is always its
// present value and a write (the lifecycle's frame rate, suspend flag and screen fit) is its own.
// The application sets every member.
//
// Sections: design stage · settings · state · managers · hooks · linking

#include <functional>
#include <memory>
#include <string>

namespace rt {
class Clip;
}

namespace zemdo {

class AdManager;
class MyClickManager;
class MySqlLite;
class Pro;
class SceneClass;
class SceneController;
class SoundMaster;
class SystemBaseClass;

struct AppLinks {
    // --- design stage: the size the screens are laid out for
    static constexpr int stageWidth = 640;
    static constexpr int stageHeight = 1120;

    // The root clip: every screen, the loading cover and the overlays are its children.
    rt::Clip* root = nullptr;

    // --- settings
    const std::string* domain = nullptr;  // the API server's host
    const std::string* appName = nullptr;
    const std::string* appPrefix = nullptr;  // names the store's files
    const int* appID = nullptr;
    const std::string* pushAppId = nullptr;
    const std::string* pushClientId = nullptr;
    const std::string* pushDomain = nullptr;  // the push registration server's host
    const int* displayHeightMax = nullptr;
    const int* testMode = nullptr;            // developer switch, 0 in the game
    const unsigned* rebootMinutes = nullptr;  // away this long, the game starts again

    // --- state shared with the lifecycle
    int* fps = nullptr;
    int* chudanFlg = nullptr;  // 1 while suspended
    int* displayWidth = nullptr;
    int* displayHeight = nullptr;
    int* adjY = nullptr;

    // --- managers, built during start-up: each may still be empty
    std::shared_ptr<MySqlLite>* so = nullptr;
    std::shared_ptr<SceneController>* sceneController = nullptr;
    std::shared_ptr<MyClickManager>* myClickManager = nullptr;
    std::shared_ptr<SoundMaster>* soundMaster = nullptr;
    std::shared_ptr<AdManager>* adManager = nullptr;
    std::shared_ptr<Pro>* pro = nullptr;
    const SceneClass* const* titleSceneClass = nullptr;
    MySqlLite* store() const { return so ? so->get() : nullptr; }
    SceneController* scenes() const { return sceneController ? sceneController->get() : nullptr; }
    MyClickManager* clicks() const { return myClickManager ? myClickManager->get() : nullptr; }
    SoundMaster* sound() const { return soundMaster ? soundMaster->get() : nullptr; }
    AdManager* ads() const { return adManager ? adManager->get() : nullptr; }
    Pro* playData() const { return pro ? pro->get() : nullptr; }

    // --- hooks of the application; each may be empty
    std::function<void()> appStart;  // the first screen is being built
    std::function<void()> activated;
    std::function<void()> deactivated;
    std::function<void()> exiting;
    std::function<void()> rebooting;
    // An interstitial, the app wall or the own full-screen ad is up (the web views then park).
    std::function<bool()> overlayShown;

    // --- linking
    // Also links the store for the services built from then on (SystemBaseClass).
    static void link(AppLinks links);
    static void unlink();
    static const AppLinks* current();
    // The links while the service holds its store link (built after link, not yet exited).
    static const AppLinks* of(const SystemBaseClass& service);
};

}  // namespace zemdo
