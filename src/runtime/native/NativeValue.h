#pragma once
// Values that cross into a native plug-in and back: text, Boolean, 32-bit integer, real.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace rt {

using NativeValue = std::variant<bool, int, double, std::string>;

// One overload per accepted argument type; other types do not compile.
inline NativeValue toNativeValue(bool b) {
    return b;
}
inline NativeValue toNativeValue(int i) {
    return i;
}
inline NativeValue toNativeValue(double d) {
    return d;
}
inline NativeValue toNativeValue(const char* s) {
    return std::string(s);
}
inline NativeValue toNativeValue(std::string_view s) {
    return std::string(s);
}
inline NativeValue toNativeValue(const std::string& s) {
    return s;
}

// An answer read as a Boolean: a missing answer is false, numbers are true when non-zero,
// texts when non-empty.
inline bool nativeTruth(const std::optional<NativeValue>& v) {
    if (!v) return false;
    if (const bool* b = std::get_if<bool>(&*v)) return *b;
    if (const int* i = std::get_if<int>(&*v)) return *i != 0;
    if (const double* d = std::get_if<double>(&*v)) return *d != 0 && !std::isnan(*d);
    return !std::get<std::string>(*v).empty();
}

}  // namespace rt
