/*
 * Drives one native web view through loading, checking and showing an ad page, and reports the
 * outcome to the overlay. The view's events land in onError, onChanging and onComplete, which
 * record the state in ngFlg (99 undecided, 0 good, 1 failed) and compFlg. A page is moved to its
 * ad rectangle only when it has completed and startFlg is 1; whichever comes second, onComplete or
 * _onActive, does the placing. Failures move the view to parkY_.
 */
#include "game/lib/OwnAdLoader.h"

#include <cmath>

#include "game/common/MyUtil.h"
#include "game/system/MainShori.h"
#include "game/system/StoredNumber.h"
#include "runtime/device/Settings.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

OwnAdLoader::OwnAdLoader(IFOwnAdOverlay* owner, std::string_view kind, int parkY)
    : overlay(owner), kind_(kind), parkY_(parkY) {}

OwnAdLoader::~OwnAdLoader() = default;

bool OwnAdLoader::passesTitleTest(const std::string& title) {
    if (title.empty()) return false;
    for (std::string_view mark : {"404", "Not", "ページが"})
        if (title.find(mark) != std::string::npos) return false;
    return true;
}

std::string OwnAdLoader::pageUrl(const std::string& host, const std::string& path,
                                 const std::vector<std::pair<std::string, std::string>>& query) {
    std::string url = "https://" + host + path;
    bool first = true;
    for (const auto& [k, v] : query) {
        url += (first ? "?" : "&") + k + "=" + v;
        first = false;
    }
    return url;
}

int OwnAdLoader::runtimeVersion() {
    const std::string v = MainShori::getRuntimeVerFromManifest();
    try {
        // "4.7.1" gives 4: stod reads the leading 4.7 and floor drops the fraction. Text that does
        // not start with a number makes stod throw, which ends in 0.
        return StoredNumber::toInt("runtimeVersion", rt::Value(std::floor(std::stod(v))));
    } catch (...) {
        return 0;
    }
}

void OwnAdLoader::_createWebView() {
    if (view) return;
    view = std::make_unique<NativeWebViewPackage>();
    view->setType(kind_);
    errorId = view->addEventListener(NativeWebViewPackage::ERROR,
                                     [this](NativeWebViewPackage::Event&) { onError(); });
    changingId = view->addEventListener(NativeWebViewPackage::LOCATION_CHANGING,
                                        [this](NativeWebViewPackage::Event& e) { onChanging(e); });
    completeId = view->addEventListener(NativeWebViewPackage::COMPLETE,
                                        [this](NativeWebViewPackage::Event&) { onComplete(); });
    ngFlg = 99;
    compFlg = 0;
}

void OwnAdLoader::_deleteWebView() {
    if (!view) return;
    // Back to the undecided state: 99 keeps _onActive from retrying, since it retries only on 1.
    ngFlg = 99;
    compFlg = 0;
    view->stop();
    // The listeners capture this loader, so they are taken off by their stored ids before the view
    // goes.
    view->removeEventListener(NativeWebViewPackage::ERROR, errorId);
    view->removeEventListener(NativeWebViewPackage::LOCATION_CHANGING, changingId);
    view->removeEventListener(NativeWebViewPackage::COMPLETE, completeId);
    view->dispose();
    view.reset();
}

void OwnAdLoader::_onActive() {
    // A failed load gets a second try here with a new key. Clearing compFlg leaves the placing to
    // the onComplete of the new load.
    if (ngFlg == 1 && setFlg == 1) {
        ngFlg = 0;
        compFlg = 0;
        newCacheKey();
        if (view) view->loadURL(adUrl_ram);
    }
    if (startFlg == 1 && compFlg == 1) place();
}

void OwnAdLoader::newCacheKey() {
    adUrl_ram = adUrl + "&xram=" + std::to_string(MyUtil::xGetRandom(1, 1000));
}

void OwnAdLoader::place() {
    if (view) view->setViewPort(adX, adY, adW, adH);
}

void OwnAdLoader::park(double y) {
    if (view) view->setViewPort(adX, y, adW, adH);
}

void OwnAdLoader::loadPage() {
    if (view && view->loadURL(adUrl_ram)) return;
    overlay->_error();
    park(parkY_);
    ngFlg = 1;
}

void OwnAdLoader::onComplete() {
    if (!view) return;
    if (!passesTitleTest(view->title())) {
        ngFlg = 1;
        park(parkY_);
        overlay->_error();
        return;
    }
    ngFlg = 0;
    compFlg = 1;
    if (startFlg == 1) {
        // With startFlg still 0 the page just stays loaded, and a later _onActive places it.
        place();
        overlay->_complete();
    }
}

void OwnAdLoader::onError() {
    ngFlg = 1;
    park(parkY_);
    overlay->_error();
}

void OwnAdLoader::onChanging(NativeWebViewPackage::Event& e) {
    if (!view || !e.changing) return;
    const std::string& next = e.url;
    std::string idHost;
    if (rt::Platform::available() && rt::Platform::current().settings)
        idHost = rt::Platform::current().settings->get("id_service_host");
    // Addresses containing the configured id host stay inside the view.
    if (!idHost.empty() && next.find(idHost) != std::string::npos) return;
    const std::string location = view->location();
    const std::string cut = location.substr(0, location.find("&xram="));
    // Only a move away from the finished ad page goes to the browser. While compFlg is 0,
    // redirects of the load itself pass, and so does a return to the ad's own address with or
    // without the key.
    if (cut == adUrl && next != location && next != cut && compFlg == 1 && location == adUrl_ram) {
        e.changing->preventDefault();
        // The browser takes http and https links only; others are refused there.
        MyUtil::webOpen(next);
    }
}

}  // namespace zemdo
