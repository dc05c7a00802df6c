/*
 * Works out a page's stage range once, at construction, and then only toggles the text and the
 * frame.
 */
#include "game/mc/SelectPageDotMC.h"

#include <algorithm>
#include <string>

#include "game/Main.h"
#include "game/common/Pro.h"
#include "runtime/display/TextField.h"

namespace zemdo {

SelectPageDotMC::SelectPageDotMC(int no_, int onePageMax) : rt::Clip(SYMBOL), no(no_) {
    text = child<rt::TextField>("_text");
    const int stageMax = Main::instance().pro->STAGE_MAX;
    const int first = (no - 1) * onePageMax + 1;
    // The last page may be short: page 11 with 4 per page and 43 stages starts at 10 * 4 + 1 = 41
    // and ends at min(44, 43) = 43.
    const int last = std::min(no * onePageMax, stageMax);
    text->setText(std::to_string(first) + " - " + std::to_string(last));
    setOff();
}

std::string SelectPageDotMC::rangeText() const {
    return text->text();
}

void SelectPageDotMC::setOn() {
    text->setVisible(true);
    gotoAndStop(2);
}

void SelectPageDotMC::setOff() {
    text->setVisible(false);
    gotoAndStop(1);
}

}  // namespace zemdo
