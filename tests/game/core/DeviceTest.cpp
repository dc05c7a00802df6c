// Device facts per runtime profile, and the machine-identifier table behind the model answers.

#include <gtest/gtest.h>

#include "RowName.h"
#include "game/tamblet/utility/Device.h"
#include "game/tamblet/utility/IosHardware.h"
#include "runtime/core/Log.h"
#include "runtime/device/Device.h"
#include "runtime/platform/Platform.h"

namespace zemdo::test {
namespace {

// Publishes a platform holding only the device.
class OnDevice {
public:
    // The published platform points at this object's own device member, so assigning to that
    // member later changes what a new read would find. Answers are forgotten after publishing,
    // which keeps those of an earlier test out of this one. The log sink captures this, so the
    // object has to stay at its address while the sink is set.
    explicit OnDevice(rt::DeviceProfile p) : device(std::move(p)) {
        platform.device = &device;
        rt::Platform::publish(&platform);
        Device::forget();
        rt::setLogSink([this](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    }
    // The kept answers, the platform pointer and the sink all outlive this object unless cleared
    // here, and the last two would point into destroyed members.
    ~OnDevice() {
        Device::forget();
        rt::Platform::publish(nullptr);
        rt::setLogSink({});
    }
    rt::Device device;
    rt::Platform platform;
    std::vector<std::string> logs;
};

struct DeviceCase {
    const char* name;
    const char* profile;
    const char* osName;
    const char* osVersion;
    bool isIpad;
    const char* hardware;  // nullptr: none
    bool notch;
    bool island;
};

class DeviceFacts : public ::testing::TestWithParam<DeviceCase> {};

// The profile name is looked up and dereferenced without a check, so each row has to use a name
// that DeviceProfile::named() knows.
TEST_P(DeviceFacts, PerProfile) {
    const DeviceCase& c = GetParam();
    OnDevice on(*rt::DeviceProfile::named(c.profile));
    EXPECT_EQ(Device::osName(), c.osName);
    // The three system flags are derived from the osName column: a row with "ios" expects isIos()
    // to be true and the other two false.
    EXPECT_EQ(Device::isIos(), std::string(c.osName) == "ios");
    EXPECT_EQ(Device::isAndroid(), std::string(c.osName) == "android");
    EXPECT_EQ(Device::isWindows(), std::string(c.osName) == "windows");
    EXPECT_EQ(Device::isIpad(), c.isIpad);
    EXPECT_EQ(Device::osVersion(), c.osVersion);
    // A null column expects no value at all, which differs from the text "unknown" that an iOS
    // device without a readable model gives.
    if (c.hardware)
        EXPECT_EQ(Device::hardware(), std::optional<std::string>(c.hardware));
    else
        EXPECT_FALSE(Device::hardware().has_value());
    EXPECT_EQ(Device::hasNotch(), c.notch);
    EXPECT_EQ(Device::hasDynamicIsland(), c.island);
}

// A screen with a dynamic island counts as having a notch too, so the iphone_14_pro row sets both
// flags. The Android row expects "-1" as its version and no hardware key.
INSTANTIATE_TEST_SUITE_P(
    Profiles, DeviceFacts,
    ::testing::Values(
        // The desktop profile is the desktop build whatever the host system says.
        DeviceCase{"Desktop", "desktop", "windows", "6.1", false, nullptr, false, false},
        DeviceCase{"IphoneWithNotch", "iphone-notch", "ios", "17.2", false, "iphone_11", true,
                   false},
        DeviceCase{"IphoneWithDynamicIsland", "iphone-dynamic-island", "ios", "17.2", false,
                   "iphone_14_pro", true, true},
        DeviceCase{"Ipad", "ipad", "ios", "17.2", true, "ipad_pro_11_3rd", false, false},
        DeviceCase{"Android", "android", "android", "-1", false, nullptr, false, false}),
    RowName());

// The first question reads the device and later ones use what was kept. The device is then swapped
// in place, behind the same platform pointer, yet the hardware key is still that of the iPhone
// although it is first asked for after the swap. The unchanged read count shows that no later
// question went back to the device.
TEST(DeviceFacts, AnswersAreKeptForTheRun) {
    OnDevice on(*rt::DeviceProfile::named("iphone-notch"));
    EXPECT_TRUE(Device::isIos());
    const int reads = Device::reads();
    on.device = rt::Device(*rt::DeviceProfile::named("android"));
    EXPECT_TRUE(Device::isIos());
    EXPECT_EQ(Device::hardware(), std::optional<std::string>("iphone_11"));
    EXPECT_EQ(Device::reads(), reads);
}

// With only "iPhone" as the system text, the model falls back to "unknown", which has no notch,
// and the version to "-1". The version failure has to be the first line logged.
TEST(DeviceFacts, OsTextWithoutMachineOrVersion) {
    rt::DeviceProfile p = *rt::DeviceProfile::named("iphone-notch");
    p.osText = "iPhone";
    OnDevice on(p);
    EXPECT_EQ(Device::hardware(), std::optional<std::string>("unknown"));
    EXPECT_FALSE(Device::hasNotch());
    EXPECT_EQ(Device::osVersion(), "-1");
    ASSERT_FALSE(on.logs.empty());
    EXPECT_EQ(on.logs[0], "[Device] <ERROR> OS バージョンの取得に失敗。");
}

// This needs no platform to be published, the state that OnDevice leaves behind. The first
// forget() drops answers kept by an earlier test, the last one keeps "other" from reaching the
// next.
TEST(DeviceFacts, NoPlatformIsAnotherSystem) {
    Device::forget();
    EXPECT_EQ(Device::osName(), "other");
    EXPECT_FALSE(Device::isWindows());
    EXPECT_EQ(Device::osVersion(), "-1");
    Device::forget();
}

struct HardwareCase {
    const char* name;
    const char* id;
    const char* key;
    bool notch;
    bool island;
};

class IosHardwareTable : public ::testing::TestWithParam<HardwareCase> {};

// The shape checks use the expected key, not the one just found, so a failed lookup does not also
// fail them.
TEST_P(IosHardwareTable, IdentifierToModelAndScreenShape) {
    const HardwareCase& c = GetParam();
    EXPECT_EQ(IosHardware::find(c.id), c.key);
    EXPECT_EQ(IosHardware::hasNotch(c.key), c.notch);
    EXPECT_EQ(IosHardware::hasDynamicIsland(c.key), c.island);
}

// The number in an identifier is not the model's number: iPhone14,7 is iphone_14, but iPhone15,2
// is iphone_14_pro and iPhone14,6 is iphone_se_3rd. Two identifiers may share a key, as with
// iphone_x. An identifier that is absent from the table or incomplete gives "unknown", with
// neither screen feature.
INSTANTIATE_TEST_SUITE_P(
    Rows, IosHardwareTable,
    ::testing::Values(HardwareCase{"X_3", "iPhone10,3", "iphone_x", true, false},
                      HardwareCase{"X_6", "iPhone10,6", "iphone_x", true, false},
                      HardwareCase{"FourteenPro", "iPhone15,2", "iphone_14_pro", true, true},
                      HardwareCase{"FourteenProMax", "iPhone15,3", "iphone_14_pro_max", true, true},
                      HardwareCase{"Fourteen", "iPhone14,7", "iphone_14", true, false},
                      HardwareCase{"SEThird", "iPhone14,6", "iphone_se_3rd", false, false},
                      HardwareCase{"Eight", "iPhone10,4", "iphone_8", false, false},
                      HardwareCase{"ThreeG", "iPhone1,2", "iphone_3g", false, false},
                      HardwareCase{"IpadPro129", "iPad14,6", "ipad_pro_12.9_6th", false, false},
                      HardwareCase{"IpadPro97", "iPad6,3", "ipad_pro_9.7_1st", false, false},
                      HardwareCase{"IpadPro105", "iPad7,4", "ipad_pro_10.5_1st", false, false},
                      HardwareCase{"IpadTenth", "iPad13,19", "ipad_10th", false, false},
                      HardwareCase{"IpadFirst", "iPad1,1", "ipad_1st", false, false},
                      HardwareCase{"NewerModel", "iPhone16,1", "unknown", false, false},
                      HardwareCase{"NotAnId", "iPhone10", "unknown", false, false}),
    RowName());

// Lower-casing the constant's name is not always enough, because a name cannot hold a dot:
// iPad_Pro_129_6th stands for "ipad_pro_12.9_6th".
TEST(IosHardwareTable, ModelKeysAreTheLowerCaseNames) {
    EXPECT_EQ(IosHardware::iPhone_14_Pro_Max, "iphone_14_pro_max");
    EXPECT_EQ(IosHardware::iPad_Pro_129_6th, "ipad_pro_12.9_6th");
    EXPECT_EQ(IosHardware::Unknown, "unknown");
}

}  // namespace
}  // namespace zemdo::test
