#pragma once
// The loading cover's frame protocol. Frames: 1 rest (hidden, off the stage), 2..9 covering,
// 10 covered, 11 held, 13..16 opening, 18 open and done (the cover leaves the display, the
// stored callback runs once). The owner adds the cover on top before startFadeOut and must call
// keepFadeOut on the tick the cover shows frame 10.

#include <functional>
#include <memory>
#include <string_view>

#include "runtime/display/Clip.h"

namespace zemdo {

class BaseLoading : public rt::Clip {
public:
    static constexpr int FRAME_REST = 1;
    static constexpr int FRAME_COVER_START = 2;
    static constexpr int FRAME_COVERED = 10;
    static constexpr int FRAME_HELD = 11;
    static constexpr int FRAME_DONE = 18;

    explicit BaseLoading(std::string_view symbol);
    ~BaseLoading() override;

    void setup(std::shared_ptr<rt::Clip> inner) { innerMc = std::move(inner); }

    bool isShown() const { return parent() != nullptr; }
    void startFadeOut();
    bool isFadingOut() const { return currentFrame() < FRAME_COVERED; }
    bool isFinishedFadeOut() const { return currentFrame() == FRAME_COVERED; }
    void keepFadeOut();
    void startFadeIn(std::function<void()> callback = {});
    bool isFadingIn() const { return currentFrame() > 12 && currentFrame() < 17; }
    bool isFinishedFadeIn() const { return currentFrame() == FRAME_DONE; }

    void changeToLoading();
    void changeToPreInter();
    void changeToShowInterNow();

    const std::shared_ptr<rt::Clip>& inner() const { return innerMc; }

protected:
    // Registers the per-tick end check.
    virtual void _startFadeOut();
    // Keeps the callback, replacing any kept one.
    virtual void _startFadeIn(std::function<void()> callback);

    std::shared_ptr<rt::Clip> innerMc;
    std::function<void()> fadeInFinishedCallback;

private:
    void endCheck();
    const void* tickKey() const { return static_cast<const rt::DisplayObject*>(this); }
};

}  // namespace zemdo
