/*
 * Builds a StoreHost whose callbacks look up the linked application at each call. The host can
 * thus be made before the application is linked. Without a link the container is null, the display
 * takes the design size and suspended() answers false, while the stage sizes come from AppLinks
 * itself and need no link.
 */
#include "game/system/StoreHost.h"

#include "game/system/AppLinks.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Container.h"

namespace zemdo {

StoreHost StoreHost::ofApp() {
    StoreHost h;
    h.application = []() -> std::shared_ptr<rt::Container> {
        const AppLinks* m = AppLinks::current();
        if (!m) return nullptr;
        // Empty while the application's constructor runs: the notice then waits for the first
        // tick.
        return std::dynamic_pointer_cast<rt::Container>(m->root->weak_from_this().lock());
    };
    h.displayWidth = [] {
        const AppLinks* m = AppLinks::current();
        return m ? *m->displayWidth : kDesignWidth;
    };
    h.displayHeight = [] {
        const AppLinks* m = AppLinks::current();
        return m ? *m->displayHeight : kDesignHeight;
    };
    h.stageWidth = [] { return static_cast<double>(AppLinks::stageWidth); };
    h.stageHeight = [] { return static_cast<double>(AppLinks::stageHeight); };
    h.suspended = [] {
        const AppLinks* m = AppLinks::current();
        return m && *m->chudanFlg == 1;
    };
    return h;
}

}  // namespace zemdo
