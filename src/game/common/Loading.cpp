/*
 * Parks itself hidden at REST_X while at rest, comes into view at (320, 560) when the cover
 * starts, and leaves its parent when done.
 */
#include "game/common/Loading.h"

namespace zemdo {

Loading::Loading() : BaseLoading(SYMBOL) {
    addFrameScript(FRAME_REST, [this] {
        stop();
        setVisible(false);
        setX(REST_X);
    });
    addFrameScript(FRAME_COVER_START, [this] {
        setVisible(true);
        setX(320);
        setY(560);
    });
    addFrameScript(FRAME_DONE, [this] {
        stop();
        if (parent()) parent()->removeChild(this);
    });
    setup(child<rt::Clip>("_in"));
}

}  // namespace zemdo
