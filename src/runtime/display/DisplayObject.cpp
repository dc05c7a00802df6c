/*
 * Works out placement, bounds and hits from the tree of parents, masks and hit areas. matrixTo
 * joins the local matrices up the parent chain, and space conversions and bounds rest on it. Hit
 * tests carry the point in two forms: local for the object's own shape and its children, global
 * for masks and hit areas, which may sit elsewhere in the tree. These recursions end because
 * setMask, setHitArea and adding a child use reaches to refuse a link that would close a cycle.
 * reaches in turn relies on gLinks and the user counts matching the links that are set.
 */
#include "runtime/display/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/display/Container.h"
#include "runtime/display/Stage.h"

// Sections: placement · size and bounds · colour, mask · tree · pointer listeners · hit tests

namespace rt {

namespace {
// Masks and hit areas set on live objects. While there are none, only children lead anywhere,
// so reaches() is a walk up from the target.
int gLinks = 0;
// Numbers the walks of reaches(): an object marked with the current walk has been seen in it.
std::uint64_t gReachWalks = 0;
}  // namespace

DisplayObject::~DisplayObject() {
    // Both pointers are still held while this body runs, so the objects they lead to can be
    // counted down here.
    if (mask_) --mask_->maskUsers_;
    if (hitArea_) --hitArea_->hitAreaUsers_;
    gLinks -= (mask_ ? 1 : 0) + (hitArea_ ? 1 : 0);
}

// --- placement

void DisplayObject::setRotation(double degrees) {
    double r = std::fmod(degrees, 360.0);
    // Brings the angle into the range above -180 up to and including 180: 270 becomes -90, -270
    // becomes 90 and -180 becomes 180.
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    rotation_ = r;
}

void DisplayObject::setAlpha(double v) {
    alpha_ = std::clamp(v, 0.0, 1.0);
}

Matrix DisplayObject::matrixTo(const DisplayObject* target) const {
    Matrix m;
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (o == target) return m;
        // The stage's own matrix is left out, so global space is the space inside the stage. With
        // the stage as target, the test above has already returned the same result.
        if (o->kind_ == DisplayKind::Stage) break;
        m = m.then(o->localMatrix());
    }
    // Reached when the target is null or not on the parent chain. For the latter the path goes up
    // to global space and back down through the target's inverse; a target without an inverse,
    // such as one scaled to zero, gives the all-zero matrix.
    if (!target) return m;
    auto inv = target->matrixTo(nullptr).inverted();
    return inv ? m.then(*inv) : Matrix{0, 0, 0, 0, 0, 0};
}

Point DisplayObject::localToGlobal(Point local) const {
    return matrixTo(nullptr).apply(local);
}

Point DisplayObject::globalToLocal(Point global) const {
    // An object whose matrix has no inverse answers 0, 0; stageToLocal lets a caller tell that
    // case apart.
    return stageToLocal(global).value_or(Point{});
}

std::optional<Point> DisplayObject::stageToLocal(Point global) const {
    auto inv = matrixTo(nullptr).inverted();
    if (!inv) return std::nullopt;
    return inv->apply(global);
}

// --- size and bounds

void DisplayObject::collectBounds(const Matrix& toTarget, Rect& acc, bool& any) const {
    Rect own = contentBounds();
    // An empty rectangle is skipped, since uniting it would stretch the result to a place where
    // nothing is drawn. The flag any marks whether acc holds a real rectangle yet.
    if (!own.isEmpty()) {
        Rect r = toTarget.applyBounds(own);
        acc = any ? acc.united(r) : r;
        any = true;
    }
    if (!isContainer()) return;
    // Hidden children count too, as visibility is not looked at.
    for (const auto& c : static_cast<const Container*>(this)->children())
        c->collectBounds(c->localMatrix().then(toTarget), acc, any);
}

Rect DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    Matrix m = matrixTo(targetSpace);
    Rect acc;
    bool any = false;
    collectBounds(m, acc, any);
    // Nothing with a size was found, so the answer is a zero-size rectangle at this object's
    // origin in the target space.
    if (!any) {
        Point o = m.apply({0, 0});
        return {o.x, o.y, 0, 0};
    }
    return acc;
}

double DisplayObject::width() const {
    Rect acc;
    bool any = false;
    // Using the local matrix measures the size in the parent's space, with scale and rotation
    // included.
    collectBounds(localMatrix(), acc, any);
    return any ? acc.width : 0;
}

double DisplayObject::height() const {
    Rect acc;
    bool any = false;
    collectBounds(localMatrix(), acc, any);
    return any ? acc.height : 0;
}

void DisplayObject::setWidth(double w) {
    // Measured in the object's own space, so the present scale does not enter: content 50 wide set
    // to 100 gives scale 2, whatever it was before. Content without width keeps its scale.
    Rect own = getBounds(this);
    if (own.width > 0) scaleX_ = w / own.width;
}

void DisplayObject::setHeight(double h) {
    Rect own = getBounds(this);
    if (own.height > 0) scaleY_ = h / own.height;
}

// --- colour, mask

ColorTransform DisplayObject::concatenatedColorTransform() const {
    ColorTransform ct = colorTransform_;
    for (const DisplayObject* p = parent_; p; p = p->parent_) ct = p->colorTransform_.concat(ct);
    return ct;
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> m) {
    if (m.get() == this) throw std::invalid_argument("an object cannot mask itself");
    if (m && m->reaches(this))
        throw std::invalid_argument(
            "setMask: the mask leads back to the object it masks (a cycle through masks, hit "
            "areas or children)");
    // The old mask is counted down before the assignment, which may destroy it. Replacing one mask
    // by another changes gLinks by 1 - 1 = 0, setting a first one by 1 and clearing it by -1.
    if (mask_) --mask_->maskUsers_;
    gLinks += (m ? 1 : 0) - (mask_ ? 1 : 0);
    mask_ = std::move(m);
    if (mask_) ++mask_->maskUsers_;
}

void DisplayObject::setHitArea(std::shared_ptr<DisplayObject> area) {
    if (area.get() == this) throw std::invalid_argument("an object cannot be its own hit area");
    if (area && area->reaches(this))
        throw std::invalid_argument(
            "setHitArea: the hit area leads back to its object (a cycle through masks, hit "
            "areas or children)");
    // Same order as in setMask: the old area must still be held when its count goes down.
    if (hitArea_) --hitArea_->hitAreaUsers_;
    gLinks += (area ? 1 : 0) - (hitArea_ ? 1 : 0);
    hitArea_ = std::move(area);
    if (hitArea_) ++hitArea_->hitAreaUsers_;
}

// --- tree

std::shared_ptr<Stage> DisplayObject::stage() const {
    const DisplayObject* top = this;
    while (top->parent_) top = top->parent_;
    if (top->kind_ != DisplayKind::Stage) return nullptr;
    return std::static_pointer_cast<Stage>(
        std::const_pointer_cast<DisplayObject>(top->weak_from_this().lock()));
}

std::shared_ptr<DisplayObject> DisplayObject::root() const {
    // Stops just below the stage. An object in a tree without a stage gets the top of that tree,
    // which is itself when it has no parent.
    const DisplayObject* top = this;
    while (top->parent_ && top->parent_->kind_ != DisplayKind::Stage) top = top->parent_;
    if (top->kind_ == DisplayKind::Stage) return nullptr;
    return std::const_pointer_cast<DisplayObject>(top->weak_from_this().lock());
}

bool DisplayObject::reaches(const DisplayObject* target) const {
    if (this == target) return true;
    if (!mask_ && !hitArea_ && !isContainer()) return false;
    // A gLinks count that is too low would send a tree with masks down this path, and a cycle
    // through a mask would go unnoticed.
    if (gLinks == 0) {
        for (const DisplayObject* o = target; o; o = o->parent_)
            if (o == this) return true;
        return false;
    }
    // Only a child, mask or hit area edge leads to an object: one in no container that masks
    // nothing and is no hit area (a clip being built) is reached from nowhere else.
    if (target && !target->parent_ && target->maskUsers_ == 0 && target->hitAreaUsers_ == 0)
        return false;
    // Reused between walks: one walk runs at a time and calls nothing outside.
    static std::vector<const DisplayObject*> todo;
    todo.clear();
    const std::uint64_t walk = ++gReachWalks;
    auto visit = [&](const DisplayObject* o) {
        if (!o || o->reachWalk_ == walk) return;
        // Marked when queued, not when handled, so an object reached by several links enters the
        // list once. The mark needs no clearing, because the next walk has a new number.
        o->reachWalk_ = walk;
        todo.push_back(o);
    };
    visit(this);
    while (!todo.empty()) {
        const DisplayObject* o = todo.back();
        todo.pop_back();
        if (o == target) return true;
        visit(o->mask_.get());
        visit(o->hitArea_.get());
        if (o->isContainer())
            for (const auto& c : static_cast<const Container*>(o)->children()) visit(c.get());
    }
    return false;
}

// --- pointer listeners

void DisplayObject::addEventListener(PointerEventType type, const void* key, PointerHandler fn) {
    // A second listener with the same type and key is ignored, and the first function stays.
    if (!fn || hasListener(type, key)) return;
    listeners_.push_back(std::make_shared<Listener>(Listener{type, key, std::move(fn)}));
}

void DisplayObject::removeEventListener(PointerEventType type, const void* key) {
    // Erasing alone would not stop a callListeners in progress, which works on its own copy of the
    // list; it checks this flag.
    for (auto& l : listeners_)
        if (l->type == type && l->key == key) l->removed = true;
    std::erase_if(listeners_, [](const auto& l) { return l->removed; });
}

void DisplayObject::removeAllEventListeners() {
    for (auto& l : listeners_) l->removed = true;
    listeners_.clear();
}

bool DisplayObject::hasListener(PointerEventType type) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [type](const auto& l) { return l->type == type; });
}

bool DisplayObject::hasListener(PointerEventType type, const void* key) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [type, key](const auto& l) { return l->type == type && l->key == key; });
}

void DisplayObject::callListeners(PointerEvent& event) {
    // A handler may drop the last reference to this object or edit its listeners. The held pointer
    // and the copied list let the loop finish: a listener removed meanwhile is skipped, and one
    // added meanwhile waits for the next event.
    auto keep = weak_from_this().lock();
    auto snapshot = listeners_;
    for (const auto& l : snapshot) {
        if (l->removed || l->type != event.type()) continue;
        EventLoop::guard("pointer", [&] { l->fn(event); });
    }
}

// --- hit tests

bool DisplayObject::maskAllows(Point global) const {
    return !mask_ || mask_->covers(global);
}

bool DisplayObject::covers(Point global) const {
    auto local = stageToLocal(global);
    // An object with no inverse matrix covers nothing.
    return local && coversAt(*local, global);
}

bool DisplayObject::coversAt(Point local, Point global) const {
    if (!maskAllows(global)) return false;
    if (hitTestLocal(local)) return true;
    if (!isContainer()) return false;
    const auto& kids = static_cast<const Container*>(this)->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        const DisplayObject& c = **it;
        // Children that are hidden or serve as masks add nothing to the covered area. The visible
        // flag of the object covers() was called on is not tested, so a hidden mask still works.
        if (!c.visible_ || c.isMask()) continue;
        auto inv = c.localMatrix().inverted();
        if (inv && c.coversAt(inv->apply(local), global)) return true;
    }
    return false;
}

bool DisplayObject::hitTestArea(Point local, Point global) const {
    // A hit area replaces the object's own shape and children altogether. It is tested in its own
    // space, and a hit area set on it is followed in turn.
    if (hitArea_) {
        auto inArea = hitArea_->stageToLocal(global);
        return inArea && hitArea_->hitTestArea(*inArea, global);
    }
    if (hitTestLocal(local)) return true;
    if (!isContainer()) return false;
    const auto& kids = static_cast<const Container*>(this)->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        const DisplayObject& c = **it;
        if (!c.visible_ || c.isMask() || !c.maskAllows(global)) continue;
        auto inv = c.localMatrix().inverted();
        if (inv && c.hitTestArea(inv->apply(local), global)) return true;
    }
    return false;
}

bool DisplayObject::hitTestTree(Point local, Point global) const {
    return visible_ && !isMask() && maskAllows(global) && hitTestArea(local, global);
}

bool DisplayObject::hitTestPoint(Point global) const {
    // hitTestTree looks only at this object and below, so hidden ancestors and their masks are
    // checked here first.
    for (const DisplayObject* o = parent_; o; o = o->parent_)
        if (!o->visible_ || !o->maskAllows(global)) return false;
    auto local = stageToLocal(global);
    return local && hitTestTree(*local, global);
}

}  // namespace rt
