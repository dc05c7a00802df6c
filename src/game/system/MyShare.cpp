/*
 * Passes text, a picture and a link to the platform's share sheet and ties its showing to
 * deactivating and activating the MainShori instance. The constructor finds the sheet, then wires
 * its events, a limit timer and the app's lifecycle signals; without a supported sheet nothing is
 * wired and share requests are only logged. shareStrImage() raises sharing_ and suspends; a Closed
 * event, a refused request or the timer leads to resume(), which undoes both. sharing_ tells these
 * paths whether a suspension is left to end.
 */
#include "game/system/MyShare.h"

#include "game/system/AppLinks.h"
#include "game/system/MainShori.h"
#include "game/system/Utils/SysUtil.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifecycle.h"
#include "runtime/display/Bitmap.h"
#include "runtime/native/NativeServices.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

namespace {

const char* typeName(rt::ShareEventType t) {
    switch (t) {
        case rt::ShareEventType::Completed:
            return "completed";
        case rt::ShareEventType::Cancelled:
            return "cancelled";
        case rt::ShareEventType::Failed:
            return "failed";
        case rt::ShareEventType::Closed:
            return "closed";
    }
    // Reached only by a value outside the listed enumerators; the log line then shows an empty
    // type.
    return "";
}

}  // namespace

MyShare::MyShare(const std::string&, const std::string&, bool enableDebugLog)
    : SystemBaseClass("MyShare", enableDebugLog) {
    logInfo("MyShare() @ version: " + std::string(VERSION));
    if (rt::Platform::available() && rt::Platform::current().native &&
        rt::Platform::current().native->share)
        sheet = rt::Platform::current().native->share.get();
    isSupportedPlatform = sheet && sheet->isSupported();
    // Past this return sheet is known to be set, which also means the platform is available, so
    // the lifecycle lookup further down needs no check of its own.
    if (!isSupportedPlatform) {
        logInfo("この端末はサポートされていません。");
        return;
    }
    std::weak_ptr<int> alive = alive_;
    sheet->events.connect(alive_, [this](const rt::ShareEvent& e) { onEvent(e); });
    if (auto* loop = rt::EventLoop::current()) {
        limitTimer = std::make_unique<rt::Timer>(*loop, SHARE_LIMIT_MS);
        limitTimer->onTimer = [this, alive] {
            // Holds alive_ weakly: the destructor drops the only owner, so a late timer call
            // returns before it touches this object.
            if (!alive.lock() || !sharing_) return;
            logWarning("shareStrImage() @ 共有シートが閉じないため、ゲームを再開します。");
            resume();
        };
    }
    // Time away (the player sharing in another app) does not count toward the limit.
    if (auto* lc = rt::Platform::current().lifecycle) {
        lc->deactivated.connect(alive_, [this] {
            if (limitTimer) limitTimer->stop();
        });
        lc->activated.connect(alive_, [this] {
            // Coming to the front without a share under way must not start the limit. During a
            // share it is reset first, so it is counted anew.
            if (sharing_ && limitTimer) {
                limitTimer->reset();
                limitTimer->start();
            }
        });
    }
}

MyShare::~MyShare() {
    alive_.reset();
}

void MyShare::shareStrImage(const std::string& msg, std::shared_ptr<rt::Bitmap> img,
                            const std::string& url) {
    logDebug("shareStrImage() @ msg: " + msg);
    logDebug("shareStrImage() @ img: " + (img ? img->picture() : std::string("none")));
    logDebug("shareStrImage() @ url: " + url);
    if (!isSupportedPlatform || !sheet) {
        logInfo("この端末はサポートされていません。");
        return;
    }
    if (sharing_) {
        logWarning("shareStrImage() @ 共有シートが表示中のため共有しません。");
        return;
    }
    // Set before the request, because onEvent() ignores a Closed event while sharing_ is false.
    sharing_ = true;
    if (MainShori::instance()) MainShori::instance()->deactivate(true);
    if (!sheet->share({msg, img ? img->picture() : std::string(), url})) {
        logError("toShare でERROR発生");
        logError("共有シートを表示できませんでした。");
        // No closed event follows a refused request: the game comes back at once.
        resume();
        return;
    }
    if (limitTimer) {
        limitTimer->reset();
        limitTimer->start();
    }
}

// Leaves sharing_ and the limit timer alone: the game keeps running behind the sheet.
void MyShare::shareImage(std::shared_ptr<rt::Bitmap> img) {
    if (!isSupportedPlatform || !sheet) {
        logInfo("この端末はサポートされていません。");
        return;
    }
    if (!sheet->share({"", img ? img->picture() : std::string(), ""}))
        logError("toShare でERROR発生");
}

void MyShare::_send_for_image(const std::string& msg, std::shared_ptr<rt::Bitmap> img) {
    const AppLinks* app = AppLinks::current();
    // The link travels inside the text, not in the url argument. With name "A" and message "B" the
    // text is A, B and the store link on three lines.
    const std::string appName = app ? *app->appName : "";
    shareStrImage(appName + "\n" + msg + "\nアプリ→" + SysUtil::storeRedirectUrl(), std::move(img));
}

void MyShare::_send_for_movie(const std::string&, const std::string&) {
    logWarning("_send_for_movie() @ 現在この機能は使われていません");
}

void MyShare::onEvent(const rt::ShareEvent& e) {
    logDebug(std::string("shareHandler() @ type: ") + typeName(e.type) +
             ", activity: " + e.activityType + ", error: " + e.error);
    // Completed, Cancelled and Failed are only logged; the suspension lasts until the sheet itself
    // is gone.
    if (e.type == rt::ShareEventType::Closed && sharing_) resume();
}

void MyShare::resume() {
    // Cleared first, so a Closed event or timer call that comes later finds nothing to resume.
    sharing_ = false;
    if (limitTimer) limitTimer->stop();
    if (MainShori::instance()) MainShori::instance()->activate(true);
}

}  // namespace zemdo
