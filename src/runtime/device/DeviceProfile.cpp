/*
 * Holds the table of simulated devices: a name goes in and a filled-in profile, or nothing, comes
 * out. The list of names and the chain of comparisons are two separate copies of the same set;
 * Settings::validate() tests a name with one and prints the other in its error text.
 */
#include "runtime/device/DeviceProfile.h"

#include <array>

namespace rt {
namespace {

// Keep in step with the branches of named(): a name added here alone would be offered as known in
// the settings error and still be refused.
constexpr std::array<std::string_view, 5> kNames = {"desktop", "iphone-notch",
                                                    "iphone-dynamic-island", "ipad", "android"};

}  // namespace

std::span<const std::string_view> DeviceProfile::names() {
    return kNames;
}

std::optional<DeviceProfile> DeviceProfile::named(std::string_view name) {
    // The desktop's texts name the kernel only: the game tells the desktop build by its profile.
    if (name == "desktop")
        return DeviceProfile{"desktop", "Linux 6.1", "Linux", "", 1920, 1080, 96, "ja", true};
    if (name == "iphone-notch")
        return DeviceProfile{
            "iphone-notch", "iPhone OS 17.2 iPhone12,1", "iOS", "iPhone12,1", 828, 1792, 326, "ja",
            false};
    if (name == "iphone-dynamic-island")
        return DeviceProfile{"iphone-dynamic-island",
                             "iPhone OS 17.2 iPhone15,2",
                             "iOS",
                             "iPhone15,2",
                             1179,
                             2556,
                             460,
                             "ja",
                             false};
    if (name == "ipad")
        return DeviceProfile{
            "ipad", "iPadOS 17.2 iPad13,4", "iOS", "iPad13,4", 1668, 2388, 264, "ja", false};
    if (name == "android")
        return DeviceProfile{"android", "Android 14", "Android", "", 1080, 2400, 420, "ja", false};
    // Names match exactly, so "iPad" or an empty name ends here.
    return std::nullopt;
}

}  // namespace rt
