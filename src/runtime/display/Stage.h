#pragma once
// The root of the display tree, bound to the event loop: it installs the loop's stage hooks
// (advance the playing clips, run the entered frames' scripts, draw) and forwards the frame
// rate. The stage has a design size (640 x 1120) and is fitted into the display size by the
// scale mode. Make it with std::make_shared; it must not outlive its loop.
//
// Sections: construction · sizes and scale · look · tick steps

#include <functional>
#include <memory>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Container.h"

namespace rt {

enum class ScaleMode {
    NoScale,  // stage pixels are display pixels, anchored top-left
    ShowAll,  // uniform scale so the whole stage fits, centred (bands around it)
};

class Stage : public Container {
public:
    static constexpr double kDesignWidth = 640;
    static constexpr double kDesignHeight = 1120;

    using Renderer = std::function<void(Stage&)>;

    // --- construction
    explicit Stage(EventLoop& loop);
    ~Stage() override;
    EventLoop& loop() const { return *loop_; }

    // --- sizes and scale
    double stageWidth() const { return width_; }
    double stageHeight() const { return height_; }
    void setStageSize(double w, double h);
    double displayWidth() const { return displayWidth_; }
    double displayHeight() const { return displayHeight_; }
    void setDisplaySize(double w, double h);
    ScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(ScaleMode m) { scaleMode_ = m; }
    // Stage space to display space, and back (a backend maps window points with it).
    Matrix displayMatrix() const;
    Point displayToStage(Point display) const;

    // --- look
    std::uint32_t backgroundColor() const { return background_; }
    void setBackgroundColor(std::uint32_t rgb) { background_ = rgb; }
    double frameRate() const { return loop_->frameRate(); }
    void setFrameRate(double fps) { loop_->setFrameRate(fps); }
    // Called by the draw step; empty draws nothing.
    void setRenderer(Renderer r) { renderer_ = std::move(r); }

    // --- tick steps (the loop calls them through its hooks)
    // Step 1: every clip in the tree, parents before children, back to front.
    void advance();
    // Step 3: scripts of the frames entered in step 1, in the same order.
    void runFrameScripts();
    // Step 4.
    void draw();

private:
    EventLoop* loop_;
    double width_ = kDesignWidth;
    double height_ = kDesignHeight;
    double displayWidth_ = kDesignWidth;
    double displayHeight_ = kDesignHeight;
    ScaleMode scaleMode_ = ScaleMode::ShowAll;
    std::uint32_t background_ = 0x000000;
    Renderer renderer_;
    // Step 1 fills entered_; step 3 works through it as the running list while step 1 of a
    // tick inside a script would fill a fresh one. Each list is held by pointer so that the
    // clips in it can find it.
    std::unique_ptr<EnteredClips> entered_ = std::make_unique<EnteredClips>();
    std::unique_ptr<EnteredClips> spare_;
};

}  // namespace rt
