#include "game/system/StoreHost.h"

#include "game/Main.h"
#include "runtime/display/Container.h"

namespace zemdo {

StoreHost StoreHost::ofMain() {
    StoreHost h;
    h.application = []() -> std::shared_ptr<rt::Container> {
        Main* m = Main::getInstance();
        if (!m) return nullptr;
        // Empty while Main's constructor runs: the notice then waits for the first tick.
        return std::dynamic_pointer_cast<rt::Container>(m->weak_from_this().lock());
    };
    h.displayWidth = [] {
        Main* m = Main::getInstance();
        return m ? m->displayWidth : kDesignWidth;
    };
    h.displayHeight = [] {
        Main* m = Main::getInstance();
        return m ? m->displayHeight : kDesignHeight;
    };
    h.stageWidth = [] { return static_cast<double>(Main::stageWidth); };
    h.stageHeight = [] { return static_cast<double>(Main::stageHeight); };
    h.suspended = [] {
        Main* m = Main::getInstance();
        return m && m->chudanFlg == 1;
    };
    return h;
}

}  // namespace zemdo
