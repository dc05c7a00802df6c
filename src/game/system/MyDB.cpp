/*
 * Sends one HTTP ping at a time and records its success in the store. _install picks the first
 * ping or the daily one, send builds the URL and starts loader and timer, and every outcome lands
 * in completed or failed, which both finish through end. Only completed writes to the store, so a
 * failed ping leaves the keys as they were.
 */
#include "game/system/MyDB.h"

#include <cmath>

#include "game/system/AppLinks.h"
#include "game/system/BaseSharedObject.h"
#include "game/system/StoredNumber.h"
#include "game/tamblet/core/Log.h"
#include "game/tamblet/utility/Device.h"
#include "game/tamblet/utility/Random.h"
#include "game/tamblet/utility/Str.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Timer.h"
#include "runtime/net/HttpLoader.h"
#include "runtime/net/UrlCodec.h"

namespace zemdo {
namespace {
constexpr std::string_view kLogName = "MyDB";
}

MyDB::MyDB() = default;

MyDB::~MyDB() = default;

// _install compares these labels as plain text, so a changed format would make a stored
// active_label differ from today's.
std::string MyDB::dateLabel(const rt::LocalDate& date) {
    return std::to_string(date.year) + "-" + Str::zeroPadding(date.month, 2) + "-" +
           Str::zeroPadding(date.day, 2);
}

// An empty string or an id of 0 still counts as set and overrides the application object's value.
void MyDB::setServer(std::string domain, std::string appPrefix, int appID) {
    domain_ = std::move(domain);
    appPrefix_ = std::move(appPrefix);
    appID_ = appID;
}

std::string MyDB::today() const {
    return dateLabel(rt::localDate(rt::EventLoop::current()->wallMs()));
}

void MyDB::_install(const std::shared_ptr<BaseSharedObject>& store) {
    if (install_chu == 1 || !store) return;
    install_chu = 1;
    so = store;
    if (StoredNumber::toInt("install", so->data.get("install")) == 1) {
        std::string label = so->data.get("install_date_label").toString();
        // With no usable install date nothing is sent, and install_chu stays 1, so later calls
        // return at once.
        if (so->data.get("active_label").toString() != today() && !label.empty() &&
            label != "undefined")
            send("act", label);
        return;
    }
    send("ini", "");
}

void MyDB::send(const std::string& mode, const std::string& installDate) {
    const AppLinks* main = AppLinks::current();
    // Values from setServer win over the application object's; with neither, the host is empty,
    // the prefix "zemdo" and the id 184.
    std::string domain = domain_ ? *domain_ : (main ? *main->domain : "");
    std::string prefix = appPrefix_ ? *appPrefix_ : (main ? *main->appPrefix : "zemdo");
    int appID = appID_ ? *appID_ : (main ? *main->appID : 184);

    std::string url = "https://" + domain + "/install/" + prefix + "_install.php";
    url += "?ram=" + std::to_string(Random::range(1, 99999));
    url += "&os=" + std::string(Device::isIos() ? "1" : "2");
    url += "&mode=" + mode;
    url += "&app_id=" + std::to_string(appID);
    // A stored label is outside input to the URL: encoded, a well-formed label stays as it is.
    if (mode == "act") url += "&install_date=" + rt::UrlCodec::encode(installDate);

    myLoader = std::make_unique<rt::HttpLoader>();
    // Stays 0 until the loader reports a status, so a completion without one fails as "status 0".
    status_ = 0;
    myLoader->onStatus = [this](int code) { status_ = code; };
    myLoader->onComplete = [this](const std::string&) {
        if (status_ >= 200 && status_ <= 299)
            completed();
        else
            failed("status " + std::to_string(status_));
    };
    myLoader->onIoError = [this](const std::string& text) { failed("IOError: " + text); };
    myLoader->onSecurityError = [this](const std::string& text) {
        failed("SecurityError: " + text);
    };
    timer = std::make_unique<rt::Timer>(*rt::EventLoop::current(), TIMEOUT_MS);
    timer->onTimer = [this] { failed("Timeout."); };
    timer->start();
    myLoader->load(rt::HttpRequest{.url = url});
}

void MyDB::completed() {
    install_chu = 0;
    std::string label = today();
    // Only the first success sets the install date; a daily ping moves active_label alone.
    if (StoredNumber::toInt("install", so->data.get("install")) == 0) {
        so->data.set("install", rt::Value(1));
        so->data.set("install_date_label", rt::Value(label));
    }
    so->data.set("active_label", rt::Value(label));
    so->flush();
    end();
}

void MyDB::failed(const std::string& why) {
    Log::logWarning(kLogName, "_install() @ " + why);
    install_chu = 0;
    end();
}

void MyDB::end() {
    // A timer left running would later report a time-out for a ping already settled.
    if (timer) timer->stop();
    // The loader copies its handlers before calling them; closing it here is safe.
    if (myLoader) myLoader->close();
}

}  // namespace zemdo
