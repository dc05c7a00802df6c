#pragma once
// Whole numbers read from the store, server replies and the application descriptor. These come
// from outside the program (a damaged or edited database, a reply): a reading that is not a finite
// number, or that lies outside the integer type, counts as absent instead of being converted,
// and its key is logged once per run. Otherwise the value is its numeric reading truncated
// toward zero (the empty text reads 0, true 1, as the store's readers have always read them);
// undefined and null are absent without a log line.

#include <cstdint>
#include <string_view>

#include "runtime/core/Value.h"

namespace zemdo {

class StoredNumber {
public:
    static std::int32_t toInt(std::string_view key, const rt::Value& v, std::int32_t absent = 0);
    static std::int64_t toInt64(std::string_view key, const rt::Value& v, std::int64_t absent);
    // A real that is later taken as a whole number (wall-clock milliseconds): kept with its
    // fraction, but absent unless finite and inside the range of a 64-bit integer.
    static double toNumber(std::string_view key, const rt::Value& v, double absent);
};

}  // namespace zemdo
