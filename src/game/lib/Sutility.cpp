#include "game/lib/Sutility.h"

#include <cmath>

namespace zemdo {

namespace {
constexpr std::string_view kFullWidthAt = "\xEF\xBC\xA0";  // U+FF20

std::size_t charLen(std::string_view s, std::size_t i) {
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80           ? 1
                    : (b >> 5) == 0x6  ? 2
                    : (b >> 4) == 0xE  ? 3
                    : (b >> 3) == 0x1E ? 4
                                       : 1;
    return i + n <= s.size() ? n : 1;
}
}  // namespace

std::string Sutility::kaigyo_henkan(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '@') {
            out += '\r';
            ++i;
        } else if (text.substr(i, kFullWidthAt.size()) == kFullWidthAt) {
            out += '\r';
            i += kFullWidthAt.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

double Sutility::ketaMarume(double value, int decimals) {
    double f = std::pow(10.0, decimals);
    return std::round(value * f) / f;
}

std::string Sutility::trimingText_mozisu(std::string_view text, std::size_t most) {
    std::size_t chars = 0, i = 0;
    while (i < text.size() && chars < most) {
        i += charLen(text, i);
        ++chars;
    }
    if (i >= text.size()) return std::string(text);
    return std::string(text.substr(0, i)) + "\xE2\x80\xA6";  // U+2026
}

}  // namespace zemdo
