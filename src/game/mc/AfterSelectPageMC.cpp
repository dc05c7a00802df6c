/*
 * Lays four consecutive stages onto the frames of a page and connects their verdict buttons to the
 * two handlers given at construction. setPage fills the frames and registers the buttons; _remove
 * releases frames and handlers, after which setPage and play_loop must not be called.
 */
#include "game/mc/AfterSelectPageMC.h"

#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/lib/Tutility.h"
#include "game/mc/AfterSelectFlameMC.h"
#include "game/system/MyClickManager.h"

namespace zemdo {

AfterSelectPageMC::AfterSelectPageMC(Handler yurusu, Handler batsu)
    : rt::Clip(SYMBOL),
      main(Main::instance()),
      pageFlameArr(5),
      yurusuCallBackFunction(std::move(yurusu)),
      batsuCallBackFunction(std::move(batsu)) {
    STAGE_MAX = main.pro->STAGE_MAX;
    // Frames are numbered from 1 like the symbol's children; slot 0 stays empty.
    for (int i = 1; i <= 4; ++i)
        pageFlameArr[static_cast<std::size_t>(i)] =
            child<AfterSelectFlameMC>("_stage" + std::to_string(i) + "MC");
}

void AfterSelectPageMC::setPage(int p) {
    pageNo = p;
    MyClickManager& clicks = *main.myClickManager;
    for (int i = 1; i <= 4; ++i) {
        // Page 2 holds stages 5 to 8. With 43 stages, page 11 starts at 41 and its fourth frame,
        // 44, is hidden.
        const int s = (p - 1) * 4 + i;
        const auto& f = pageFlameArr[static_cast<std::size_t>(i)];
        if (s > STAGE_MAX) {
            f->setVisible(false);
            continue;
        }
        f->changeHako(s);
        const int P = main.pro->getStageStatFlg(s);
        // The same limit at which the frame offers its buttons, so a button on frame 1 gets no
        // listener.
        if (P < Tables::STEP_CLEAR_TAIKI) continue;
        for (const auto& [btn, fn] : {std::pair{f->getYurusuBtn(), &yurusuCallBackFunction},
                                      std::pair{f->getBatsuBtn(), &batsuCallBackFunction}}) {
            clicks.addEventListener(btn, *fn);
            clicks.setKey(btn, s);
            // Makes the button itself the target of a tap, not a child of it; the key is set on
            // the button.
            btn->setMouseChildren(false);
        }
    }
}

void AfterSelectPageMC::play_loop() {
    for (int i = 1; i <= 4; ++i) pageFlameArr[static_cast<std::size_t>(i)]->play_loop();
}

void AfterSelectPageMC::_remove() {
    for (int i = 1; i <= 4; ++i) {
        auto& f = pageFlameArr[static_cast<std::size_t>(i)];
        if (f) f->_remove();
        f.reset();
    }
    yurusuCallBackFunction = nullptr;
    batsuCallBackFunction = nullptr;
    removeChildren();
}

}  // namespace zemdo
