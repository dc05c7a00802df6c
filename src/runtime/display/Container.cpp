/*
 * Keeps the child list and the parent pointers in step: insertion and removal go through
 * insertChild and detachAt, which update both sides, count the edit and call the hooks that
 * subclasses override. A child held by another container is taken out of it first. The argument
 * checks run before anything changes, so a refused call leaves both trees as they were. Name
 * lookups read the list from the back, while contains and wakeStep follow parent pointers upward.
 */
#include "runtime/display/Container.h"

#include <stdexcept>
#include <string>

namespace rt {

Container::~Container() {
    // A child may outlive its container through another shared_ptr, so its raw parent pointer must
    // not be left dangling. childRemoved is not called here.
    for (auto& c : children_) c->parent_ = nullptr;
}

void Container::insertChild(std::shared_ptr<DisplayObject> child, int index) {
    if (!child) throw std::invalid_argument("addChild: null child");
    if (child.get() == this ||
        (child->isContainer() && static_cast<const Container*>(child.get())->contains(this)))
        throw std::invalid_argument("addChild: a container cannot hold itself or an ancestor");
    if (child->parent_ == this) {
        // Already here: this is a move; the index counts without the child.
        if (index < 0 || index > numChildren())
            throw std::out_of_range("addChildAt: index " + std::to_string(index));
        // Of three children, addChild passes index 3 for one already here; the list without it has
        // two, so it lands at 2, the front.
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return;
    }
    if (index < 0 || index > numChildren())
        throw std::out_of_range("addChildAt: index " + std::to_string(index));
    if (child->reaches(this))
        throw std::invalid_argument(
            "addChild: the child leads back to the container through a mask or hit area (a "
            "cycle)");
    if (child->parent_) child->parent_->removeChild(child.get());
    child->parent_ = this;
    ++child->placements_;
    // The hook sees the new parent and placement count, but the child is not in the list yet.
    if (child->timelineOwner_) child->timelineOwner_->timelineChildPlaced(*child);
    children_.insert(children_.begin() + index, std::move(child));
    ++childEdits_;
    wakeStep();
}

std::shared_ptr<DisplayObject> Container::detachAt(std::size_t index) {
    // This copy keeps the child alive once the list drops its reference, which may be the last
    // one.
    auto child = children_[index];
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    ++childEdits_;
    child->parent_ = nullptr;
    childRemoved(*child);
    return child;
}

std::shared_ptr<DisplayObject> Container::removeChild(const DisplayObject* child) {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return detachAt(i);
    return nullptr;
}

std::shared_ptr<DisplayObject> Container::removeChildAt(int index) {
    if (index < 0 || index >= numChildren())
        throw std::out_of_range("removeChildAt: index " + std::to_string(index));
    return detachAt(static_cast<std::size_t>(index));
}

void Container::removeChildren() {
    while (!children_.empty()) detachAt(children_.size() - 1);
}

std::shared_ptr<DisplayObject> Container::getChildAt(int index) const {
    if (index < 0 || index >= numChildren())
        throw std::out_of_range("getChildAt: index " + std::to_string(index));
    return children_[static_cast<std::size_t>(index)];
}

int Container::getChildIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    throw std::invalid_argument("getChildIndex: not a child");
}

void Container::setChildIndex(const DisplayObject* child, int index) {
    int from = getChildIndex(child);
    if (index < 0 || index >= numChildren())
        throw std::out_of_range("setChildIndex: index " + std::to_string(index));
    auto keep = children_[static_cast<std::size_t>(from)];
    children_.erase(children_.begin() + from);
    // With the child erased first, index is its final place: moving A to 2 in A B C D gives B C D,
    // then B C A D.
    children_.insert(children_.begin() + index, std::move(keep));
    ++childEdits_;
}

std::shared_ptr<DisplayObject> Container::getChildByName(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

std::shared_ptr<DisplayObject> Container::findByPath(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Container* at = this;
    std::shared_ptr<DisplayObject> found;
    while (true) {
        auto slash = path.find('/');
        // For "panel/_okBtn", the first turn finds "panel" and the second searches it for
        // "_okBtn". Only the first child of each name is followed; a later namesake is not tried.
        found = at->getChildByName(path.substr(0, slash));
        if (!found || slash == std::string_view::npos) return found;
        if (!found->isContainer()) return nullptr;
        at = static_cast<const Container*>(found.get());
        path.remove_prefix(slash + 1);
    }
}

void Container::wakeStep() {
    // Goes all the way up, because an idle mark left on an ancestor would still claim that nothing
    // below it moves.
    for (Container* c = this; c; c = c->parent()) c->stepIdle_ = false;
}

bool Container::contains(const DisplayObject* obj) const {
    for (const DisplayObject* o = obj; o; o = o->parent())
        if (o == this) return true;
    return false;
}

}  // namespace rt
