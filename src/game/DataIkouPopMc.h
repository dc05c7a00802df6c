#pragma once
// The art clip of the data-transfer dialog, on its symbol; its parts are DataIkouPopClip's.

#include <string_view>

#include "game/system/DataIkouPopClip.h"

namespace zemdo {

class DataIkouPopMc : public DataIkouPopClip {
public:
    static constexpr std::string_view SYMBOL = "DataIkouPopMc";

    DataIkouPopMc();
};

}  // namespace zemdo
