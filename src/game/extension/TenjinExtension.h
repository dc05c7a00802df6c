#pragma once
// Wrapper of the attribution plug-in: one call of the named plug-in function per operation.
// Without a context (an unsupported system, or no implementation of the plug-in here) every
// call is ignored.

#include <memory>
#include <string>
#include <string_view>

namespace rt {
class NativeExtension;
}

namespace zemdo {

class TenjinExtension {
public:
    static constexpr std::string_view EXTENSION_ID = "jp.brevanta.Tenjin";
    static constexpr std::string_view CLASS_NAME = "TenjinExtension";

    TenjinExtension();
    ~TenjinExtension();
    TenjinExtension(const TenjinExtension&) = delete;
    TenjinExtension& operator=(const TenjinExtension&) = delete;

    // The device's maker text names iOS or Android.
    static bool isSupported();
    // The plug-in descriptor's version, or "ERROR" (logged).
    static std::string extensionVersion();

    void initialize(const std::string& apiKey);
    void setAppStoreType(std::string_view storeType);
    void connect();
    void transaction(const std::string& productId, const std::string& currencyCode, int quantity,
                     double unitPrice);
    void eventWithName(const std::string& name);
    void eventWithNameAndValue(const std::string& name, int value);
    void registerAppForAdNetworkAttribution();
    void updateConversionValue(int value);
    void dispose();

    bool hasContext() const { return static_cast<bool>(context); }

private:
    std::shared_ptr<rt::NativeExtension> context;
};

}  // namespace zemdo
