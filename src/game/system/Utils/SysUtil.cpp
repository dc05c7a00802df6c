/*
 * Static helpers that pass game requests on to the services held by the main object, or build web
 * addresses and hand them to the browser. The services are looked up afresh on each call; a
 * request to an absent one is dropped and a question about it answers false. Link openers go
 * through openTraced and then openUrl, where an empty address ends the chain. The user id is the
 * one value kept, in the store rather than here.
 */
#include "game/system/Utils/SysUtil.h"

#include <stdexcept>

#include "game/common/MyUtil.h"
#include "game/system/AppLinks.h"
#include "game/system/MainShori.h"
#include "game/system/MyAnalytics.h"
#include "game/system/MyNotifications.h"
#include "game/system/MyPushNotifications.h"
#include "game/system/MyShare.h"
#include "game/system/MySqlLite.h"
#include "game/tamblet/utility/Random.h"
#include "game/tamblet/utility/Str.h"
#include "runtime/core/Log.h"
#include "runtime/device/Settings.h"
#include "runtime/display/Bitmap.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

namespace {

MainShori* shori() {
    return MainShori::instance();
}

std::string apiPage(const std::string& pathAndQuery) {
    const AppLinks* app = AppLinks::current();
    if (!app || app->domain->empty()) return {};
    return "https://" + *app->domain + pathAndQuery;
}

// Each link is traced with its address, or that the host setting is missing.
void openTraced(const char* what, const std::string& url) {
    // Traced before opening, so a link that is not opened for lack of an address still leaves a
    // line.
    rt::trace(std::string("sysutil ") + what + (url.empty() ? " (no API host)" : " " + url));
    SysUtil::openUrl(url);
}

std::string setting(std::string_view key) {
    // A missing platform or settings object reads as empty, just like an empty setting; callers
    // need only one check.
    if (rt::Platform::available() && rt::Platform::current().settings)
        return rt::Platform::current().settings->get(key);
    return {};
}

}  // namespace

// --- analytics

std::string SysUtil::eventName(const std::string& name, int number, int digit) {
    // Only -1 means "no number"; other negative values are still appended. Name "clear" with 7 and
    // 3 digits gives "clear-007".
    if (number == -1) return name;
    return name + "-" + zeroPadding(number, digit);
}

void SysUtil::sendEvent(const std::string& name, int number, int digit) {
    if (shori() && shori()->analytics)
        shori()->analytics->sendEvent(eventName(name, number, digit));
}

void SysUtil::sendEventUnique(const std::string& name, int number, int digit) {
    if (shori() && shori()->analytics)
        shori()->analytics->sendEventUnique(eventName(name, number, digit));
}

void SysUtil::sendStageStartEvent(int stageNo) {
    // The flag tells the two stage events apart: false for a start, true for a clear.
    if (shori() && shori()->analytics) shori()->analytics->sendStageEvent(stageNo, false);
}

void SysUtil::sendStageClearEvent(int stageNo) {
    if (shori() && shori()->analytics) shori()->analytics->sendStageEvent(stageNo, true);
}

void SysUtil::sendStageHintEvent(int stageNo, int hintNo) {
    // Both numbers are built into the name, so the number argument stays at its default of -1.
    // Stage 5, hint 2 gives "hint-005-002".
    sendEventUnique("hint-" + zeroPadding(stageNo, 3) + "-" + zeroPadding(hintNo, 3));
}

void SysUtil::sendAfterEvent(int stageNo) {
    sendEvent("AfterPart-" + zeroPadding(stageNo, 3));
}

void SysUtil::sendDebugData(const std::string&, const std::string&, const std::string&) {
    throw std::logic_error("デバッグデータ送信を使うには ServerAccessManager が必要。");
}

// --- sharing and links

void SysUtil::openShare(const std::string& message, std::shared_ptr<rt::Bitmap> image,
                        const std::string& url) {
    // Line breaks become " / " only in this copy, to keep the trace on one line; the share service
    // gets the message unchanged.
    std::string shown;
    for (char c : message) shown += c == '\n' ? std::string(" / ") : std::string(1, c);
    rt::trace("sysutil openShare \"" + shown + "\"" + (image ? " with picture" : "") +
              (url.empty() ? "" : " " + url));
    if (shori() && shori()->share) shori()->share->shareStrImage(message, image, url);
}

std::string SysUtil::reviewUrl() {
    const AppLinks* app = AppLinks::current();
    // The null check is needed here although apiPage has its own, because appID is read before
    // apiPage runs.
    return app ? apiPage("/api_v1/review.php?app_id=" + std::to_string(*app->appID)) : "";
}

std::string SysUtil::lineFriendUrl() {
    const AppLinks* app = AppLinks::current();
    return app ? apiPage("/bv-friend?" + std::to_string(*app->appID) + "-banner") : "";
}

std::string SysUtil::privacyPolicyUrl() {
    // The host comes from the settings, not from the app's domain, so this address can be built
    // without an AppLinks object.
    const std::string site = setting("site_host");
    return site.empty() ? "" : "https://" + site + "/app_p/privacy.html";
}

void SysUtil::openReview() {
    openTraced("openReview", reviewUrl());
}

void SysUtil::openLineFriend() {
    openTraced("openLineFriend", lineFriendUrl());
}

void SysUtil::openPrivacyPolicy() {
    openTraced("openPrivacyPolicy", privacyPolicyUrl());
}

void SysUtil::openOfficialTwitter() {
    openTraced("openOfficialTwitter", setting("social_url"));
}

void SysUtil::openContact() {
    throw std::logic_error("問い合わせを使うには ServerAccessManager が必要。");
}

std::string SysUtil::storeRedirectUrl(const std::string& appPrefix) {
    const AppLinks* app = AppLinks::current();
    // A given prefix wins over the app's own. With no app the prefix may be empty, but apiPage
    // then returns an empty address anyway.
    const std::string prefix = !appPrefix.empty() ? appPrefix : (app ? *app->appPrefix : "");
    return apiPage("/bv-" + prefix);
}

void SysUtil::openUrl(const std::string& url) {
    if (url.empty()) return;
    MyUtil::webOpen(url);
}

// --- user id

std::string SysUtil::getUserId() {
    const AppLinks* app = AppLinks::current();
    // With no store an id could not be kept, so none is made and the caller gets an empty text.
    if (!app || !app->store()) return {};
    const rt::Value stored = app->store()->data.get("bv_user_id");
    // Only undefined and null count as "no id yet"; any other stored value, even an empty text, is
    // returned as it is.
    if (!stored.isUndefined() && !stored.isNull()) return stored.toString();
    std::string id;
    const auto& letters = MySqlLite::USER_ID_LETTERS;
    // The bounds passed are the first and last index of the letter table, so a pick cannot run
    // past its end.
    for (std::size_t i = 0; i < MySqlLite::USER_ID_LENGTH; ++i)
        id += letters[static_cast<std::size_t>(
            Random::range(0, static_cast<std::int32_t>(letters.size()) - 1))];
    app->store()->data.set("bv_user_id", rt::Value(id));
    // Flushed at once: if the new id were lost before being written, the next run would make a
    // different one.
    app->store()->flush();
    return id;
}

std::string SysUtil::zeroPadding(int number, int digit) {
    // A negative width is raised to 0 first, since the cast to unsigned would turn -1 into
    // 4294967295 digits.
    return Str::zeroPadding(number, static_cast<unsigned>(digit < 0 ? 0 : digit));
}

// --- notifications

namespace {
// Null when either the main object or its service is absent, so callers test one pointer. It is
// borrowed: fetch it per call instead of keeping it.
MyPushNotifications* push() {
    return shori() ? shori()->pushNotification.get() : nullptr;
}
MyNotifications* local() {
    return shori() ? shori()->notification.get() : nullptr;
}
}  // namespace

bool SysUtil::isSupportedPushNotification() {
    // False also covers an absent service, which callers cannot tell from an unsupported one.
    return push() && push()->isSupported();
}
bool SysUtil::hasPushNotificationAuth() {
    return push() && push()->hasAuthorisation();
}
bool SysUtil::canOpenPushNotificationDeviceSettings() {
    return push() && push()->canOpenDeviceSettings();
}
void SysUtil::openPushNotificationDeviceSettings() {
    if (push()) push()->openDeviceSettings();
}
bool SysUtil::isSupportedLocalNotification() {
    return local() && local()->isSupported();
}
bool SysUtil::hasLocalNotificationAuth() {
    return local() && local()->hasAuthorisation();
}
bool SysUtil::canOpenLocalNotificationDeviceSettings() {
    return local() && local()->canOpenDeviceSettings();
}
void SysUtil::openLocalNotificationDeviceSettings() {
    if (local()) local()->openDeviceSettings();
}
void SysUtil::initLocalNotification(bool enableNotificationsWhenActive) {
    if (local()) local()->initialize(enableNotificationsWhenActive);
}
void SysUtil::reserveLocalNotification(const std::string& title, const std::string& message,
                                       int delaySec, const std::string& channelId) {
    // A reservation made while the service is absent is lost, not queued for later.
    if (local()) local()->reserveNotification(title, message, delaySec, channelId);
}
void SysUtil::cancelReservedLocalNotifications() {
    if (local()) local()->cancelReservedNotifications();
}

}  // namespace zemdo
