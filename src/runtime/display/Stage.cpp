#include "runtime/display/Stage.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/display/Clip.h"

namespace rt {

Stage::Stage(EventLoop& loop) : Container(DisplayKind::Stage), loop_(&loop) {
    loop_->setStageHooks({[this] { advance(); }, [this] { runFrameScripts(); }, [this] { draw(); }},
                         this);
}

Stage::~Stage() {
    loop_->clearStageHooks(this);
}

void Stage::setStageSize(double w, double h) {
    width_ = w;
    height_ = h;
}

void Stage::setDisplaySize(double w, double h) {
    displayWidth_ = w;
    displayHeight_ = h;
}

Matrix Stage::displayMatrix() const {
    if (scaleMode_ == ScaleMode::NoScale || width_ <= 0 || height_ <= 0) return {};
    double s = std::min(displayWidth_ / width_, displayHeight_ / height_);
    return {s, 0, 0, s, (displayWidth_ - width_ * s) / 2, (displayHeight_ - height_ * s) / 2};
}

Point Stage::displayToStage(Point display) const {
    auto inv = displayMatrix().inverted();
    return inv ? inv->apply(display) : Point{};
}

namespace {
// Step 1 runs no outside code, and a clip's step edits only its own list (its timeline's
// children enter and leave; an entering child has no other parent), so each list is walked in
// place: a list is read only after its owner has stepped, and no step below can change it.
// An edit to a list while it is walked would break that rule; the walk stops with an error.
// A subtree marked idle is passed over: no clip in it would move or enter a frame.
void advanceTree(Container& obj, EnteredClips& entered) {
    const auto& kids = obj.children();
    const std::uint32_t edits = obj.childEdits();
    bool idle = true;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        DisplayObject& c = *kids[i];
        if (!c.isContainer()) continue;  // a leaf has nothing to step
        auto& sub = static_cast<Container&>(c);
        if (sub.stepIdle()) continue;
        if (c.kind() == DisplayKind::Clip) static_cast<Clip&>(c).advance(entered);
        advanceTree(sub, entered);
        if (obj.childEdits() != edits)
            throw std::logic_error("display list changed while the clips stepped");
        idle = idle && sub.stepIdle();
    }
    if (obj.kind() == DisplayKind::Clip && static_cast<const Clip&>(obj).willStep()) idle = false;
    obj.setStepIdle(idle);
}
}  // namespace

void Stage::advance() {
    entered_->clear();
    advanceTree(*this, *entered_);
}

void Stage::runFrameScripts() {
    // A script may drop the stage: the running list is held here, the stage checked at the end.
    const std::weak_ptr<const DisplayObject> self = weak_from_this();
    std::unique_ptr<EnteredClips> running = std::move(entered_);
    entered_ = spare_ ? std::move(spare_) : std::make_unique<EnteredClips>();
    for (std::size_t i = 0; i < running->size(); ++i) {
        Clip* c = running->take(i);
        if (!c) continue;  // died meanwhile
        if (!c->hasEnteredScript()) {
            c->passEnteredScript();
            continue;
        }
        // The clip lives through its own script.
        auto clip = std::static_pointer_cast<Clip>(c->weak_from_this().lock());
        if (clip) EventLoop::guard("frame script", [&] { clip->runEnteredScript(); });
    }
    running->clear();
    if (!self.expired()) spare_ = std::move(running);
}

void Stage::draw() {
    if (renderer_) renderer_(*this);
}

}  // namespace rt
