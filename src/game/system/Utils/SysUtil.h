#pragma once
// The system-link facade: names analytics events and queues them, opens the share sheet and
// the system browser (store review, LINE friend, privacy policy, the maker's account page, the
// contact form), builds the store-redirect link, keeps the local user id, and passes questions
// on to the push and local-notification services. No state of its own.

#include <memory>
#include <string>

namespace rt {
class Bitmap;
}

namespace zemdo {

class SysUtil {
public:
    SysUtil() = delete;

    // --- analytics; a number other than -1 is appended as "-" and zero-padded digits
    static std::string eventName(const std::string& eventName, int eventNumber = -1,
                                 int eventNumberDigit = 3);
    static void sendEvent(const std::string& eventName, int eventNumber = -1,
                          int eventNumberDigit = 3);
    static void sendEventUnique(const std::string& eventName, int eventNumber = -1,
                                int eventNumberDigit = 3);
    static void sendStageStartEvent(int stageNo);
    static void sendStageClearEvent(int stageNo);
    static void sendStageHintEvent(int stageNo, int hintNo);
    static void sendAfterEvent(int stageNo);
    // Needs a server-access component, which this app has not: throws std::logic_error.
    static void sendDebugData(const std::string& className, const std::string& eventName,
                              const std::string& data);

    // --- sharing and links
    static void openShare(const std::string& message, std::shared_ptr<rt::Bitmap> image = nullptr,
                          const std::string& url = "");
    static void openReview();
    static void openLineFriend();
    static void openPrivacyPolicy();
    static void openOfficialTwitter();
    // Needs a server-access component, which this app has not: throws std::logic_error.
    static void openContact();
    static std::string storeRedirectUrl(const std::string& appPrefix = "");
    // Opens the link in the system browser (http and https only); a refusal is ignored.
    static void openUrl(const std::string& url);
    // The addresses the link operations open; empty while the host setting is missing.
    static std::string reviewUrl();
    static std::string lineFriendUrl();
    static std::string privacyPolicyUrl();

    // --- user id: 16 letters of a-z and A-Z, made once and kept in the store
    static std::string getUserId();
    static std::string zeroPadding(int number, int digit = 3);

    // --- notification questions and requests (both services stay switched off)
    static bool isSupportedPushNotification();
    static bool hasPushNotificationAuth();
    static bool canOpenPushNotificationDeviceSettings();
    static void openPushNotificationDeviceSettings();
    static bool isSupportedLocalNotification();
    static bool hasLocalNotificationAuth();
    static bool canOpenLocalNotificationDeviceSettings();
    static void openLocalNotificationDeviceSettings();
    static void initLocalNotification(bool enableNotificationsWhenActive = false);
    static void reserveLocalNotification(const std::string& title, const std::string& message,
                                         int delaySec,
                                         const std::string& channelId = "app_channel");
    static void cancelReservedLocalNotifications();
};

}  // namespace zemdo
