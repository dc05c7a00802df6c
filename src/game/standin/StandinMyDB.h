#pragma once
// Stand-in for the install and activity ping until it lands: sends nothing.

#include <memory>

#include "game/standin/StandinStore.h"

namespace zemdo {

class StandinMyDB {
public:
    void _install(const std::shared_ptr<StandinStore>& so) {
        (void)so;
        ++calls;
    }
    int calls = 0;
};

}  // namespace zemdo
