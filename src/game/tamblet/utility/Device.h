#pragma once
// Device facts, worked out from the runtime's OS text and manufacturer text on first use and
// kept for the run. The desktop build is told by the runtime's desktop profile, whatever the
// host system: isWindows is that one predicate.

#include <optional>
#include <string>
#include <string_view>

namespace zemdo {

class Device {
public:
    static constexpr std::string_view VERSION = "0.6.0";
    static constexpr std::string_view OS_IOS = "ios";
    static constexpr std::string_view OS_ANDROID = "android";
    static constexpr std::string_view OS_WINDOWS = "windows";
    static constexpr std::string_view OS_OTHER = "other";

    static const std::string& osName();
    static const std::string& osVersion();
    static bool isIos();
    static bool isAndroid();
    // True on the desktop build (the runtime's desktop profile), false on the phone profiles.
    static bool isWindows();
    static bool isIpad();
    // The model key on iOS ("unknown" when the OS text names no machine); empty elsewhere.
    static const std::optional<std::string>& hardware();
    static bool hasNotch();
    static bool hasDynamicIsland();

    // The diagnostic dump to the debug output.
    static void INFO();

    // Forgets every kept answer, so the next question reads the runtime again (a new run).
    static void forget();
    // How often the runtime's texts were read (each run reads them once).
    static int reads();
};

}  // namespace zemdo
