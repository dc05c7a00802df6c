/*
 * Turns at signs into line breaks, rounds numbers and shortens texts, each as a function without
 * state.
 */
#include "game/lib/Sutility.h"

#include <cmath>

#include "runtime/display/TextUtf8.h"

namespace zemdo {

namespace {
constexpr std::string_view kFullWidthAt = "\xEF\xBC\xA0";  // U+FF20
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
            // Copying single bytes keeps UTF-8 whole, as neither mark can begin inside another
            // character.
            out += text[i++];
        }
    }
    return out;
}

double Sutility::ketaMarume(double value, int decimals) {
    // For 3.14159 and 2 places: 314.159 rounds to 314, giving 3.14.
    double f = std::pow(10.0, decimals);
    return std::round(value * f) / f;
}

std::string Sutility::trimingText_mozisu(std::string_view text, std::size_t most) {
    std::size_t chars = 0, i = 0;
    while (i < text.size() && chars < most) {
        // Steps by whole characters, so the cut never splits one.
        i += rt::utf8CharLength(text, i);
        ++chars;
    }
    if (i >= text.size()) return std::string(text);
    return std::string(text.substr(0, i)) + "\xE2\x80\xA6";  // U+2026
}

}  // namespace zemdo
