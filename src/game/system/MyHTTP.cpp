#include "game/system/MyHTTP.h"

#include <cmath>

#include "game/tamblet/core/Log.h"
#include "game/tamblet/utility/Random.h"
#include "game/tamblet/utility/Str.h"

namespace zemdo {

namespace {
std::string wallMsText() {
    auto ms = static_cast<long long>(std::floor(rt::EventLoop::current()->wallMs()));
    return std::to_string(ms);
}
}  // namespace

MyHTTP::MyHTTP(std::string domain_)
    : domain(std::move(domain_)),
      url_header("http://" + domain + "/"),
      timeout_timer(*rt::EventLoop::current(), TIMEOUT_MS) {
    timeout_timer.onTimer = [this] { end(AS_STAT_TIMEOUT, nullptr, "no reply within 5 s"); };
}

MyHTTP::~MyHTTP() = default;

void MyHTTP::setRootDir(const std::string& dir) {
    root_dir = dir;
    url_header = "http://" + domain + "/" + (dir.empty() ? "" : dir + "/");
}

bool MyHTTP::_request_get(const std::string& url_usiro, const rt::Variables& req_para,
                          Callback call_func) {
    if (setuzokuchu == 1) return false;
    url = url_header + url_usiro;
    rt::HttpRequest request;
    request.url = url;
    request.method = rt::HttpMethod::Get;
    request.fields = req_para;
    request.fields.emplace_back("xram", std::to_string(Random::range(1, 10000)));
    request.fields.emplace_back("xtime", wallMsText());
    start(request, std::move(call_func));
    return true;
}

bool MyHTTP::_request(const std::string& url_usiro, const rt::Variables& req_para,
                      Callback call_func) {
    if (setuzokuchu == 1) return false;
    url = url_header + url_usiro;
    rt::HttpRequest request;
    // The cache query follows what the path already carries: a path given with its own "?"
    // (as the transfer's are) gets no second one.
    const char* join = url.find('?') == std::string::npos       ? "?"
                       : url.back() == '?' || url.back() == '&' ? ""
                                                                : "&";
    request.url =
        url + join + "xram=" + std::to_string(Random::range(1, 10000)) + "&xtime=" + wallMsText();
    request.method = rt::HttpMethod::Post;
    request.fields = req_para;
    start(request, std::move(call_func));
    return true;
}

void MyHTTP::start(const rt::HttpRequest& request, Callback call_func) {
    setuzokuchu = 1;
    call_func_ = std::move(call_func);
    httpStatus_ = -1;
    loader = std::make_unique<rt::HttpLoader>();
    loader->onStatus = [this](int code) { httpStatus_ = code; };
    loader->onComplete = [this](const std::string& body) {
        bool ok = httpStatus_ == -1 || (httpStatus_ >= 200 && httpStatus_ <= 299);
        if (ok)
            end(AS_STAT_COMPLETE, &body);
        else
            end(AS_STAT_ERROR, nullptr, "HTTP status " + std::to_string(httpStatus_));
    };
    loader->onIoError = [this](const std::string& why) { end(AS_STAT_ERROR, nullptr, why); };
    loader->onSecurityError = [this](const std::string& why) {
        end(AS_STAT_ERROR, nullptr, "TLS: " + why);
    };
    loader->load(request);
    timeout_timer.reset();
    timeout_timer.start();
}

void MyHTTP::end(int asStat, const std::string* body, std::string why) {
    if (setuzokuchu == 0) return;
    setuzokuchu = 0;
    lastError_ = std::move(why);
    timeout_timer.stop();
    // The loader copies its handlers before calling them, so it may go here.
    if (loader) loader->close();
    loader.reset();

    rt::Map result;
    result.set("as_stat", rt::Value(asStat));
    result.set("http_stat", asStat == AS_STAT_COMPLETE  ? "complete"
                            : asStat == AS_STAT_TIMEOUT ? "timeout"
                                                        : "error");
    if (body) {
        std::string text = Str::trim(*body);
        if (!text.empty()) {
            auto fields = rt::UrlCodec::decodeVariables(text);
            if (!fields) {
                Log::logWarning("MyHTTP", "complete() @ 返信を解読できません: " + fields.error());
            } else {
                for (const auto& [k, v] : fields.value())
                    if (k != "as_stat" && k != "http_stat") result.set(k, rt::Value(v));
            }
        }
    }
    auto callback = std::move(call_func_);
    call_func_ = nullptr;
    if (callback) callback(result);
}

}  // namespace zemdo
