#pragma once
// The result texts of a video ad, handed to the caller's callback.

#include <string_view>

namespace zemdo {

struct VideoAdResult {
    static constexpr std::string_view FINISHED = "finished";
    static constexpr std::string_view CANCELED = "canceled";
    static constexpr std::string_view FAILED = "failed";
    // No ad path produces it; the scene controller treats it like "failed".
    static constexpr std::string_view TIMEOUT = "timeout";
};

}  // namespace zemdo
