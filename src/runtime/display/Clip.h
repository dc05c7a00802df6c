#pragma once
// A timeline clip: a container with numbered frames (from 1), labels and frame scripts.
//
// Tick contract (driven by the Stage): in step 1 every playing clip on the stage moves its
// playhead one frame (past the last frame it wraps to 1; a one-frame clip stays); in step 3
// the scripts of the frames entered in step 1 run. A new clip enters frame 1 on its first
// tick instead of moving, so frame 1's script runs before the clip ever advances. A goto
// (from code or from a frame script) runs the target frame's script at once, unless the
// playhead is already there. A frame's data actions run before its code script.
//
// Placed children of the symbol are built in the constructor, before a subclass's constructor
// body runs; child<T>() and optionalChild<T>() find them. A placed child with a frame span is
// in the display list only while the playhead is inside the span, at its depth among the other
// placed children; its instance is kept, so a bound pointer stays valid. A placed child that
// code removes or moves elsewhere (also while its span has it out) is no longer managed by the
// timeline.
//
// Sections: construction · frames and labels · playback · frame scripts · placed children ·
//           tick steps · content

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/ClipDef.h"
#include "runtime/display/Container.h"

namespace rt {

class Clip;

// The clips that entered a frame in step 1, in order, for step 3 (the Stage keeps them). A clip
// is in at most one such list; one that dies leaves an empty slot behind.
class EnteredClips {
public:
    EnteredClips() = default;
    EnteredClips(const EnteredClips&) = delete;
    EnteredClips& operator=(const EnteredClips&) = delete;
    ~EnteredClips() { clear(); }

    void add(Clip& clip);
    void clear();
    std::size_t size() const { return clips_.size(); }
    // Null for a clip that died; the clip is out of the list once it has been taken.
    Clip* take(std::size_t i);

private:
    friend class Clip;
    std::vector<Clip*> clips_;
};

class Clip : public Container {
public:
    using FrameScript = std::function<void()>;

    // --- construction
    // One empty frame, no symbol.
    Clip();
    // Takes frames, labels, data scripts and placed children from the resolver's symbol.
    // An unknown symbol or a missing resolver throws std::invalid_argument.
    explicit Clip(std::string_view symbol);
    // The same from a definition given directly (the clip keeps its own copy); placed
    // children are still built through the resolver (text fields through the text factory).
    explicit Clip(const ClipDef& def);
    // A definition that the resolver keeps for the whole run, shared instead of copied; the
    // code frame scripts of its symbol are left to the caller (the resolver's instantiate).
    struct SharedDef {
        const ClipDef& def;
    };
    explicit Clip(SharedDef shared);
    ~Clip() override;

    const std::string& symbol() const { return def_->name; }
    const ClipDef& def() const { return *def_; }

    // --- frames and labels
    int currentFrame() const { return frame_; }
    int totalFrames() const { return def_->frames; }
    const std::map<int, std::string>& labels() const { return def_->labels; }
    // The label on exactly this frame, or empty.
    const std::string& currentFrameLabel() const;
    // The last label at or before this frame, or empty.
    const std::string& currentLabel() const;
    // The frame of a label; an unknown label throws std::invalid_argument naming it.
    int frameOfLabel(std::string_view label) const;

    // --- playback; frame numbers are clamped to 1..totalFrames
    bool isPlaying() const { return playing_; }
    void play() { setPlaying(true); }
    void stop() { playing_ = false; }
    void gotoAndStop(int frame);
    void gotoAndStop(std::string_view label) { gotoAndStop(frameOfLabel(label)); }
    void gotoAndPlay(int frame);
    void gotoAndPlay(std::string_view label) { gotoAndPlay(frameOfLabel(label)); }
    // Stop on the next / previous frame (no wrap).
    void nextFrame();
    void prevFrame();

    // --- frame scripts
    // Sets the code script of a frame (1..totalFrames, else std::invalid_argument), replacing
    // the one before; an empty function removes it.
    void addFrameScript(int frame, FrameScript fn);

    // --- placed children, by instance name
    // Required: a missing child or one of another type throws std::invalid_argument naming the
    // symbol and the child.
    template <class T = Clip>
    std::shared_ptr<T> child(std::string_view name) const {
        auto obj = findPlaced(name);
        if (!obj) throw std::invalid_argument(childError(name, "has no child"));
        auto typed = std::dynamic_pointer_cast<T>(obj);
        if (!typed) throw std::invalid_argument(childError(name, "has a child of another type"));
        return typed;
    }
    // Soft: null when missing or of another type.
    template <class T = Clip>
    std::shared_ptr<T> optionalChild(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(findPlaced(name));
    }

    // --- tick steps (called by the Stage)
    // Step 1 for this clip alone; a clip that enters a frame adds itself to `entered`.
    void advance(EnteredClips& entered) {
        if (stepTimeline()) entered.add(*this);
    }
    // Step 3: runs the script of the frame entered in step 1, if no goto came in between.
    void runEnteredScript();
    // Whether step 3 would run anything for this clip (a script on the entered frame).
    bool hasEnteredScript() const;
    // Step 3 without running anything, for a clip that has no script there.
    void passEnteredScript() { pendingScript_ = false; }
    // Whether step 1 would do anything for this clip on the next tick.
    bool willStep() const { return fresh_ || (playing_ && totalFrames() > 1); }

    // --- content: the placeholder rectangle of the symbol's look (hit only when filled)
    // The registration point: the point of the art (look and placed children) that lies at
    // the clip's origin, so the clip is placed, scaled and turned about it (0, 0 unless the
    // owner's art sets it). Setting it moves the look and every placed child.
    Point registration() const { return registration_; }
    void setRegistration(Point p);
    // The placeholder look's rectangle in the clip's space.
    Rect lookBox() const;

    Rect contentBounds() const override;
    bool hitTestLocal(Point local) const override;

protected:
    void childRemoved(DisplayObject& child) override;
    void timelineChildPlaced(DisplayObject& child) override;

private:
    struct Placed {
        const ClipDef::Child* def;
        std::shared_ptr<DisplayObject> obj;
        int first = 1, last = 1;  // the frame span, the last frame resolved
        bool managed = true;
        // Put in by the timeline and not taken out since. While it stays managed it is still
        // here: any removal makes it unmanaged (childRemoved).
        bool in = false;
        // Taken into a container since the timeline last took it out (or built it): only
        // then can its parent or placements differ from what they were.
        bool moved = false;
        std::uint32_t placements = 0;  // obj->placements() when the timeline last took it out
        bool inSpan(int frame) const { return frame >= first && frame <= last; }
    };

    friend class EnteredClips;

    // Step 1; true when the clip entered a frame.
    bool stepTimeline();
    void build();
    std::shared_ptr<DisplayObject> makeChild(const ClipDef::Child& c);
    std::shared_ptr<DisplayObject> findPlaced(std::string_view name) const;
    std::string childError(std::string_view name, const char* what) const;
    void setPlaying(bool play) {
        if (play && !playing_) wakeStep();
        playing_ = play;
    }
    void gotoFrame(int frame, bool play);
    void setFrame(int frame);
    void updateSpans();
    // The place in placed_ of a child of this clip that the timeline manages, or placed_.size().
    std::size_t rankOf(const DisplayObject* child) const;
    void runScript(int frame);
    void runAction(const ClipDef::Action& a);

    std::shared_ptr<const ClipDef> def_;
    std::map<int, FrameScript> scripts_;
    std::vector<Placed> placed_;  // back to front
    Point registration_;
    int frame_ = 1;
    bool playing_ = true;
    bool fresh_ = true;
    bool pendingScript_ = false;
    bool timelineEdit_ = false;
    int scriptDepth_ = 0;
    EnteredClips* enteredIn_ = nullptr;  // the list of step 3 this clip waits in
    std::uint32_t enteredAt_ = 0;
};

}  // namespace rt
