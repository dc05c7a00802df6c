/*
 * Turns an Apple machine identifier into a model key by table lookup, and answers from the key,
 * not the identifier, whether the model has a notch or a Dynamic Island. The caller therefore runs
 * find first and hands its result to the other two. Several identifiers may share one key, so the
 * way back from key to identifier is not unique. A new model needs its constant in the header and
 * a row in kRows, and an entry in kNotch or the island test where it applies. The tables are
 * compile-time constants and no call changes any state.
 */
#include "game/tamblet/utility/IosHardware.h"

#include <array>
#include <utility>

namespace zemdo {

namespace {

using Row = std::pair<std::string_view, std::string_view>;

// 48 iPhone and 81 iPad identifiers.
constexpr std::array<Row, 129> kRows = {{
    {"iPhone15,3", IosHardware::iPhone_14_Pro_Max},
    {"iPhone15,2", IosHardware::iPhone_14_Pro},
    {"iPhone14,8", IosHardware::iPhone_14_Plus},
    {"iPhone14,7", IosHardware::iPhone_14},
    {"iPhone14,6", IosHardware::iPhone_SE_3rd},
    {"iPhone14,5", IosHardware::iPhone_13},
    {"iPhone14,4", IosHardware::iPhone_13_mini},
    {"iPhone14,3", IosHardware::iPhone_13_Pro_Max},
    {"iPhone14,2", IosHardware::iPhone_13_Pro},
    {"iPhone13,4", IosHardware::iPhone_12_Pro_Max},
    {"iPhone13,3", IosHardware::iPhone_12_Pro},
    {"iPhone13,2", IosHardware::iPhone_12},
    {"iPhone13,1", IosHardware::iPhone_12_mini},
    {"iPhone12,8", IosHardware::iPhone_SE_2nd},
    {"iPhone12,5", IosHardware::iPhone_11_Pro_Max},
    {"iPhone12,3", IosHardware::iPhone_11_Pro},
    {"iPhone12,1", IosHardware::iPhone_11},
    {"iPhone11,8", IosHardware::iPhone_XR},
    {"iPhone11,6", IosHardware::iPhone_XS_Max},
    {"iPhone11,4", IosHardware::iPhone_XS_Max},
    {"iPhone11,2", IosHardware::iPhone_XS},
    {"iPhone10,6", IosHardware::iPhone_X},
    {"iPhone10,3", IosHardware::iPhone_X},
    {"iPhone10,5", IosHardware::iPhone_8_Plus},
    {"iPhone10,2", IosHardware::iPhone_8_Plus},
    {"iPhone10,4", IosHardware::iPhone_8},
    {"iPhone10,1", IosHardware::iPhone_8},
    {"iPhone9,4", IosHardware::iPhone_7_Plus},
    {"iPhone9,2", IosHardware::iPhone_7_Plus},
    {"iPhone9,3", IosHardware::iPhone_7},
    {"iPhone9,1", IosHardware::iPhone_7},
    {"iPhone8,4", IosHardware::iPhone_SE},
    {"iPhone8,2", IosHardware::iPhone_6s_Plus},
    {"iPhone8,1", IosHardware::iPhone_6s},
    {"iPhone7,2", IosHardware::iPhone_6},
    {"iPhone7,1", IosHardware::iPhone_6_Plus},
    {"iPhone6,2", IosHardware::iPhone_5s},
    {"iPhone6,1", IosHardware::iPhone_5s},
    {"iPhone5,4", IosHardware::iPhone_5c},
    {"iPhone5,3", IosHardware::iPhone_5c},
    {"iPhone5,2", IosHardware::iPhone_5},
    {"iPhone5,1", IosHardware::iPhone_5},
    {"iPhone4,1", IosHardware::iPhone_4s},
    {"iPhone3,3", IosHardware::iPhone_4},
    {"iPhone3,2", IosHardware::iPhone_4},
    {"iPhone3,1", IosHardware::iPhone_4},
    {"iPhone2,1", IosHardware::iPhone_3GS},
    {"iPhone1,2", IosHardware::iPhone_3G},
    {"iPad14,6", IosHardware::iPad_Pro_129_6th},
    {"iPad14,5", IosHardware::iPad_Pro_129_6th},
    {"iPad14,4", IosHardware::iPad_Pro_11_4th},
    {"iPad14,3", IosHardware::iPad_Pro_11_4th},
    {"iPad14,2", IosHardware::iPad_mini_6th},
    {"iPad14,1", IosHardware::iPad_mini_6th},
    {"iPad13,19", IosHardware::iPad_10th},
    {"iPad13,18", IosHardware::iPad_10th},
    {"iPad13,17", IosHardware::iPad_Air_5th},
    {"iPad13,16", IosHardware::iPad_Air_5th},
    {"iPad13,11", IosHardware::iPad_Pro_129_5th},
    {"iPad13,10", IosHardware::iPad_Pro_129_5th},
    {"iPad13,9", IosHardware::iPad_Pro_129_5th},
    {"iPad13,8", IosHardware::iPad_Pro_129_5th},
    {"iPad13,7", IosHardware::iPad_Pro_11_3rd},
    {"iPad13,6", IosHardware::iPad_Pro_11_3rd},
    {"iPad13,5", IosHardware::iPad_Pro_11_3rd},
    {"iPad13,4", IosHardware::iPad_Pro_11_3rd},
    {"iPad13,2", IosHardware::iPad_Air_4th},
    {"iPad13,1", IosHardware::iPad_Air_4th},
    {"iPad12,2", IosHardware::iPad_9th},
    {"iPad12,1", IosHardware::iPad_9th},
    {"iPad11,7", IosHardware::iPad_8th},
    {"iPad11,6", IosHardware::iPad_8th},
    {"iPad11,4", IosHardware::iPad_Air_3rd},
    {"iPad11,3", IosHardware::iPad_Air_3rd},
    {"iPad11,2", IosHardware::iPad_mini_5th},
    {"iPad11,1", IosHardware::iPad_mini_5th},
    {"iPad8,12", IosHardware::iPad_Pro_129_4th},
    {"iPad8,11", IosHardware::iPad_Pro_129_4th},
    {"iPad8,10", IosHardware::iPad_Pro_11_2nd},
    {"iPad8,9", IosHardware::iPad_Pro_11_2nd},
    {"iPad8,8", IosHardware::iPad_Pro_129_3rd},
    {"iPad8,7", IosHardware::iPad_Pro_129_3rd},
    {"iPad8,6", IosHardware::iPad_Pro_129_3rd},
    {"iPad8,5", IosHardware::iPad_Pro_129_3rd},
    {"iPad8,4", IosHardware::iPad_Pro_11_1st},
    {"iPad8,3", IosHardware::iPad_Pro_11_1st},
    {"iPad8,2", IosHardware::iPad_Pro_11_1st},
    {"iPad8,1", IosHardware::iPad_Pro_11_1st},
    {"iPad7,12", IosHardware::iPad_7th},
    {"iPad7,11", IosHardware::iPad_7th},
    {"iPad7,6", IosHardware::iPad_6th},
    {"iPad7,5", IosHardware::iPad_6th},
    {"iPad7,4", IosHardware::iPad_Pro_105_1st},
    {"iPad7,3", IosHardware::iPad_Pro_105_1st},
    {"iPad7,2", IosHardware::iPad_Pro_129_2nd},
    {"iPad7,1", IosHardware::iPad_Pro_129_2nd},
    {"iPad6,12", IosHardware::iPad_5th},
    {"iPad6,11", IosHardware::iPad_5th},
    {"iPad6,8", IosHardware::iPad_Pro_129_1st},
    {"iPad6,7", IosHardware::iPad_Pro_129_1st},
    {"iPad6,4", IosHardware::iPad_Pro_97_1st},
    {"iPad6,3", IosHardware::iPad_Pro_97_1st},
    {"iPad5,4", IosHardware::iPad_Air_2},
    {"iPad5,3", IosHardware::iPad_Air_2},
    {"iPad5,2", IosHardware::iPad_mini_4},
    {"iPad5,1", IosHardware::iPad_mini_4},
    {"iPad4,9", IosHardware::iPad_mini_3},
    {"iPad4,8", IosHardware::iPad_mini_3},
    {"iPad4,7", IosHardware::iPad_mini_3},
    {"iPad4,6", IosHardware::iPad_mini_2nd},
    {"iPad4,5", IosHardware::iPad_mini_2nd},
    {"iPad4,4", IosHardware::iPad_mini_2nd},
    {"iPad4,3", IosHardware::iPad_Air_1st},
    {"iPad4,2", IosHardware::iPad_Air_1st},
    {"iPad4,1", IosHardware::iPad_Air_1st},
    {"iPad3,6", IosHardware::iPad_4th},
    {"iPad3,5", IosHardware::iPad_4th},
    {"iPad3,4", IosHardware::iPad_4th},
    {"iPad3,3", IosHardware::iPad_3rd},
    {"iPad3,2", IosHardware::iPad_3rd},
    {"iPad3,1", IosHardware::iPad_3rd},
    {"iPad2,7", IosHardware::iPad_mini_1st},
    {"iPad2,6", IosHardware::iPad_mini_1st},
    {"iPad2,5", IosHardware::iPad_mini_1st},
    {"iPad2,4", IosHardware::iPad_2},
    {"iPad2,3", IosHardware::iPad_2},
    {"iPad2,2", IosHardware::iPad_2},
    {"iPad2,1", IosHardware::iPad_2},
    {"iPad1,1", IosHardware::iPad_1st},
}};

// Keys, not identifiers: iPhone_X stands here once and covers both iPhone10,3 and iPhone10,6. The
// SE models are left out although the newer ones share a leading number with notched phones, as
// iPhone14,6 does with iPhone14,5. The size is written by hand: an entry beyond 19 does not
// compile until it is raised, and a size larger than the list would leave empty views at the end,
// which would make hasNotch("") true.
constexpr std::array<std::string_view, 19> kNotch = {
    IosHardware::iPhone_14_Pro_Max, IosHardware::iPhone_14_Pro,     IosHardware::iPhone_14_Plus,
    IosHardware::iPhone_14,         IosHardware::iPhone_13_Pro_Max, IosHardware::iPhone_13_Pro,
    IosHardware::iPhone_13_mini,    IosHardware::iPhone_13,         IosHardware::iPhone_12_Pro_Max,
    IosHardware::iPhone_12_Pro,     IosHardware::iPhone_12_mini,    IosHardware::iPhone_12,
    IosHardware::iPhone_11_Pro_Max, IosHardware::iPhone_11_Pro,     IosHardware::iPhone_11,
    IosHardware::iPhone_XR,         IosHardware::iPhone_XS_Max,     IosHardware::iPhone_XS,
    IosHardware::iPhone_X,
};

}  // namespace

// Compares the whole identifier, case included, so "iPhone1,2" cannot be taken for "iPhone11,2"
// and text around the identifier makes the lookup fail. Device::hardware() cuts the identifier out
// of the OS text first for this reason. The returned view points at a constant's string literal,
// not into machineId, so it stays valid after the argument is gone.
std::string_view IosHardware::find(std::string_view machineId) {
    // A plain scan from the top. The identifiers are all different, so the order of the rows has
    // no effect on the answer.
    for (const auto& [id, key] : kRows)
        if (id == machineId) return key;
    // Reached for an empty identifier and for a model newer than the table; the caller gets a real
    // key here, never an empty view.
    return Unknown;
}

// Expects a key from find, such as "iphone_13"; a raw identifier such as "iPhone14,5" matches
// nothing and gives false. iPad keys, "unknown" and the empty text give false as well.
bool IosHardware::hasNotch(std::string_view modelKey) {
    for (auto key : kNotch)
        if (key == modelKey) return true;
    return false;
}

// Both keys are in kNotch too, so a model that passes here also passes hasNotch. Code that lays
// out the two cases differently has to ask this question first, or the notch answer will catch
// these models.
bool IosHardware::hasDynamicIsland(std::string_view modelKey) {
    // The 14 and 14 Plus are not named here: iPhone15,2 and iPhone15,3 lead to true, iPhone14,7
    // and iPhone14,8 to false.
    return modelKey == iPhone_14_Pro_Max || modelKey == iPhone_14_Pro;
}

}  // namespace zemdo
