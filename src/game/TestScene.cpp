/*
 * Keeps an HTTP client on the app's domain and chains two replies: a good first one sends the
 * statistics request, whose answer goes to resultFunc2().
 */
#include "game/TestScene.h"

#include "game/Main.h"
#include "game/ads/AdManager.h"
#include "game/common/Pro.h"
#include "game/lib/Tutility.h"
#include "game/system/SoundMaster.h"

namespace zemdo {

TestScene::TestScene() {
    // Reads the domain from Main, which must be set up first.
    myHTTP = std::make_unique<MyHTTP>(Main::instance().domain);
    myHTTP->setRootDir("app_api/zemdo");
}

TestScene::~TestScene() = default;

const SceneClass& TestScene::cls() {
    static const SceneClass c = SceneClass::of<TestScene>("TestScene");
    return c;
}

void TestScene::_start() {
    addLoop();
}

void TestScene::_remove() {
    removeLoop();
    SoundMaster& sound = *Main::instance().soundMaster;
    sound.stopSEAll();
    sound.stopBGM();
    Tutility::_stopAllClips(*this);
}

// Unlike _remove(), this leaves effects and clips running.
void TestScene::_taiki() {
    removeLoop();
    Main& app = Main::instance();
    app.adManager->hideAllAds();
    app.soundMaster->stopBGM();
}

void TestScene::resultFunc(const rt::Map& result) {
    if (result.get("http_stat").toString() != "complete" || result.get("as_stat").toInt() != 1)
        return;
    // The callback captures this, so the scene must still exist when it runs.
    myHTTP->_request_get(
        "get_zemdo_event.php", {}, [this](const rt::Map& r) { resultFunc2(r); },
        Pro::STATISTICS_REPLY);
}

}  // namespace zemdo
