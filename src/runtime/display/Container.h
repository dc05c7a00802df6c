#pragma once
// A display object with children, drawn back (index 0) to front.
//
// Adding a child that has a parent moves it (the old parent loses it). Misuse (adding a
// container to itself or its descendants, an index out of range, asking the index of a
// non-child) throws: those are programming errors.
//
// Sections: adding · removing · order · lookup · pointer switch

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/display/DisplayObject.h"

namespace rt {

class Container : public DisplayObject {
public:
    Container() : DisplayObject(DisplayKind::Container) {}
    ~Container() override;

    // --- adding; both answer the child
    template <class T>
    std::shared_ptr<T> addChild(std::shared_ptr<T> child) {
        insertChild(child, numChildren());
        return child;
    }
    // 0 <= index <= numChildren().
    template <class T>
    std::shared_ptr<T> addChildAt(std::shared_ptr<T> child, int index) {
        insertChild(child, index);
        return child;
    }

    // --- removing; each answers the removed child (null when it was not a child)
    std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child);
    template <class T>
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<T>& child) {
        return removeChild(child.get());
    }
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    void removeChildren();

    // --- order
    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    int getChildIndex(const DisplayObject* child) const;
    template <class T>
    int getChildIndex(const std::shared_ptr<T>& child) const {
        return getChildIndex(child.get());
    }
    // 0 <= index < numChildren(); the others keep their relative order.
    void setChildIndex(const DisplayObject* child, int index);
    template <class T>
    void setChildIndex(const std::shared_ptr<T>& child, int index) {
        setChildIndex(child.get(), index);
    }

    // --- lookup
    // The first (back-most) child with the name, or null.
    std::shared_ptr<DisplayObject> getChildByName(std::string_view name) const;
    // A descendant by names joined with '/': "panel/_okBtn/_label". Empty path: null.
    std::shared_ptr<DisplayObject> findByPath(std::string_view path) const;
    // True for this container itself and every descendant.
    bool contains(const DisplayObject* obj) const;
    template <class T>
    bool contains(const std::shared_ptr<T>& obj) const {
        return contains(obj.get());
    }

    // --- pointer switch: off, the container itself is the target of hits on its children.
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

    // Counts every change to the list (adding, removing, reordering), so a walker can tell
    // that the list it reads in place has not moved under it.
    std::uint32_t childEdits() const { return childEdits_; }

    // Set by the stage's step when nothing in this subtree would move on the next tick (every
    // clip in it stopped or of one frame, none new); anything that could change that (a child
    // added, a clip set playing) clears it here and on every ancestor.
    bool stepIdle() const { return stepIdle_; }
    void setStepIdle(bool v) { stepIdle_ = v; }
    void wakeStep();

protected:
    explicit Container(DisplayKind kind) : DisplayObject(kind) {}
    // Called after a child left this container (removed or moved elsewhere).
    virtual void childRemoved(DisplayObject& child) { (void)child; }
    void reserveChildren(std::size_t n) { children_.reserve(n); }
    // Called on the clip whose timeline built `child` when any container takes it in.
    virtual void timelineChildPlaced(DisplayObject& child) { (void)child; }

private:
    void insertChild(std::shared_ptr<DisplayObject> child, int index);
    std::shared_ptr<DisplayObject> detachAt(std::size_t index);

    std::vector<std::shared_ptr<DisplayObject>> children_;
    std::uint32_t childEdits_ = 0;
    bool stepIdle_ = false;
    bool mouseChildren_ = true;
};

}  // namespace rt
