#pragma once
// Install attribution: asks the API server at every start whether attribution is on for the
// app, connects the attribution plug-in once per run when the switch is on and the opt-in's
// advertising-id step has finished, and on iOS raises a conversion value at each start within
// 24 hours of the first run. The SDK key comes from the settings (attribution_sdk_key) and is
// never logged. Every completed load is a switch answer whatever its status (an empty body or
// "0" keeps it off, any other text turns it on) and ends the asking; a load that fails or times
// out is asked again every 10 s.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "game/tamblet/core/SystemBaseClass.h"

namespace zemdo {

class ApiHelper;
class TenjinExtension;

class MyTenjin : public SystemBaseClass {
public:
    static constexpr std::string_view VERSION = "1.4.2.0";
    // The switch reply: "0" when off, a short text when on.
    static constexpr std::size_t SWITCH_REPLY_BYTES = 256;
    static constexpr std::int64_t WINDOW_MS = 86'400'000;
    static constexpr std::string_view KEY_FIRST_TIME = "tenjinFirstTime";
    static constexpr std::string_view KEY_CONVERSION_VALUE = "conversionValue";

    explicit MyTenjin(bool enableDebugLog = false);
    ~MyTenjin() override;

    void registerAppForAdNetworkAttribution();
    void setIDFA(const std::string& idfa);
    void connect();
    void sendEvent(const std::string& eventName);
    void sendEventWithValue(const std::string& eventName, int value);
    void sendTestEvent();
    void dispose();

    // The switch reply as the requester hands it over.
    void onSwitchReply(const std::string& body);

    bool enabled() const { return isEnabled; }
    bool finishedIDFA() const { return isFinishedIDFA; }
    bool connected() const { return isConnected; }
    bool switchPending() const { return static_cast<bool>(api); }
    TenjinExtension* plugin() const { return extension.get(); }

private:
    std::unique_ptr<TenjinExtension> extension;
    bool isEnabled = false;
    bool isFinishedIDFA = false;
    bool isConnected = false;
    std::unique_ptr<ApiHelper> api;
    std::unique_ptr<ApiHelper> retired;  // the requester after its answer
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zemdo
