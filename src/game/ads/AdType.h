#pragma once
// Kinds of ads; the mediation client keeps the kind of the video under way.

#include <string_view>

namespace zemdo {

struct AdType {
    static constexpr std::string_view FOOTER = "footer";
    static constexpr std::string_view RECTANGLE = "mrec";
    static constexpr std::string_view INTER_AD = "inter_ad";
    static constexpr std::string_view INTERSTITIAL_VIDEO = "interstitial_video";
    static constexpr std::string_view REWORDED_VIDEO = "rewarded_video";
};

}  // namespace zemdo
