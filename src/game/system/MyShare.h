#pragma once
// The share sheet: the game is suspended (the app's own suspension) while the system's sheet is
// up and resumed when it closes. A request the sheet refuses at once resumes the game at once;
// a sheet that never reports its closing ends the suspension after SHARE_LIMIT_MS of the app
// being in front.

#include <memory>
#include <string>

#include "game/tamblet/core/SystemBaseClass.h"
#include "runtime/core/Timer.h"

namespace rt {
class Bitmap;
class ShareSheet;
struct ShareEvent;
}  // namespace rt

namespace zemdo {

class MyShare : public SystemBaseClass {
public:
    static constexpr std::string_view VERSION = "1.0.2";
    static constexpr double SHARE_LIMIT_MS = 5 * 60 * 1000;

    explicit MyShare(const std::string& iosKey = "", const std::string& androidKey = "",
                     bool enableDebugLog = false);
    ~MyShare() override;

    void shareStrImage(const std::string& msg, std::shared_ptr<rt::Bitmap> img = nullptr,
                       const std::string& url = "");
    void shareImage(std::shared_ptr<rt::Bitmap> img);
    bool isSupported() const { return isSupportedPlatform; }
    // Sharing to the photo app is not offered here.
    bool isInstagram() const { return false; }
    void _send_for_image(const std::string& msg, std::shared_ptr<rt::Bitmap> img = nullptr);
    void _send_for_movie(const std::string& msg, const std::string& url = "");
    // A share's suspension is running.
    bool sharing() const { return sharing_; }

private:
    void onEvent(const rt::ShareEvent& event);
    void resume();

    rt::ShareSheet* sheet = nullptr;
    bool sharing_ = false;
    std::unique_ptr<rt::Timer> limitTimer;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zemdo
