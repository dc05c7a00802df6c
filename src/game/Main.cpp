/*
 * Starts the application and owns its managers. The constructor registers the one instance,
 * publishes the addresses of its fields through AppLinks, reads the settings and runs startUp.
 * That opens the store, then builds the ad, scene, click, sound, text and table objects in
 * dependency order and finally moves to the title scene. Managers reach back through callbacks
 * that hold a raw pointer to this object, and the sound manager reads and writes its settings
 * through the store.
 */
#include "game/Main.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <variant>
#include <vector>

#include "game/AfterSelectScene.h"
#include "game/Appjisha.h"
#include "game/ButtonManager.h"
#include "game/DataIkouPopMc.h"
#include "game/GameScene.h"
#include "game/SelectScene.h"
#include "game/SoundDG.h"
#include "game/Tables.h"
#include "game/TitleScene.h"
#include "game/Zengamen.h"
#include "game/ads/AdManager.h"
#include "game/common/Pro.h"
#include "game/lib/BitmapDataMaster.h"
#include "game/system/AppLinks.h"
#include "game/system/DataIkouPop.h"
#include "game/system/MainShori.h"
#include "game/system/MyClickManager.h"
#include "game/system/MyDB.h"
#include "game/system/MySqlLite.h"
#include "game/system/SceneController.h"
#include "game/system/ServerAccess/ServerAccessEvent.h"
#include "game/system/SoundMaster.h"
#include "game/system/StoreSeed.h"
#include "game/system/TextManager.h"
#include "game/system/Utils/SysUtil.h"
#include "game/tamblet/core/Log.h"
#include "runtime/core/Log.h"
#include "runtime/device/Settings.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/library/Library.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

Main* Main::_instance = nullptr;

namespace {

// Gives an empty string when there is no platform or no settings object, so callers need only the
// one test for an unset host.
std::string hostSetting(std::string_view key) {
    if (rt::Platform::available() && rt::Platform::current().settings)
        return rt::Platform::current().settings->get(key);
    return {};
}

// One line at start-up names the servers that are not set; the calls to them then fail at
// once, as for a server that cannot be reached, and nothing is sent.
void reportMissingHosts() {
    std::string missing;
    // Joins the names with a comma only from the second one on: with api_host and site_host empty
    // the text becomes "api_host, site_host".
    for (std::string_view key : {"api_host", "push_host", "site_host"})
        if (hostSetting(key).empty()) missing += (missing.empty() ? "" : ", ") + std::string(key);
    if (!missing.empty())
        Log::logWarning("Main", "Main() @ 設定 " + missing +
                                    " がありません。そのサーバーを使うオンライン機能はオフです。");
}

const rt::Settings* settings() {
    if (!rt::Platform::available()) return nullptr;
    return rt::Platform::current().settings;
}

// The developer switch; the settings have checked that it is a whole number.
int testModeSetting() {
    const rt::Settings* s = settings();
    if (!s) return 0;
    const std::string& v = s->get("test_mode");
    int mode = 0;
    // Text without leading digits leaves mode at 0, so an empty setting means the switch is off.
    std::from_chars(v.data(), v.data() + v.size(), mode);
    return mode;
}

// ok tells whether the file could be opened. An empty file therefore gives ok with no bytes, while
// a path that cannot be opened gives no bytes and ok false.
std::vector<std::uint8_t> fileBytes(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::shared_ptr<rt::DisplayObject> picture(std::string_view name) {
    if (!rt::Platform::available() || !rt::Platform::current().library) return nullptr;
    return rt::Platform::current().library->instantiate(name);
}

void step(std::string_view what) {
    rt::trace("startup " + std::string(what));
}

static_assert(Main::stageWidth == AppLinks::stageWidth &&
              Main::stageHeight == AppLinks::stageHeight);

// What the framework reads and writes of the application object.
AppLinks linksOf(Main& app) {
    AppLinks l;
    l.root = &app;
    l.domain = &app.domain;
    l.appName = &app.appName;
    l.appPrefix = &app.appPrefix;
    l.appID = &app.appID;
    l.pushAppId = &app.push_app_id;
    l.pushClientId = &app.push_client_id;
    l.pushDomain = &app.push_domain;
    l.displayHeightMax = &app.displayHeightMax;
    l.testMode = &app.TEST_MODE;
    l.rebootMinutes = &app.rebootMinutes;
    l.fps = &app.fps;
    l.chudanFlg = &app.chudanFlg;
    l.displayWidth = &app.displayWidth;
    l.displayHeight = &app.displayHeight;
    l.adjY = &app.adjY;
    l.so = &app.so;
    l.sceneController = &app.sceneController;
    l.myClickManager = &app.myClickManager;
    l.soundMaster = &app.soundMaster;
    l.adManager = &app.adManager;
    l.pro = &app.pro;
    l.titleSceneClass = &app.titleSceneClass;
    // These hooks capture the application by reference and share the lifetime of the field
    // pointers above.
    l.appStart = [&app] { app.appStartCallback(); };
    l.activated = [&app] { app.activateCallback(); };
    l.deactivated = [&app] { app.deactivateCallback(); };
    l.exiting = [&app] { app.exitCallback(); };
    l.rebooting = [&app] { app.rebootCallback(); };
    l.overlayShown = [&app] {
        // The links are filled before start-up builds the ad manager.
        const auto& ads = app.adManager;
        // Any one of the three overlays is enough; with no ad manager yet, the answer is false.
        return ads && (ads->_is_disp_interAdMC() || ads->_is_disp_jishaWall() ||
                       ads->_is_disp_jishaZengamen());
    };
    return l;
}

}  // namespace

Main::Main()
    : rt::Clip(SYMBOL),
      titleSceneClass(&TitleScene::cls()),
      mainShori(std::make_shared<MainShori>()),
      myDB(std::make_shared<MyDBClass>()) {
    dummy = child<rt::Clip>("dummy");
    // A second Main stays an inert clip: it keeps the first one registered, reads no settings and
    // starts nothing.
    if (_instance) return;
    _instance = this;
    // Linked before startUp because the scene controller and pro are built from
    // AppLinks::current(). The hosts and the test mode can be filled in afterwards, since the
    // links hold the addresses of those fields.
    AppLinks::link(linksOf(*this));
    domain = hostSetting("api_host");
    push_domain = hostSetting("push_host");
    site_domain = hostSetting("site_host");
    reportMissingHosts();
    TEST_MODE = testModeSetting();
    try {
        startUp();
    } catch (...) {
        // A constructor that throws runs no destructor: unregister here, or the accessor would
        // hand out the half-built object.
        _instance = nullptr;
        AppLinks::unlink();
        throw;
    }
}

Main::~Main() {
    // An instance that never became the registered one must not unregister the one that did.
    if (_instance != this) return;
    _instance = nullptr;
    AppLinks::unlink();
}

// The order of the steps is a dependency chain: each manager is given objects made further up, so
// moving one means checking what it receives. The trace before each step shows how far a failed
// start came.
void Main::startUp() {
    rt::Platform& platform = rt::Platform::current();
    // Checked up front because the steps below dereference these pointers without further tests.
    if (!platform.loop || !platform.audio || !platform.sounds || !platform.library ||
        !platform.files)
        throw std::logic_error(
            "Main: the platform needs a loop, audio, sounds, a library and files");

    // Must run before getLocal opens the store, as it replaces the database files on disk.
    seedDatabase();
    step("store " + appPrefix);
    // Up to the end of the start-up the store's writes share one transaction; its end commits
    // them and makes the first backup copy.
    MySqlLiteClass::StartUp storeStartUp;
    so = MySqlLiteClass::getLocal(appPrefix);
    // Needs the open store in `so`, and comes before the managers are built so that they start
    // from the seeded values.
    seedStore();

    step("mainShori.init");
    mainShori->init();

    step("adManager");
    adManager = std::make_shared<AdManagerClass>();
    AdManager::OwnAdMakers makers;
    // The makers let the ad manager create its full-screen page and its wall without knowing their
    // classes. Page data arrives with each call, while the pictures for the wall are the ones
    // handed over below.
    makers.fullScreen = [this](const OwnAdPage& page) {
        return std::make_shared<Zengamen>(this, page.host, page.appId, page.appVersion);
    };
    makers.wall = [this](const OwnAdPage& page, std::shared_ptr<rt::DisplayObject> haikei,
                         std::shared_ptr<rt::DisplayObject> closeButton,
                         std::shared_ptr<rt::DisplayObject> title) {
        return Appjisha::create(this, page.host, page.appId, page.appVersion, 1, std::move(haikei),
                                std::move(closeButton), std::move(title));
    };
    adManager->setOwnAdMakers(std::move(makers));
    adManager->useJishaZengamen();
    adManager->useJishaWall(picture("JishaHikei"), picture("JishaCloseBtn"), picture("JishaTitle"));
    adManager->useInterAdMC(
        [this](bool video, const std::string& kind) { interAdStartCallback(video, kind); },
        [this](bool video, const std::string& kind) { interAdEndCallback(video, kind); });
    adManager->setHouchiOn(false);
    adManager->setChudanFukkiOn(false);

    step("sceneController");
    // The callback receives the scenes before and after a change and passes them to
    // interAdCheckCallback.
    sceneController = std::make_shared<SceneController>(
        *AppLinks::current(), [this](const SceneClass* before, const SceneClass* next) {
            return interAdCheckCallback(before, next);
        });
    sceneController->set_fps_ok_per(80);
    sceneController->set_fps_ok_sec(1);
    sceneController->registScence(TitleScene::cls());
    sceneController->registScence(SelectScene::cls());
    sceneController->registScence(AfterSelectScene::cls());
    sceneController->registScence(GameScene::cls());

    step("myClickManager");
    myClickManager = std::make_shared<MyClickManagerClass>(-0.3, this);
    // Both hooks are set on the class, not on an instance, so they are given here, before the
    // first scene is entered.
    DataIkouPopClass::setClickRegistry(myClickManager);
    DataIkouPopClass::setClipMaker([] { return std::make_shared<DataIkouPopMc>(); });

    step("pro");
    pro = std::make_shared<ProClass>(*AppLinks::current());

    step("soundMaster");
    // `so` is declared before `soundMaster`, so it goes after it: a raw pointer is safe and
    // keeps no cycle.
    MySqlLiteClass* store = so.get();
    MySoundManager::Link link;
    link.loop = platform.loop;
    link.audio = platform.audio;
    link.read = [store](std::string_view key) { return store->data.get(key); };
    link.write = [store](std::string_view key, rt::Value value) {
        store->data.set(key, std::move(value));
    };
    link.flush = [store] { store->flush(); };
    // Asks for the flag on each call, so the sound manager sees an interruption that begins after
    // this point.
    link.chudan = [this] { return chudanFlg == 1; };
    link.fps = fps;
    soundMaster = std::make_shared<SoundMasterClass>(std::move(link), *platform.sounds);
    SoundDG::regist(soundMaster);
    soundMaster->muteSet();
    // Installed once soundMaster exists, because the lambda uses it without a null test. The same
    // holds for the effect switch below.
    pro->links().musicSwitch = [this](bool on) {
        if (on)
            soundMaster->volOnBGM();
        else
            soundMaster->volOffBGM();
    };
    pro->links().effectSwitch = [this](bool on) {
        if (on)
            soundMaster->volOnSE();
        else
            soundMaster->volOffSE();
    };
    pro->links().sendEventUnique = [](const std::string& name, int number) {
        SysUtil::sendEventUnique(name, number);
    };

    step("bitmapDataMaster");
    bitmapDataMaster = std::make_shared<BitmapDataMasterClass>(*platform.library);

    step("textManager");
    textManager = std::make_shared<TextManagerClass>();
    // Both files are added before the tables are built, as the tables are constructed from this
    // text manager.
    textManager->addFile(std::string(TablesClass::SCENARIO_FILE));
    textManager->addFile(std::string(TablesClass::STAGE_FILE));

    step("buttonManager");
    // Takes the click manager and the sound manager as they are now, so both must already exist;
    // passed earlier they would be null.
    buttonManager = std::make_shared<ButtonManagerClass>(myClickManager, soundMaster);
    buttonManager->setStandardSeStr("SE_TAP");

    step("tables");
    _tables = std::make_shared<TablesClass>(*textManager, *pro);

    step("pro.createPlayData");
    pro->createPlayData();

    step("myDB._install");
    myDB->_install(so);

    step("toScene " + std::string(titleSceneClass ? "title" : "none"));
    sceneController->onetime_set_fps_ok_per(60);
    sceneController->onetime_set_fps_ok_sec(0.1);
    // Kept last so that the first scene finds the store, the tables and all the managers in place.
    sceneController->toScene(*titleSceneClass);
}

// --- seeded starts (settings seed_db and seed_store); checkSeeds has refused bad ones

void Main::seedDatabase() {
    const rt::Settings* s = settings();
    if (!s || s->get("seed_db").empty()) return;
    const std::string& path = s->get("seed_db");
    bool ok = false;
    const std::vector<std::uint8_t> bytes = fileBytes(path, ok);
    rt::FileSystem& files = *rt::Platform::current().files;
    // The engine's file names (OneSQL). Working file and backup both: the store opens the seed, and
    // a recovery finds it too. A journal a killed run left belongs to the old file: played back
    // onto the seed it would damage it.
    if (!ok || !files.remove(appPrefix + "DB.db-journal") ||
        !files.writeBytes(appPrefix + "DB.db", bytes) ||
        !files.writeBytes(appPrefix + "DB_BACKUP.db", bytes)) {
        Log::logError("Main", "seedDatabase() @ " + path + " を複製できません。");
        return;
    }
    // The result is ignored, so a failed removal here does not undo the seed or stop the start.
    files.remove(appPrefix + "DB.dbtmp");
    // Only the file name goes into the trace: a path such as data/seeds/day3.db is shown as
    // day3.db.
    step("seed_db " + std::filesystem::path(path).filename().string());
}

void Main::seedStore() {
    const rt::Settings* s = settings();
    if (!s || s->get("seed_store").empty()) return;
    auto seed = StoreSeed::read(s->get("seed_store"));
    // The reader returns either a seed or an error text. On an error the function leaves before
    // anything is applied, so the store keeps its content.
    if (auto* error = std::get_if<std::string>(&seed)) {
        Log::logError("Main", "seedStore() @ " + *error);
        return;
    }
    std::get<StoreSeed>(seed).applyTo(so->data);
    // Flushed at once, so the seeded values do not wait for a later write by some manager.
    so->flush();
    step("seed_store " + std::filesystem::path(s->get("seed_store")).filename().string());
}

// --- hooks

void Main::appStartCallback() {
    Log::logInfo("Main", "appStartCallback() @ アプリ起動。");
}

// Answers false for every pair of scenes; the scene controller gets this answer through the lambda
// given to it in startUp.
bool Main::interAdCheckCallback(const SceneClass* before, const SceneClass* next) {
    (void)before;
    (void)next;
    Log::logInfo("Main", "************** interAdCheckCallback ***************");
    return false;
}

void Main::interAdStartCallback(bool isVideoAd, const std::string& kind) {
    Log::logInfo("Main", std::string("interAdStartCallback() @ ") + (isVideoAd ? "動画" : "静止") +
                             "インステ開始。 区分: " + kind);
}

void Main::interAdEndCallback(bool isVideoAd, const std::string& kind) {
    Log::logInfo("Main", std::string("interAdEndCallback() @ ") + (isVideoAd ? "動画" : "静止") +
                             "インステ終了。 区分: " + kind);
}

void Main::activateCallback() {
    Log::logInfo("Main", "activateCallback() @ アプリ復帰。");
}
void Main::deactivateCallback() {
    Log::logInfo("Main", "deactivateCallback() @ アプリ中断。");
}
void Main::exitCallback() {
    Log::logInfo("Main", "exitCallback() @ アプリ終了。");
}
void Main::rebootCallback() {
    Log::logInfo("Main", "rebootCallback() @ ゲーム再起動。");
}

void Main::serverTimeUpdatedCallback(const ServerAccessEvent& event) {
    Log::logInfo("Main",
                 "serverTimeUpdatedCallback() @ サーバー時刻更新: " + event.data.toString());
}

// Can be called only after the soundMaster step of startUp, since the pointer is used without a
// test; the same goes for playBGM.
void Main::playSE(const std::string& name) {
    instance().soundMaster->playSE(name);
}

void Main::playBGM(const std::string& name) {
    instance().soundMaster->playBGM(name);
}

}  // namespace zemdo
