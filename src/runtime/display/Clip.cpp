/*
 * Plays a symbol's timeline: it builds the children a definition lists, keeps in the display tree
 * those whose frame span holds the current frame, and runs the scripts of frames as they are
 * entered. The playhead moves in two ways: gotoFrame() runs the new frame's script at once, while
 * stepTimeline() leaves it pending for runEnteredScript(). Both end in updateSpans(), which adds
 * and removes children but leaves alone those that code has taken over. EnteredClips is a list of
 * raw clip pointers whose slots the clips themselves empty when they are destroyed.
 */
#include "runtime/display/Clip.h"

#include <algorithm>
#include <string>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"

// Sections: construction · frames and labels · playback · frame scripts · placed children ·
//           tick steps · content

namespace rt {

namespace {
// The label getters return references, so "no label" needs a string that outlives the call.
const std::string kNoLabel;
constexpr int kMaxScriptDepth = 64;

std::shared_ptr<const ClipDef> emptyDef() {
    static const auto def = std::make_shared<const ClipDef>();
    return def;
}

// The result is a shared_ptr with a pointer but no owner: it deletes nothing when it goes, so it
// fits beside the definitions that clips do own.
std::shared_ptr<const ClipDef> lookUp(std::string_view symbol) {
    SymbolResolver* r = symbolResolver();
    if (!r) throw std::invalid_argument("clip '" + std::string(symbol) + "': no symbol resolver");
    const ClipDef* def = r->find(symbol);
    if (!def) throw std::invalid_argument("unknown symbol '" + std::string(symbol) + "'");
    // The resolver owns its definitions for the whole run.
    return std::shared_ptr<const ClipDef>(std::shared_ptr<const ClipDef>{}, def);
}
}  // namespace

// --- construction

Clip::Clip() : Container(DisplayKind::Clip), def_(emptyDef()) {}

Clip::Clip(std::string_view symbol) : Container(DisplayKind::Clip), def_(lookUp(symbol)) {
    build();
    // Comes after build(), so the attached code finds the children in place.
    if (SymbolResolver* r = symbolResolver()) r->attachCode(*this, symbol);
}

// Copies the definition, so the caller's may go away; the children's Placed records point into
// this copy.
Clip::Clip(const ClipDef& def)
    : Container(DisplayKind::Clip), def_(std::make_shared<const ClipDef>(def)) {
    build();
}

// Makes no copy: the caller must keep the definition alive as long as the clip.
Clip::Clip(SharedDef shared)
    : Container(DisplayKind::Clip),
      def_(std::shared_ptr<const ClipDef>(std::shared_ptr<const ClipDef>{}, &shared.def)) {
    build();
}

Clip::~Clip() {
    // Empties the clip's slot, so a list still being worked through finds null there and not a
    // dangling pointer.
    if (enteredIn_) enteredIn_->clips_[enteredAt_] = nullptr;
    // A child held elsewhere too outlives this clip: it must not call back here.
    for (const Placed& p : placed_) {
        // placed_ holds one reference, and the container a second while the child is still in this
        // clip. A higher count means somebody else holds the child.
        const long own = p.obj->parent_ == this ? 2 : 1;
        if (p.obj.use_count() > own) p.obj->timelineOwner_ = nullptr;
    }
}

void Clip::build() {
    if (def_->frames < 1) throw std::invalid_argument("symbol '" + def_->name + "' has no frames");
    const auto& children = def_->children;
    auto byDepth = [](const ClipDef::Child& l, const ClipDef::Child& r) {
        return l.depth < r.depth;
    };
    // Art lists its children back to front as a rule: then the list is the order.
    std::vector<const ClipDef::Child*> order;
    if (!std::is_sorted(children.begin(), children.end(), byDepth)) {
        order.reserve(children.size());
        for (const auto& c : children) order.push_back(&c);
        // Stable, so children of equal depth keep the order of the list.
        std::stable_sort(order.begin(), order.end(),
                         [&](const auto* l, const auto* r) { return byDepth(*l, *r); });
    }
    placed_.reserve(children.size());
    reserveChildren(children.size());
    for (std::size_t k = 0; k < children.size(); ++k) {
        const ClipDef::Child* c = order.empty() ? &children[k] : order[k];
        auto obj = makeChild(*c);
        // A child that cannot be built is logged and left out. placed_ can therefore be shorter
        // than the definition's list, and ranks are indexes into placed_, not into that list.
        if (!obj) {
            logLine(LogLevel::Error, "[display] symbol '" + def_->name + "': child '" + c->name +
                                         "' (" + c->symbol + ") could not be built");
            continue;
        }
        obj->setName(c->name);
        obj->setX(obj->x() + c->x);  // a factory may place the object inside its slot
        obj->setY(obj->y() + c->y);
        if (c->width) obj->setWidth(*c->width);
        if (c->height) obj->setHeight(*c->height);
        // Applied before the class's constructor body in the art's model: a class that hides
        // itself stays hidden.
        if (!c->visible) obj->setVisible(false);
        if (c->alpha != 1) obj->setAlpha(c->alpha);
        if (c->regX != 0 || c->regY != 0) {
            if (auto clip = std::dynamic_pointer_cast<Clip>(obj))
                clip->setRegistration({c->regX, c->regY});
            else
                logLine(LogLevel::Error, "[display] symbol '" + def_->name + "': child '" +
                                             c->name + "': a registration point needs a clip");
        }
        // Read before obj is moved into the record below. updateSpans() compares the count later
        // to see whether code has placed the child elsewhere.
        const std::uint32_t placements = obj->placements();
        obj->timelineOwner_ = this;
        obj->timelineRank_ = static_cast<std::uint32_t>(placed_.size());
        // A last frame of 0 means "to the end": in a symbol of 10 frames the span then ends at 10.
        const int last = c->lastFrame > 0 ? c->lastFrame : def_->frames;
        placed_.push_back({c, std::move(obj), c->firstFrame, last, true, false, false, placements});
    }
    // No child is in the tree until this call, which adds those whose span holds the current
    // frame.
    updateSpans();
}

std::shared_ptr<DisplayObject> Clip::makeChild(const ClipDef::Child& c) {
    if (c.kind == ClipDef::Kind::Text && c.symbol.empty()) {
        const auto& factory = textFieldFactory();
        return factory ? factory(c) : nullptr;
    }
    SymbolResolver* r = symbolResolver();
    return r ? r->instantiate(c.symbol) : nullptr;
}

// --- frames and labels

const std::string& Clip::currentFrameLabel() const {
    auto it = def_->labels.find(frame_);
    return it == def_->labels.end() ? kNoLabel : it->second;
}

const std::string& Clip::currentLabel() const {
    // Finds the first label after the current frame; the one before it is in force. With labels on
    // 1 and 10, frame 5 gives the label of 1 and frame 12 that of 10.
    auto it = def_->labels.upper_bound(frame_);
    if (it == def_->labels.begin()) return kNoLabel;
    return std::prev(it)->second;
}

int Clip::frameOfLabel(std::string_view label) const {
    // The map runs in frame order, so a label used twice gives its earliest frame.
    for (const auto& [frame, name] : def_->labels)
        if (name == label) return frame;
    throw std::invalid_argument("clip '" + def_->name + "' has no label '" + std::string(label) +
                                "'");
}

// --- playback

void Clip::gotoAndStop(int frame) {
    gotoFrame(frame, false);
}
void Clip::gotoAndPlay(int frame) {
    gotoFrame(frame, true);
}

void Clip::nextFrame() {
    gotoFrame(std::min(frame_ + 1, totalFrames()), false);
}
void Clip::prevFrame() {
    gotoFrame(std::max(frame_ - 1, 1), false);
}

// Clamps the frame and sets the play state even when the playhead stays put. A frame's script runs
// just on entering it, but a fresh clip counts as entering, so a first goto to frame 1 does run
// that script.
void Clip::gotoFrame(int frame, bool play) {
    auto keep = weak_from_this().lock();  // a script may drop the last outside reference
    frame = std::clamp(frame, 1, totalFrames());
    // Set before the script runs, so that a stop() or play() in the script has the last word.
    setPlaying(play);
    bool entering = fresh_ || frame != frame_;
    fresh_ = false;
    if (!entering) return;
    // Drops a script left pending by stepTimeline(): it belongs to the frame being left, and the
    // new frame's script runs below.
    pendingScript_ = false;
    setFrame(frame);
    runScript(frame);
}

void Clip::setFrame(int frame) {
    frame_ = frame;
    updateSpans();
}

// --- frame scripts

void Clip::addFrameScript(int frame, FrameScript fn) {
    if (frame < 1 || frame > totalFrames())
        throw std::invalid_argument("clip '" + def_->name + "': no frame " + std::to_string(frame) +
                                    " for a script");
    if (fn)
        scripts_[frame] = std::move(fn);
    else
        scripts_.erase(frame);
}

void Clip::runScript(int frame) {
    // Scripts that send the clip back and forth between frames would otherwise recurse until the
    // stack runs out.
    if (scriptDepth_ >= kMaxScriptDepth)
        throw std::logic_error("clip '" + def_->name + "': frame scripts go to each other");
    ++scriptDepth_;
    // Lowers the count on each way out, exceptions included.
    struct Depth {
        int& d;
        ~Depth() { --d; }
    } depth{scriptDepth_};
    // The definition's actions run first, then the script that code added for the frame.
    for (const auto& s : def_->scripts) {
        if (s.frame != frame) continue;
        for (const auto& a : s.actions) {
            runAction(a);
            // The rest of this frame's actions and its added script no longer apply; gotoFrame()
            // has already run the script of the frame it went to.
            if (frame_ != frame) return;  // an action moved the playhead
        }
    }
    auto it = scripts_.find(frame);
    if (it == scripts_.end()) return;
    FrameScript fn = it->second;  // the script may replace itself
    fn();
}

void Clip::runAction(const ClipDef::Action& a) {
    using Op = ClipDef::Action::Op;
    switch (a.op) {
        case Op::Stop:
            stop();
            return;
        case Op::Play:
            play();
            return;
        case Op::Hide:
            setVisible(false);
            return;
        case Op::Show:
            setVisible(true);
            return;
        case Op::ChildGotoAndStop:
        case Op::ChildGotoAndPlay:
            break;
    }
    auto target = optionalChild<Clip>(a.child);
    if (!target) {
        logLine(LogLevel::Error,
                "[display] symbol '" + def_->name + "' frame action: no clip '" + a.child + "'");
        return;
    }
    bool playOn = a.op == Op::ChildGotoAndPlay;
    if (a.label.empty()) {
        target->gotoFrame(a.frame, playOn);
        return;
    }
    // A label the target lacks is logged, and the frame's remaining actions still run.
    try {
        target->gotoFrame(target->frameOfLabel(a.label), playOn);
    } catch (const std::invalid_argument& e) {
        logLine(LogLevel::Error, std::string("[display] frame action: ") + e.what());
    }
}

// --- placed children

std::shared_ptr<DisplayObject> Clip::findPlaced(std::string_view name) const {
    // Searches the placed children first because those out of their span are not in the container,
    // where getChildByName() looks. The names compared are those of the definition, so renaming an
    // object does not hide it here.
    for (const auto& p : placed_)
        if (p.def->name == name) return p.obj;
    return getChildByName(name);
}

std::string Clip::childError(std::string_view name, const char* what) const {
    return "symbol '" + def_->name + "' " + what + " '" + std::string(name) + "'";
}

// Returns the child's index in placed_, or placed_.size() for a child that code added or took
// over. The stored rank is a hint and is checked against the record before use.
std::size_t Clip::rankOf(const DisplayObject* child) const {
    const std::size_t r = child->timelineRank_;
    if (child->timelineOwner_ != this || r >= placed_.size()) return placed_.size();
    const Placed& p = placed_[r];
    return p.managed && p.obj.get() == child ? r : placed_.size();
}

// Works in two passes: the first finds out whether anything must change and releases children that
// code has moved, the second edits the container.
void Clip::updateSpans() {
    // Out of its span a child is held here only; if code put it into a container meanwhile
    // (even one it has left again), it is no longer the timeline's.
    bool change = false;
    for (Placed& p : placed_) {
        if (!p.managed) continue;
        if (p.in) {
            change = change || !p.inSpan(frame_);
            continue;
        }
        if (!p.moved) {  // still in no container, placed as often as when taken out
            change = change || p.inSpan(frame_);
            continue;
        }
        const bool here = p.obj->parent() == this;
        // The child sits in another container, or its placement count shows that it has been in
        // one since the timeline took it out. From here on the timeline leaves it alone.
        if (!here && (p.obj->parent() || p.obj->placements() != p.placements)) {
            p.managed = false;
            continue;
        }
        change = change || here != p.inSpan(frame_);
    }
    if (!change) return;

    // Linear in the children: leavers taken out back to front, then the entering ones merged
    // in by rank in one pass.
    const std::size_t none = placed_.size();
    // While this is set, childRemoved() and timelineChildPlaced() ignore the calls caused by the
    // edits below; without it the timeline would lose hold of its own children.
    timelineEdit_ = true;
    struct Edit {
        bool& flag;
        ~Edit() { flag = false; }
    } edit{timelineEdit_};
    // Going backwards, a removal does not shift the indexes still to be visited.
    for (int k = numChildren() - 1; k >= 0; --k) {
        const std::size_t r = rankOf(children()[static_cast<std::size_t>(k)].get());
        if (r == none || placed_[r].inSpan(frame_)) continue;
        Placed& p = placed_[r];
        removeChildAt(k);
        p.in = false;
        p.moved = false;
        // Taken after the removal, as the count against which a later placement by code shows up.
        p.placements = p.obj->placements();
    }
    // Each entering child goes after the last child placed before it and before any placed
    // after it; children that code added keep their places.
    int scan = 0, at = 0;
    // With ranks 0 and 2 in the container and a code-added X between them, entering rank 1 scans
    // past 0 (at = 1) and X, stops at 2 and inserts at 1, giving 0, 1, X, 2. Both positions carry
    // over to the next child, as ranks rise.
    for (std::size_t i = 0; i < placed_.size(); ++i) {
        Placed& p = placed_[i];
        if (!p.managed || p.in || !p.inSpan(frame_) || p.obj->parent() == this) continue;
        while (scan < numChildren()) {
            const std::size_t r = rankOf(children()[static_cast<std::size_t>(scan)].get());
            if (r != none && r > i) break;
            if (r != none) at = scan + 1;
            ++scan;
        }
        addChildAt(p.obj, at);
        p.in = true;
        ++at;
        ++scan;
    }
}

void Clip::timelineChildPlaced(DisplayObject& child) {
    if (timelineEdit_) return;
    const std::size_t r = child.timelineRank_;
    // Makes the next updateSpans() look at where the child really is, where it would otherwise
    // take it to be in no container.
    if (r < placed_.size() && placed_[r].obj.get() == &child) placed_[r].moved = true;
}

void Clip::childRemoved(DisplayObject& child) {
    if (timelineEdit_) return;
    // Code took the child out, so the timeline does not put it back. It stays in placed_, where
    // findPlaced() still finds it.
    for (auto& p : placed_)
        if (p.obj.get() == &child) p.managed = false;
}

// --- tick steps

bool Clip::stepTimeline() {
    if (fresh_) {
        fresh_ = false;
    } else {
        if (!playing_ || totalFrames() <= 1) return false;
        setFrame(frame_ == totalFrames() ? 1 : frame_ + 1);
    }
    pendingScript_ = true;
    return true;
}

void Clip::runEnteredScript() {
    if (!pendingScript_) return;
    // Cleared before the run, so the script is not run a second time for the same entry.
    pendingScript_ = false;
    runScript(frame_);
}

bool Clip::hasEnteredScript() const {
    if (!pendingScript_) return false;
    for (const auto& s : def_->scripts)
        if (s.frame == frame_ && !s.actions.empty()) return true;
    return scripts_.contains(frame_);
}

// A clip is in one list at a time. Its old slot is set to null and not erased, because the other
// clips remember their slots by index.
void EnteredClips::add(Clip& clip) {
    if (clip.enteredIn_) clip.enteredIn_->clips_[clip.enteredAt_] = nullptr;
    clip.enteredIn_ = this;
    clip.enteredAt_ = static_cast<std::uint32_t>(clips_.size());
    clips_.push_back(&clip);
}

// Gives null when the clip has been destroyed, added again or already taken; i must be below the
// list's size.
Clip* EnteredClips::take(std::size_t i) {
    Clip* c = clips_[i];
    if (c) {
        c->enteredIn_ = nullptr;
        clips_[i] = nullptr;
    }
    return c;
}

void EnteredClips::clear() {
    // Cuts the links back first: a clip that kept one would write into a slot that is gone when it
    // is destroyed or added again.
    for (Clip* c : clips_)
        if (c) c->enteredIn_ = nullptr;
    clips_.clear();
}

// --- content

void Clip::setRegistration(Point p) {
    const double dx = p.x - registration_.x, dy = p.y - registration_.y;
    registration_ = p;
    for (const Placed& c : placed_) {
        c.obj->setX(c.obj->x() - dx);
        c.obj->setY(c.obj->y() - dy);
    }
}

Rect Clip::lookBox() const {
    return {-registration_.x, -registration_.y, def_->width, def_->height};
}

Rect Clip::contentBounds() const {
    const auto& look = def_->look;
    // A border alone gives the clip bounds, but hitTestLocal() needs a fill to report a hit.
    if (!look.fill && !look.border) return {};
    return lookBox();
}

bool Clip::hitTestLocal(Point local) const {
    if (!def_->look.fill) return false;
    const Rect box = lookBox();
    if (!def_->look.round) return box.contains(local);
    // Guards the divisions by half the width and height below.
    if (box.isEmpty()) return false;
    // Scales the box to a circle of radius 1 around its centre. In a 100 by 40 box at (0, 0), the
    // point (80, 30) gives 0.6 and 0.5, so 0.36 + 0.25 = 0.61 is a hit; the corner (100, 40) gives
    // 2 and is a miss.
    const double dx = (local.x - (box.x + box.width / 2)) / (box.width / 2);
    const double dy = (local.y - (box.y + box.height / 2)) / (box.height / 2);
    return dx * dx + dy * dy <= 1;
}

}  // namespace rt
