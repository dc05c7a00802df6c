#pragma once
// One shared counter that numbers run-time constants: next(start) sets it, next() counts on.

#include <cstdint>

namespace zemdo {

class Enum {
public:
    // Tells "no value" apart: passing it counts on as a call without a value does.
    static constexpr std::int32_t NO_VALUE = -98765;

    static std::int32_t next(std::int32_t value = NO_VALUE);

private:
    static std::int32_t num;
};

}  // namespace zemdo
