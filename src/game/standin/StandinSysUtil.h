#pragma once
// Stand-in for the system links of the marketing services until they land: the review and
// LINE-friend pages open in the browser on the API server; sharing does nothing, as on a device
// without a share sheet. Each call writes a trace line.

#include <memory>
#include <string>

namespace rt {
class Bitmap;
}

namespace zemdo {

class StandinSysUtil {
public:
    static void openShare(const std::string& message, std::shared_ptr<rt::Bitmap> image = nullptr,
                          const std::string& url = "");
    static void openReview();
    static void openLineFriend();
    // The pages as opened: empty while the API host is not set.
    static std::string reviewUrl();
    static std::string lineFriendUrl();
};

using SysUtil = StandinSysUtil;

}  // namespace zemdo
