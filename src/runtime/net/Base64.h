#pragma once
// Base64 of byte strings: the standard alphabet (A-Z a-z 0-9 + /) with "=" padding.
//
// Encoding always pads and never breaks lines. Decoding accepts the padded form and the same
// text with its padding left off; it rejects any other character (whitespace included), a
// length that no encoding produces (4n+1), and "=" anywhere but at the end. Unused low bits of
// the last character are ignored.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/net/Decoded.h"

namespace rt {

class Base64 {
public:
    Base64() = delete;

    static std::string encode(std::span<const std::uint8_t> bytes);
    static std::string encode(std::string_view bytes);
    // The error names the offending character and its offset.
    static Decoded<std::vector<std::uint8_t>> decode(std::string_view text);
};

}  // namespace rt
