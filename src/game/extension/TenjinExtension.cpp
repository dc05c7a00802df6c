/*
 * Forwards attribution calls to a native plug-in held in one context. The constructor asks the
 * platform's extension registry for that context, and each operation tests it and passes its
 * arguments on under a fixed function name. With no context the operations return silently, so
 * callers need no platform test of their own. Disposal drops the context, after which the object
 * stays in that silent state.
 */
#include "game/extension/TenjinExtension.h"

#include "game/tamblet/core/Log.h"
#include "runtime/device/Device.h"
#include "runtime/native/NativeServices.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

namespace {

// Null when the platform is not set up, has no native services or has no extension registry;
// callers must test the result.
rt::NativeExtensionRegistry* registry() {
    if (!rt::Platform::available()) return nullptr;
    auto* native = rt::Platform::current().native;
    return native ? native->extensions.get() : nullptr;
}

}  // namespace

TenjinExtension::TenjinExtension() {
    if (!isSupported()) {
        // Returning here leaves context null, which is what makes the later calls do nothing.
        Log::logInfo(CLASS_NAME,
                     std::string(CLASS_NAME) + " Unsupported platform. All calls will be ignored.");
        return;
    }
    if (auto* r = registry()) context = r->create(EXTENSION_ID);
}

TenjinExtension::~TenjinExtension() {
    dispose();
}

bool TenjinExtension::isSupported() {
    if (!rt::Platform::available() || !rt::Platform::current().device) return false;
    // A case-sensitive substring search: a text like "Android Linux" matches, "android" does not.
    const std::string& maker = rt::Platform::current().device->manufacturer();
    return maker.find("iOS") != std::string::npos || maker.find("Android") != std::string::npos;
}

std::string TenjinExtension::extensionVersion() {
    if (auto* r = registry())
        if (auto v = r->extensionVersion(EXTENSION_ID)) return *v;
    // Reached both without a registry and when the registry returns no version.
    Log::logError(CLASS_NAME, "getExtensionVersion() @ Error: 拡張の記述ファイルを読めません。");
    return "ERROR";
}

void TenjinExtension::initialize(const std::string& apiKey) {
    if (context) context->call("BRVTenjinInitialize", apiKey);
}

void TenjinExtension::setAppStoreType(std::string_view storeType) {
    if (context) context->call("BRVTenjinSetAppStoreType", std::string(storeType));
}

void TenjinExtension::connect() {
    if (context) context->call("BRVTenjinConnect");
}

void TenjinExtension::transaction(const std::string& productId, const std::string& currencyCode,
                                  int quantity, double unitPrice) {
    if (context)
        context->call("BRVTenjinTransaction", productId, currencyCode, quantity, unitPrice);
}

void TenjinExtension::eventWithName(const std::string& name) {
    if (context) context->call("BRVTenjinEventWithValue", name);
}

void TenjinExtension::eventWithNameAndValue(const std::string& name, int value) {
    // The value travels as decimal text, 5 as "5", while updateConversionValue passes its int
    // unchanged.
    if (context) context->call("BRVTenjinEventWithNameAndValue", name, std::to_string(value));
}

void TenjinExtension::registerAppForAdNetworkAttribution() {
    if (context) context->call("BRVTenjinRegisterAppForAdNetworkAttribution");
}

void TenjinExtension::updateConversionValue(int value) {
    if (context) context->call("BRVTenjinUpdateConversionValue", value);
}

void TenjinExtension::dispose() {
    // The context is disposed before the pointer is released. A second call, such as the
    // destructor's after an explicit dispose, finds null and does nothing.
    if (context) context->dispose();
    context.reset();
}

}  // namespace zemdo
