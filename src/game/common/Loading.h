#pragma once
// The loading cover of the art: 18 frames and the inner face "_in" (frame 1 loading, frame 2
// interstitial).

#include <string_view>

#include "game/system/BaseLoading.h"

namespace zemdo {

class Loading : public BaseLoading {
public:
    static constexpr std::string_view SYMBOL = "common.Loading";
    static constexpr std::string_view INNER_SYMBOL = "common.LoadingFace";
    static constexpr double REST_X = -3000;

    Loading();
};

}  // namespace zemdo
