#pragma once
// The item-key family: the stage's item 1 dropped on the lock (_dummy) in view 1 starts the
// clear sequence at once. A member may show the key in the lock on frame 2 of its view and play
// a sound of its own. Each member hands its row of the family table to this constructor.

#include <memory>
#include <string>
#include <vector>

#include "game/hako/HAKO_BASE.h"

namespace zemdo {

class HAKO_ITEMKEY : public HAKO_BASE {
public:
    struct Row {
        std::string tag;
        bool keyFrame;      // view 1 shows frame 2 with the key in
        std::string sound;  // played when the key goes in; empty for none
    };
    static const std::vector<Row>& rows();
    static const Row& row(const std::string& tag);
    static constexpr int KEY_ITEM = 1;

    explicit HAKO_ITEMKEY(const Row& r);
    void restartStep(bool _isHierarchy = true) override;
    void init() override;
    bool hitTestMC(SwipeItemMC& mc) override;
    bool check() override { return keyOpenFlg; }
    void _remove() override;

    // The drop of item `no` at a stage point (hitTestMC's work).
    bool dropItem(int no, rt::Point stagePoint);

protected:
    void onHako1(rt::PointerEvent* e = nullptr) override;

private:
    const Row& spec;
    std::shared_ptr<rt::Clip> dummy;
    bool keyOpenFlg = false;
};

}  // namespace zemdo
