/*
 * Builds the review and friend page addresses from the application's host and ID and opens them in
 * the browser, while sharing only leaves a trace. An address is empty without an application or a
 * host. In that case open still writes its trace line but leaves the browser alone.
 */
#include "game/standin/StandinSysUtil.h"

#include "game/Main.h"
#include "game/common/MyUtil.h"
#include "runtime/core/Log.h"

namespace zemdo {

namespace {

std::string apiPage(const std::string& pathAndQuery) {
    Main* app = Main::getInstance();
    if (!app || app->domain.empty()) return {};
    return "https://" + app->domain + pathAndQuery;
}

void open(const char* what, const std::string& url) {
    rt::trace(std::string("sysutil ") + what + (url.empty() ? " (no API host)" : " " + url));
    if (!url.empty()) MyUtil::webOpen(url);
}

}  // namespace

void StandinSysUtil::openShare(const std::string& message, std::shared_ptr<rt::Bitmap> image,
                               const std::string& url) {
    std::string shown;
    // Line breaks are replaced so that the message stays on one trace line: "a", a break and "b"
    // show as "a / b".
    for (char c : message) shown += c == '\n' ? std::string(" / ") : std::string(1, c);
    rt::trace("sysutil openShare \"" + shown + "\"" + (image ? " with picture" : "") +
              (url.empty() ? "" : " " + url));
}

std::string StandinSysUtil::reviewUrl() {
    Main* app = Main::getInstance();
    return app ? apiPage("/api_v1/review.php?app_id=" + std::to_string(app->appID)) : "";
}

std::string StandinSysUtil::lineFriendUrl() {
    Main* app = Main::getInstance();
    return app ? apiPage("/bv-friend?" + std::to_string(app->appID) + "-banner") : "";
}

void StandinSysUtil::openReview() {
    open("openReview", reviewUrl());
}

void StandinSysUtil::openLineFriend() {
    open("openLineFriend", lineFriendUrl());
}

}  // namespace zemdo
