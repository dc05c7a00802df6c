/*
 * Keeps the app wall parked far off screen until it is wanted, then moves it to the front and lets
 * its loader run. create() builds the wall, parks it and hands the loader the inner frame as its
 * area; _start() brings it to the origin, and call_stop() stops the loader and parks it again. The
 * stat value decides whether the loading animation plays on a start. _error() records the failure
 * and tells its callback but moves nothing, so the wall stays up until call_stop().
 */
#include "game/Appjisha.h"

#include <algorithm>

#include "game/Main.h"
#include "game/Zengamen.h"
#include "runtime/display/Bitmap.h"

namespace zemdo {

namespace {

void smooth(const std::shared_ptr<rt::DisplayObject>& picture) {
    // Display objects that are not bitmaps, and null, pass through untouched.
    if (auto b = std::dynamic_pointer_cast<rt::Bitmap>(picture)) b->setSmoothing(true);
}

}  // namespace

void Appjisha::displaySize(double& width, double& height) {
    Zengamen::displaySize(width, height);
    // With a stage height of 960, for example, a base height of 1200 is cut to 1120, while 1000
    // stays as it is.
    height = std::min(height, Main::stageHeight + 160.0);
}

Appjisha::Appjisha(rt::Container* root_, const std::string& host, int appId,
                   const std::string& appVersion, int mode,
                   std::shared_ptr<rt::DisplayObject> haikei,
                   std::shared_ptr<rt::DisplayObject> closeButton,
                   std::shared_ptr<rt::DisplayObject> title, const std::string& language)
    : OwnAdOverlay(SYMBOL, root_) {
    (void)mode;  // no effect
    setName("Appjisha");
    mc_haikei = child<rt::Clip>("mc_haikei");
    mc_blackCover = child<rt::Clip>("mc_blackCover");
    mc_moji = child<rt::Clip>("mc_moji");
    mc_in = child<rt::Clip>("mc_in");
    button_close = child<rt::Clip>("button_close");
    anim_loading = child<rt::Clip>("anim_loading");
    if (haikei) {
        smooth(haikei);
        // Centres the picture on the clip's origin: a width of 640 gives an x of -320.
        haikei->setX(-haikei->width() / 2);
        haikei->setY(-haikei->height() / 2);
        mc_haikei->addChild(haikei);
    }
    if (closeButton) {
        smooth(closeButton);
        button_close->addChild(closeButton);
    }
    if (title) {
        smooth(title);
        mc_moji->addChild(title);
    }
    double dW = 0, dH = 0;
    displaySize(dW, dH);
    // Half of what the display has beyond the stage on each axis. A display 140 higher than the
    // stage gives an up of 70, so the top parts move up by 70 to meet the real edge.
    const double up = (dH - Main::stageHeight) / 2, side = (dW - Main::stageWidth) / 2;
    button_close->setY(button_close->y() - up);
    button_close->setX(button_close->x() + side);
    mc_moji->setY(mc_moji->y() - up);
    mc_moji->setX(mc_moji->x() - side);
    mc_in->setY(mc_in->y() - up);
    mc_in->setX(mc_in->x() - side);
    mc_in->setWidth(dW - 20);
    mc_in->setHeight(dH - 120);
    mc_haikei->setY(Main::stageHeight / 2.0);
    mc_blackCover->setY(Main::stageHeight / 2.0);
    // Reads the frame's new position and height, so it has to follow the lines that set them.
    anim_loading->setY(mc_in->y() + mc_in->height() / 2);
    adAppJisha = std::make_unique<AdAppJisha>(this, host, appId, appVersion, static_cast<int>(dW),
                                              static_cast<int>(dH), language);
    button_close->addEventListener(rt::PointerEventType::Press, this,
                                   [this](rt::PointerEvent&) { call_stop(0); });
}

std::shared_ptr<Appjisha> Appjisha::create(rt::Container* root, const std::string& host, int appId,
                                           const std::string& appVersion, int mode,
                                           std::shared_ptr<rt::DisplayObject> haikei,
                                           std::shared_ptr<rt::DisplayObject> closeButton,
                                           std::shared_ptr<rt::DisplayObject> title,
                                           const std::string& language) {
    auto wall = std::make_shared<Appjisha>(root, host, appId, appVersion, mode, std::move(haikei),
                                           std::move(closeButton), std::move(title), language);
    wall->setX(-3000);
    wall->setY(-3000);
    if (root) root->addChild(wall);
    wall->adAppJisha->_set(*wall->mc_in, 0);
    // The animation rests while the wall is parked; _start() plays it again.
    wall->anim_loading->stop();
    return wall;
}

Appjisha::~Appjisha() = default;

void Appjisha::_start() {
    // Raises the wall above its siblings, but only while it is still a direct child of the root.
    if (root && parent() == root) root->setChildIndex(this, root->numChildren() - 1);
    // Without a web view an earlier success no longer counts, so the loading animation shows
    // again.
    if (!adAppJisha->webView()) stat = STAT_NOT_COMMUNICATING;
    setX(0);
    setY(0);
    if (stat != STAT_SUCCESS) {
        anim_loading->setVisible(true);
        anim_loading->play();
    }
    adAppJisha->_start();
}

void Appjisha::call_stop(int flag) {
    setX(-3000);
    setY(-3000);
    adAppJisha->_stop();
    // The callback is copied first, so a handler that replaces stopCallback does not destroy the
    // function it is running in.
    if (auto cb = stopCallback) cb(flag);
}

void Appjisha::_complete() {
    pageShown();
}

void Appjisha::_error() {
    stat = STAT_FAILURE;
    if (auto cb = failedCallback) cb();
}

}  // namespace zemdo
