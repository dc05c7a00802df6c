#pragma once
// Store-type texts handed to the attribution plug-in.

#include <string_view>

namespace zemdo {

struct TenjinAppStoreType {
    static constexpr std::string_view UNSPECIFIED = "unspecified";
    static constexpr std::string_view GOOGLEPLAY = "googleplay";
    static constexpr std::string_view AMAZON = "amazon";
    static constexpr std::string_view OTHER = "other";
};

}  // namespace zemdo
