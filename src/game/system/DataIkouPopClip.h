#pragma once
// The parts of the data-transfer dialog's art clip that the dialog drives: five panels, the
// communicating mark and the field that carries the art's fonts, bound from the placed children
// of the same names. The application's clip class (DataIkouPopMc) names the symbol.

#include <memory>
#include <string_view>

#include "runtime/display/Clip.h"

namespace rt {
class TextField;
}

namespace zemdo {

class DataIkouPopClip : public rt::Clip {
public:
    std::shared_ptr<rt::Clip> top_in;      // start: send or import
    std::shared_ptr<rt::Clip> sousin_in;   // send
    std::shared_ptr<rt::Clip> sousin2_in;  // sent: the issued key and id
    std::shared_ptr<rt::Clip> jusin_in;    // receive
    std::shared_ptr<rt::Clip> jusin2_in;   // received: restart the app
    std::shared_ptr<rt::Clip> tushinchu;   // shown while a request is under way
    std::shared_ptr<rt::TextField> embeddedFonts;

protected:
    explicit DataIkouPopClip(std::string_view symbol);
};

}  // namespace zemdo
