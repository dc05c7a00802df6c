/*
 * Links the boxes to the click and sound managers and to their placed clips. A box collects its
 * buttons with clips(), registers them with addTaps() and asks keyOf() in its handler which one
 * was hit.
 */
#include "game/hako/HakoParts.h"

#include "game/Main.h"
#include "game/lib/Tutility.h"
#include "game/system/MyClickManager.h"
#include "game/system/SoundMaster.h"

namespace zemdo::hakoparts {

void playSE(Main& main, const std::string& name) {
    main.soundMaster->playSE(name);
}

Clips clips(const rt::Clip& parent, const std::string& prefix, int from, int count) {
    Clips out;
    // Names count from the given start: prefix "_btn", from 1 and count 3 give _btn1, _btn2 and
    // _btn3.
    for (int i = 0; i < count; ++i) out.push_back(parent.child(prefix + std::to_string(from + i)));
    return out;
}

void addTaps(Main& main, const Clips& btns, const MyClick::Handler& fn) {
    for (std::size_t i = 0; i < btns.size(); ++i) {
        main.myClickManager->addEventListener(btns[i], fn);
        // The key is the list index, so _btn1 in a list that starts there has key 0.
        main.myClickManager->setKey(btns[i], static_cast<int>(i));
    }
}

void removeTaps(Main& main, const Clips& btns) {
    for (const auto& b : btns)
        if (b) main.myClickManager->removeEventListener(b);
}

int keyOf(Main& main, const rt::PointerEvent& e) {
    return main.myClickManager->getKey(e);
}

void noInput(const Clips& list) {
    for (const auto& c : list)
        if (c) Tutility::toEnabled(*c, false);
}

rt::Point dropPoint(const rt::DisplayObject& dragged) {
    // x and y are relative to the parent, so the parent converts them; without one they are used
    // as they are.
    return dragged.parent() ? dragged.parent()->localToGlobal({dragged.x(), dragged.y()})
                            : rt::Point{dragged.x(), dragged.y()};
}

bool within(const rt::DisplayObject& obj, rt::Point stagePoint) {
    return obj.getBounds(nullptr).contains(stagePoint);
}

}  // namespace zemdo::hakoparts
