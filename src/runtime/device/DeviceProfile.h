#pragma once
// The facts a device reports about itself, one set per simulated device. The desktop profile is
// the default; the phone profiles let phone-only paths run on the desktop and in tests.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rt {

struct DeviceProfile {
    std::string name;           // "desktop", "iphone-notch", ...
    std::string osText;         // the system's own description, version and machine id included
    std::string manufacturer;   // names the phone system ("iOS", "Android") on phones
    std::string hardwareModel;  // machine identifier ("iPhone15,2"); "" where there is none
    int screenWidth = 0;        // pixels, portrait
    int screenHeight = 0;
    double dpi = 0;
    std::string language;  // two-letter code
    bool desktop = false;

    static constexpr std::string_view kDefaultName = "desktop";

    // The profile of that name; nullopt for an unknown name.
    static std::optional<DeviceProfile> named(std::string_view name);
    static std::span<const std::string_view> names();
};

}  // namespace rt
