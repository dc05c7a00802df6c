#pragma once
// Registration of the device's push token with the maker's push server (iOS): subscribes once
// for remote notifications and sends each token the system reports, with the push environment
// of the application descriptor (none named: nothing is subscribed). The request has no time-out
// and no retry; only a 2xx reply calls the success callback.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/Container.h"

namespace rt {
class HttpLoader;
class RemoteNotifier;
class TextField;
}  // namespace rt

namespace zemdo {

class QvPushIOS : public rt::Container {
public:
    QvPushIOS(std::string appId, std::string clientId, std::string domain);
    ~QvPushIOS() override;

    void _regist();

    // Called once a token registration got a 2xx reply.
    std::function<void()> onRegistered;
    // Diagnostic lines go here when one is attached.
    std::shared_ptr<rt::TextField> log;

    const std::optional<std::string>& apn_div() const { return apnDiv; }
    double regDate = 0;

private:
    void appendLog(const std::string& line);
    void sendToken(const std::string& token);

    std::string app_id;
    std::string client_id;
    std::string domain;
    std::optional<std::string> apnDiv;
    rt::RemoteNotifier* notifier = nullptr;
    std::vector<std::unique_ptr<rt::HttpLoader>> loaders;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zemdo
