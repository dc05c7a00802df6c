#pragma once
// Stand-in for the press-scale button manager until it lands: keeps the standard tap sound.

#include <string>

namespace zemdo {

class StandinButtonManager {
public:
    std::string standardSeStr = "SE_TAP";
};

}  // namespace zemdo
