#pragma once
// The base of everything in the display tree.
//
// Held by std::shared_ptr (make_shared); a container owns its children, a child only observes
// its parent. Coordinates: y down, rotation in degrees clockwise, local-to-parent matrix is
// scale, then rotate, then translate.
//
// Sections: kind · placement · size and bounds · colour, mask, hit area · tree ·
//           pointer listeners · hit tests

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/Geometry.h"
#include "runtime/input/PointerEvent.h"

namespace rt {

class Container;
class Stage;

// What the renderer draws for an object. Fixed by the base class at construction, so a
// subclass (a game class on a clip) keeps its base's kind.
enum class DisplayKind { Object, Container, Clip, Stage, Shape, Bitmap, Text };

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    using PointerHandler = std::function<void(PointerEvent&)>;

    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    // --- kind
    DisplayKind kind() const { return kind_; }
    // Container, Clip and Stage.
    bool isContainer() const {
        return kind_ == DisplayKind::Container || kind_ == DisplayKind::Clip ||
               kind_ == DisplayKind::Stage;
    }

    // --- placement
    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v) { x_ = v; }
    void setY(double v) { y_ = v; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double v) { scaleX_ = v; }
    void setScaleY(double v) { scaleY_ = v; }
    // Degrees, normalised to (-180, 180].
    double rotation() const { return rotation_; }
    void setRotation(double degrees);
    // 0..1 (clamped); 0 is still hit by the pointer.
    double alpha() const { return alpha_; }
    void setAlpha(double v);
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // This object's space to its parent's.
    Matrix localMatrix() const { return Matrix::compose(x_, y_, scaleX_, scaleY_, rotation_); }
    // This object's space to the space of `target` (an ancestor or not); nullptr: stage space
    // (the top of this object's tree when it is not on a stage).
    Matrix matrixTo(const DisplayObject* target) const;
    Point localToGlobal(Point local) const;
    // A point of stage space in this object's space; a singular transform answers (0, 0).
    Point globalToLocal(Point global) const;
    // The same, empty for a singular transform (a scale of 0 on the way): such an object, mask
    // or hit area covers no point.
    std::optional<Point> stageToLocal(Point global) const;

    // --- size and bounds
    // The bounds of this subtree in `targetSpace` (nullptr: stage space). Invisible children
    // count; masks do not clip. An object with no content has an empty rectangle at its origin.
    Rect getBounds(const DisplayObject* targetSpace) const;
    // Own content without children, in this object's space.
    virtual Rect contentBounds() const { return {}; }
    // In the parent's space. Setting changes the scale so the unrotated content fits; an
    // object with no content width keeps its scale.
    double width() const;
    double height() const;
    // Virtual: a text field resizes its box instead of scaling.
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    // --- colour, mask, hit area
    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& ct) { colorTransform_ = ct; }
    // This object's transform concatenated with every ancestor's.
    ColorTransform concatenatedColorTransform() const;

    // Only the area the mask object covers (in its own placement, stage space; see covers())
    // is drawn and hit. The mask itself is neither drawn nor hit while it masks something.
    // A mask or hit area that leads back to this object (through masks, hit areas and children)
    // would make drawing and hit tests endless: setting one throws std::invalid_argument.
    const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
    void setMask(std::shared_ptr<DisplayObject> m);
    bool isMask() const { return maskUsers_ > 0; }
    // The touch area of this object instead of its own content and children; its own
    // visibility and mask do not matter.
    const std::shared_ptr<DisplayObject>& hitArea() const { return hitArea_; }
    void setHitArea(std::shared_ptr<DisplayObject> area);
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }

    // --- tree
    // The containing container, or nullptr; valid while this object is in it.
    Container* parent() const { return parent_; }
    // The stage this object is on, or null.
    std::shared_ptr<Stage> stage() const;
    // The top-most ancestor below the stage (off the stage: the top of the tree, maybe this).
    std::shared_ptr<DisplayObject> root() const;
    // How many times this object has been put into a container; an owner that took it out
    // compares it later to tell whether code placed it elsewhere meanwhile.
    std::uint32_t placements() const { return placements_; }
    // True when `target` is this object or lies below it through children, masks and hit areas.
    bool reaches(const DisplayObject* target) const;

    // --- pointer listeners, keyed by (type, key): adding a key twice keeps the first handler.
    void addEventListener(PointerEventType type, const void* key, PointerHandler fn);
    void removeEventListener(PointerEventType type, const void* key);
    void removeAllEventListeners();
    bool hasListener(PointerEventType type) const;
    bool hasListener(PointerEventType type, const void* key) const;
    // Runs this object's listeners for the event's type, in adding order, over a snapshot
    // (a listener removed meanwhile does not run). Each runs under the loop's guard.
    void callListeners(PointerEvent& event);

    // --- hit tests
    // Own content only, at a point of this object's space (no children, mask or hit area).
    virtual bool hitTestLocal(Point local) const {
        (void)local;
        return false;
    }
    // The subtree's shapes at a point of stage space, honouring visibility, masks and hit
    // areas; pointer switches (mouseEnabled, mouseChildren) do not matter here.
    bool hitTestPoint(Point global) const;
    // Same, with the point already in this object's space (callers walking down the tree).
    bool hitTestTree(Point local, Point global) const;
    // The object's touch area (its hit area, or its content and children) at the point,
    // whatever its own visibility and mask.
    bool hitTestArea(Point local, Point global) const;
    // False when a mask hides the point (stage space) from this object.
    bool maskAllows(Point global) const;
    // Whether this object, as a mask, covers the point (stage space): where its own content is
    // hit (a shape's fills, a text field's or picture's box, a clip's filled look) and where its
    // visible children cover, each within its own mask; hit areas, alpha and its own visibility
    // do not matter. The renderer draws masked content by the same rule.
    bool covers(Point global) const;

protected:
    explicit DisplayObject(DisplayKind kind = DisplayKind::Object) : kind_(kind) {}

private:
    friend class Container;
    friend class Clip;

    struct Listener {
        PointerEventType type;
        const void* key;
        PointerHandler fn;
        bool removed = false;
    };

    void collectBounds(const Matrix& toTarget, Rect& acc, bool& any) const;
    bool coversAt(Point local, Point global) const;

    const DisplayKind kind_;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    std::string name_;
    ColorTransform colorTransform_;
    std::shared_ptr<DisplayObject> mask_;
    std::shared_ptr<DisplayObject> hitArea_;
    int maskUsers_ = 0;
    int hitAreaUsers_ = 0;
    std::uint32_t placements_ = 0;
    Container* parent_ = nullptr;
    // The clip whose timeline built this object (null once that clip is gone), and its place
    // in that clip's list.
    Container* timelineOwner_ = nullptr;
    std::uint32_t timelineRank_ = 0;
    mutable std::uint64_t reachWalk_ = 0;  // the last reaches() walk that visited this object
    std::vector<std::shared_ptr<Listener>> listeners_;
};

}  // namespace rt
