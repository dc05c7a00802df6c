#include "runtime/display/Stage.h"

#include <algorithm>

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
// Each container's children are taken onto `walk` before any of them steps (a clip's step edits
// its list); one buffer serves the whole walk, so a tick allocates nothing once it has grown.
void advanceTree(const DisplayObject& obj, std::vector<std::shared_ptr<DisplayObject>>& walk,
                 std::vector<std::weak_ptr<Clip>>& entered) {
    if (!obj.isContainer()) return;
    const auto& kids = static_cast<const Container&>(obj).children();
    const std::size_t base = walk.size();
    for (const auto& c : kids)
        if (c->isContainer()) walk.push_back(c);  // a leaf has nothing to step
    const std::size_t end = walk.size();
    for (std::size_t i = base; i < end; ++i) {
        DisplayObject& c = *walk[i];  // the slot may move as the walk grows; the object stays
        if (c.kind() == DisplayKind::Clip) static_cast<Clip&>(c).advance(entered);
        advanceTree(c, walk, entered);
    }
    walk.resize(base);
}
}  // namespace

void Stage::advance() {
    entered_.clear();
    walk_.clear();  // left over only when a step threw
    advanceTree(*this, walk_, entered_);
}

void Stage::runFrameScripts() {
    auto entered = std::move(entered_);
    entered_.clear();
    for (const auto& w : entered) {
        auto clip = w.lock();
        if (clip) EventLoop::guard("frame script", [&] { clip->runEnteredScript(); });
    }
}

void Stage::draw() {
    if (renderer_) renderer_(*this);
}

}  // namespace rt
