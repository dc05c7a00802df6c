#pragma once
// The look of text: TextStyle is what a run of characters carries, TextFormat adds the paragraph
// alignment. Colours are 0xRRGGBB; sizes are pixels.

#include <cstdint>
#include <string>

namespace rt {

enum class TextAlign { Left, Center, Right, Justify };

struct TextStyle {
    // Every face is drawn with the one Japanese font; the name is kept for read-back.
    std::string font = "IPAexGothic";
    int size = 12;
    std::uint32_t color = 0x000000;
    bool bold = false;

    bool operator==(const TextStyle&) const = default;
};

struct TextFormat : TextStyle {
    TextAlign align = TextAlign::Left;  // Justify lays out as Left

    bool operator==(const TextFormat&) const = default;
    TextStyle style() const { return *this; }
};

}  // namespace rt
