#include "game/system/StoredNumber.h"

#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "game/tamblet/core/Log.h"

namespace zemdo {
namespace {

constexpr std::string_view kLogName = "StoredNumber";
// Longest part of a refused value that its log line shows.
constexpr std::size_t kShownMax = 40;

// The numeric reading when it lies in [lo, hi) (hi itself refused: 2^63 is a double, no
// int64), else nullopt; a refused value present in the map is logged once per key.
std::optional<double> reading(std::string_view key, const rt::Value& v, double lo, double hi,
                              bool truncate) {
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    double d = v.toNumber();
    if (std::isfinite(d)) {
        if (truncate) d = std::trunc(d);
        if (d >= lo && d < hi) return d;
    }
    static std::set<std::string, std::less<>> logged;
    if (!logged.contains(key)) {
        logged.emplace(key);
        std::string shown = v.toString();
        if (shown.size() > kShownMax) shown = shown.substr(0, kShownMax) + "…";
        Log::logWarning(kLogName, "\"" + std::string(key) + "\" の値 " + shown +
                                      " は整数として使えないため、ないものとして扱います。");
    }
    return std::nullopt;
}

constexpr double kInt32Lo = -2147483648.0;
constexpr double kInt32End = 2147483648.0;
constexpr double kInt64Lo = -9223372036854775808.0;
constexpr double kInt64End = 9223372036854775808.0;

}  // namespace

std::int32_t StoredNumber::toInt(std::string_view key, const rt::Value& v, std::int32_t absent) {
    auto d = reading(key, v, kInt32Lo, kInt32End, true);
    return d ? static_cast<std::int32_t>(*d) : absent;
}

std::int64_t StoredNumber::toInt64(std::string_view key, const rt::Value& v, std::int64_t absent) {
    auto d = reading(key, v, kInt64Lo, kInt64End, true);
    return d ? static_cast<std::int64_t>(*d) : absent;
}

double StoredNumber::toNumber(std::string_view key, const rt::Value& v, double absent) {
    return reading(key, v, kInt64Lo, kInt64End, false).value_or(absent);
}

}  // namespace zemdo
