#pragma once
// The art clip of the data-transfer dialog: five panels, the communicating mark and the field
// that carries the art's fonts, bound from the placed children of the same names.

#include <memory>
#include <string_view>

#include "runtime/display/Clip.h"

namespace rt {
class TextField;
}

namespace zemdo {

class DataIkouPopMc : public rt::Clip {
public:
    static constexpr std::string_view SYMBOL = "DataIkouPopMc";

    DataIkouPopMc();

    std::shared_ptr<rt::Clip> top_in;      // start: send or import
    std::shared_ptr<rt::Clip> sousin_in;   // send
    std::shared_ptr<rt::Clip> sousin2_in;  // sent: the issued key and id
    std::shared_ptr<rt::Clip> jusin_in;    // receive
    std::shared_ptr<rt::Clip> jusin2_in;   // received: restart the app
    std::shared_ptr<rt::Clip> tushinchu;   // shown while a request is under way
    std::shared_ptr<rt::TextField> embeddedFonts;
};

}  // namespace zemdo
