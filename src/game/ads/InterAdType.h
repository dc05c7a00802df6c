#pragma once
// What triggered an interstitial. The still interstitial shows its idle look for HOUCHI only.

#include <string_view>

namespace zemdo {

struct InterAdType {
    static constexpr std::string_view HOUCHI = "Houchi";
    static constexpr std::string_view CHUDAN = "Chudan";
    static constexpr std::string_view SCENE_CHANGE = "SceneChange";
    static constexpr std::string_view ANY = "Any";
};

}  // namespace zemdo
