/*
 * Counts on from the last number: next(5) gives 5, then next() gives 6.
 */
#include "game/lib/Enum.h"

namespace zemdo {

std::int32_t Enum::num = 0;

std::int32_t Enum::next(std::int32_t value) {
    if (value == NO_VALUE)
        ++num;
    else
        num = value;
    return num;
}

}  // namespace zemdo
