#pragma once
// A URL-encoded reply of short distinct fields filling `bytes`: "<key><n>=1&" for n from
// `first` on, the last cut and padded with '1' to the exact size.

#include <cstddef>
#include <string>
#include <string_view>

namespace zemdo::test {

inline std::string filledFields(std::size_t bytes, std::string_view key = "k",
                                std::size_t first = 0) {
    std::string out;
    out.reserve(bytes);
    for (std::size_t i = first; out.size() < bytes; ++i) {
        out += key;
        out += std::to_string(i) + "=1&";
    }
    out.resize(bytes, '1');
    return out;
}

}  // namespace zemdo::test
