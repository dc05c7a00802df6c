#pragma once
// Small helpers the puzzle boxes share: their sounds, keyed taps, lists of placed clips by
// name and the drop point of a dragged item.

#include <memory>
#include <string>
#include <vector>

#include "game/system/MyClick.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Geometry.h"

namespace zemdo {

class Main;

namespace hakoparts {

using Clips = std::vector<std::shared_ptr<rt::Clip>>;

// Plays an effect; nothing without a sound master.
void playSE(Main& main, const std::string& name);
// The placed clips prefix<from> .. prefix<from + count - 1> of a parent, each required.
Clips clips(const rt::Clip& parent, const std::string& prefix, int from, int count);
// Registers a tap on each clip with its key from 0, in list order.
void addTaps(Main& main, const Clips& btns, const MyClick::Handler& fn);
// Drops every registration of the clips.
void removeTaps(Main& main, const Clips& btns);
// The key a tap's target carries; -1 without a click registry.
int keyOf(Main& main, const rt::PointerEvent& e);
// Turns pointer input off on each clip and its children.
void noInput(const Clips& list);
// The dragged item's position in stage coordinates.
rt::Point dropPoint(const rt::DisplayObject& dragged);
// Whether a stage point lies in the object's bounds.
bool within(const rt::DisplayObject& obj, rt::Point stagePoint);

}  // namespace hakoparts
}  // namespace zemdo
