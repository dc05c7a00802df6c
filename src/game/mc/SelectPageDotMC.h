#pragma once
// One page dot: frame 1 off, frame 2 on; while lit it shows its page's range of stages
// ("1 - 4", ..., "41 - 43").

#include <memory>

#include "runtime/display/Clip.h"

namespace rt {
class TextField;
}

namespace zemdo {

class SelectPageDotMC : public rt::Clip {
public:
    static constexpr std::string_view SYMBOL = "mc.SelectPageDotMC";

    SelectPageDotMC(int no, int onePageMax);
    void setOn();
    void setOff();
    std::string rangeText() const;

private:
    std::shared_ptr<rt::TextField> text;
    int no;
};

}  // namespace zemdo
