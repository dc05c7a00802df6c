/*
 * Defines the model keys and the three lookups over them. A machine identifier goes through find
 * to become a key, and the two screen questions take that key. Keys are compared as whole texts,
 * so the spelling of each constant is what callers that store or compare keys depend on.
 */
#pragma once
// Apple machine identifiers to model keys, and which models have a notch or a Dynamic Island.

#include <string_view>

namespace zemdo {

// Has only static members and holds no state. The keys are views of string literals, so they last
// for the whole run and can be kept without copying.
class IosHardware {
public:
    // Model keys: the constant's name in lower case, with the Pro screen sizes written 12.9,
    // 10.5 and 9.7.
    static constexpr std::string_view iPhone_14_Pro_Max = "iphone_14_pro_max";
    // With the Pro Max, one of the two keys hasDynamicIsland accepts.
    static constexpr std::string_view iPhone_14_Pro = "iphone_14_pro";
    // This key and iPhone_14 have a notch but no Dynamic Island.
    static constexpr std::string_view iPhone_14_Plus = "iphone_14_plus";
    static constexpr std::string_view iPhone_14 = "iphone_14";
    // Comes from iPhone14,6, next to the 13 models, yet has no notch: the leading number of an
    // identifier does not tell the screen shape.
    static constexpr std::string_view iPhone_SE_3rd = "iphone_se_3rd";
    static constexpr std::string_view iPhone_13_Pro_Max = "iphone_13_pro_max";
    static constexpr std::string_view iPhone_13_Pro = "iphone_13_pro";
    static constexpr std::string_view iPhone_13_mini = "iphone_13_mini";
    static constexpr std::string_view iPhone_13 = "iphone_13";
    static constexpr std::string_view iPhone_12_Pro_Max = "iphone_12_pro_max";
    static constexpr std::string_view iPhone_12_Pro = "iphone_12_pro";
    static constexpr std::string_view iPhone_12_mini = "iphone_12_mini";
    static constexpr std::string_view iPhone_12 = "iphone_12";
    // Comes from iPhone12,8 and has no notch, unlike the 11 models that share its leading number.
    static constexpr std::string_view iPhone_SE_2nd = "iphone_se_2nd";
    static constexpr std::string_view iPhone_11_Pro_Max = "iphone_11_pro_max";
    static constexpr std::string_view iPhone_11_Pro = "iphone_11_pro";
    static constexpr std::string_view iPhone_11 = "iphone_11";
    static constexpr std::string_view iPhone_XR = "iphone_xr";
    // Two identifiers lead here, iPhone11,4 and iPhone11,6.
    static constexpr std::string_view iPhone_XS_Max = "iphone_xs_max";
    static constexpr std::string_view iPhone_XS = "iphone_xs";
    // The oldest model with a notch. iPhone10,3 and iPhone10,6 lead here, while the other iPhone10
    // identifiers are the 8 and 8 Plus, which have none.
    static constexpr std::string_view iPhone_X = "iphone_x";
    static constexpr std::string_view iPhone_8_Plus = "iphone_8_plus";
    static constexpr std::string_view iPhone_8 = "iphone_8";
    static constexpr std::string_view iPhone_7_Plus = "iphone_7_plus";
    static constexpr std::string_view iPhone_7 = "iphone_7";
    // The first SE carries no generation suffix. It is also the start of the later SE keys, so a
    // prefix test would mix them up.
    static constexpr std::string_view iPhone_SE = "iphone_se";
    static constexpr std::string_view iPhone_6s_Plus = "iphone_6s_plus";
    static constexpr std::string_view iPhone_6s = "iphone_6s";
    static constexpr std::string_view iPhone_6_Plus = "iphone_6_plus";
    static constexpr std::string_view iPhone_6 = "iphone_6";
    static constexpr std::string_view iPhone_5s = "iphone_5s";
    static constexpr std::string_view iPhone_5c = "iphone_5c";
    static constexpr std::string_view iPhone_5 = "iphone_5";
    static constexpr std::string_view iPhone_4s = "iphone_4s";
    static constexpr std::string_view iPhone_4 = "iphone_4";
    static constexpr std::string_view iPhone_3GS = "iphone_3gs";
    static constexpr std::string_view iPhone_3G = "iphone_3g";
    // The iPad keys from here on are in neither the notch nor the Dynamic Island list.
    static constexpr std::string_view iPad_Pro_129_6th = "ipad_pro_12.9_6th";
    static constexpr std::string_view iPad_Pro_129_5th = "ipad_pro_12.9_5th";
    static constexpr std::string_view iPad_Pro_129_4th = "ipad_pro_12.9_4th";
    static constexpr std::string_view iPad_Pro_129_3rd = "ipad_pro_12.9_3rd";
    static constexpr std::string_view iPad_Pro_129_2nd = "ipad_pro_12.9_2nd";
    static constexpr std::string_view iPad_Pro_129_1st = "ipad_pro_12.9_1st";
    // The 11 inch line counts its own generations: iPad14,3 is the 4th here, while iPad14,5 is the
    // 6th of the 12.9 inch line.
    static constexpr std::string_view iPad_Pro_11_4th = "ipad_pro_11_4th";
    static constexpr std::string_view iPad_Pro_11_3rd = "ipad_pro_11_3rd";
    static constexpr std::string_view iPad_Pro_11_2nd = "ipad_pro_11_2nd";
    static constexpr std::string_view iPad_Pro_11_1st = "ipad_pro_11_1st";
    // The digits 105 in the name stand for 10.5 in the key.
    static constexpr std::string_view iPad_Pro_105_1st = "ipad_pro_10.5_1st";
    static constexpr std::string_view iPad_Pro_97_1st = "ipad_pro_9.7_1st";
    static constexpr std::string_view iPad_mini_6th = "ipad_mini_6th";
    static constexpr std::string_view iPad_mini_5th = "ipad_mini_5th";
    // The mini 4, mini 3, Air 2 and iPad 2 keys end in a bare number, where the other iPad keys
    // end in an ordinal such as "5th".
    static constexpr std::string_view iPad_mini_4 = "ipad_mini_4";
    static constexpr std::string_view iPad_mini_3 = "ipad_mini_3";
    static constexpr std::string_view iPad_mini_2nd = "ipad_mini_2nd";
    static constexpr std::string_view iPad_mini_1st = "ipad_mini_1st";
    static constexpr std::string_view iPad_Air_5th = "ipad_air_5th";
    static constexpr std::string_view iPad_Air_4th = "ipad_air_4th";
    static constexpr std::string_view iPad_Air_3rd = "ipad_air_3rd";
    static constexpr std::string_view iPad_Air_2 = "ipad_air_2";
    static constexpr std::string_view iPad_Air_1st = "ipad_air_1st";
    static constexpr std::string_view iPad_10th = "ipad_10th";
    static constexpr std::string_view iPad_9th = "ipad_9th";
    static constexpr std::string_view iPad_8th = "ipad_8th";
    static constexpr std::string_view iPad_7th = "ipad_7th";
    static constexpr std::string_view iPad_6th = "ipad_6th";
    static constexpr std::string_view iPad_5th = "ipad_5th";
    static constexpr std::string_view iPad_4th = "ipad_4th";
    static constexpr std::string_view iPad_3rd = "ipad_3rd";
    static constexpr std::string_view iPad_2 = "ipad_2";
    static constexpr std::string_view iPad_1st = "ipad_1st";
    // A key like the others, so an iOS device that is not recognised still has a value, and both
    // screen questions answer false for it.
    static constexpr std::string_view Unknown = "unknown";

    // The model key of a machine identifier ("iPhone15,2"); "unknown" for any other.
    static std::string_view find(std::string_view machineId);
    // True for the 19 iPhone models from the X on that have a notch (the two with a Dynamic
    // Island included).
    static bool hasNotch(std::string_view modelKey);
    // Exact match on the 14 Pro and 14 Pro Max keys; false for any other text, "unknown" included.
    static bool hasDynamicIsland(std::string_view modelKey);
};

}  // namespace zemdo
