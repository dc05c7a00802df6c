/*
 * Pins the built-in device profiles as exact facts. Each table row is looked up by name, wrapped
 * in a Device and compared value by value; then the same texts are searched for platform, model
 * and version as the game would do it. A last test checks the list of names against the lookup.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "runtime/device/Device.h"
#include "runtime/device/DeviceProfile.h"

namespace {

struct ProfileCase {
    const char* name;
    std::string profile;
    std::string osText;
    std::string manufacturer;
    // Empty for profiles without a machine id, which also skips the search for it in the OS text.
    std::string model;
    int width, height;
    double dpi;
    bool desktop;
    // The word of the OS text (split at blanks) that carries the system version; -1: none.
    int versionPiece;
};

// Extraction with >> skips runs of blanks, so no empty words appear. "iPhone OS 17.2 iPhone12,1"
// gives four words with the version at index 2, while "iPadOS 17.2 iPad13,4" has it at index 1.
std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string p; in >> p;) out.push_back(p);
    return out;
}

class Profiles : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(Profiles, FactsAsTheGameReadsThem) {
    const auto& c = GetParam();
    auto p = rt::DeviceProfile::named(c.profile);
    ASSERT_TRUE(p);
    rt::Device d(*p);
    EXPECT_EQ(d.profile().name, c.profile);
    EXPECT_EQ(d.osText(), c.osText);
    EXPECT_EQ(d.manufacturer(), c.manufacturer);
    EXPECT_EQ(d.hardwareModel(), c.model);
    EXPECT_EQ(d.screenResolutionX(), c.width);
    EXPECT_EQ(d.screenResolutionY(), c.height);
    EXPECT_EQ(d.screenDpi(), c.dpi);
    EXPECT_EQ(d.language(), "ja");
    EXPECT_EQ(d.isDesktop(), c.desktop);

    // The game finds the platform in the manufacturer text and the machine id in the OS text.
    bool ios = d.manufacturer().find("iOS") != std::string::npos;
    bool android = d.manufacturer().find("Android") != std::string::npos;
    // rfind() with position 0 tests for a prefix, so both iphone profiles count as iOS, as does
    // ipad. The equality works both ways: the other profiles must not contain the word.
    EXPECT_EQ(ios, c.profile.rfind("iphone", 0) == 0 || c.profile == "ipad");
    EXPECT_EQ(android, c.profile == "android");
    // Searching for an empty text succeeds in any string, so the check would mean nothing for
    // those rows.
    if (!c.model.empty()) {
        EXPECT_NE(d.osText().find(c.model), std::string::npos);
    }
    // Tested while still signed, since -1 cast to size_t would become a huge index. The android
    // row stops here, which leaves 6.1 for desktop and 17.2 for the others.
    if (c.versionPiece >= 0) {
        auto parts = words(d.osText());
        ASSERT_GT(parts.size(), static_cast<std::size_t>(c.versionPiece));
        EXPECT_EQ(parts[static_cast<std::size_t>(c.versionPiece)],
                  c.profile == "desktop" ? "6.1" : "17.2");
    }
    if (c.desktop) {
        for (const char* vendor : {"Windows", "Mac", "Apple", "Microsoft"}) {
            EXPECT_EQ(d.osText().find(vendor), std::string::npos) << vendor;
            EXPECT_EQ(d.manufacturer().find(vendor), std::string::npos) << vendor;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Profiles,
    ::testing::Values(
        ProfileCase{"Desktop", "desktop", "Linux 6.1", "Linux", "", 1920, 1080, 96, true, 1},
        ProfileCase{"IphoneNotch", "iphone-notch", "iPhone OS 17.2 iPhone12,1", "iOS", "iPhone12,1",
                    828, 1792, 326, false, 2},
        ProfileCase{"IphoneDynamicIsland", "iphone-dynamic-island", "iPhone OS 17.2 iPhone15,2",
                    "iOS", "iPhone15,2", 1179, 2556, 460, false, 2},
        ProfileCase{"Ipad", "ipad", "iPadOS 17.2 iPad13,4", "iOS", "iPad13,4", 1668, 2388, 264,
                    false, 1},
        ProfileCase{"Android", "android", "Android 14", "Android", "", 1080, 2400, 420, false, -1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Profiles, EveryListedNameResolvesAndOthersDoNot) {
    // A new profile changes this count and needs its own row in the table above, which is not
    // filled from names().
    ASSERT_EQ(rt::DeviceProfile::names().size(), 5u);
    for (auto n : rt::DeviceProfile::names()) {
        auto p = rt::DeviceProfile::named(n);
        ASSERT_TRUE(p) << n;
        EXPECT_EQ(p->name, n);
    }
    EXPECT_EQ(rt::DeviceProfile::names().front(), rt::DeviceProfile::kDefaultName);
    // Names match exactly: a mere prefix, a different case and an empty text all find nothing.
    EXPECT_FALSE(rt::DeviceProfile::named("iphone"));
    EXPECT_FALSE(rt::DeviceProfile::named("Desktop"));
    EXPECT_FALSE(rt::DeviceProfile::named(""));
}

}  // namespace
