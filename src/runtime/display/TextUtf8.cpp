/*
 * Decoding and encoding meet at one rule: what can't be a valid code point becomes U+FFFD, in
 * either direction. The decoder takes a length from the lead byte, gathers six bits from each
 * later byte, then checks the value; the encoder picks its length from the value alone. The two
 * character tests below work on decoded code points and share no state with the conversions.
 */
#include "runtime/display/TextUtf8.h"

#include <array>
#include <cstdint>
#include <utility>

namespace rt {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Returns 0 for bytes that cannot start a character: continuation bytes 80..BF, C0 and C1 (which
// could only begin overlong forms) and F5 upwards (past U+10FFFF).
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

// Needs i < text.size(). Never returns 0, so a loop that steps by it ends.
std::size_t utf8CharLength(std::string_view text, std::size_t i) {
    const int len = sequenceLength(static_cast<unsigned char>(text[i]));
    return len > 0 && i + static_cast<std::size_t>(len) <= text.size()
               ? static_cast<std::size_t>(len)
               : 1;
}

std::u32string utf8ToU32(std::string_view text) {
    std::u32string out;
    utf8ToU32(text, out);
    return out;
}

void utf8ToU32(std::string_view text, std::u32string& out) {
    out.clear();
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int len = sequenceLength(lead);
        if (len == 0 || i + static_cast<std::size_t>(len) > text.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        if (len == 1) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // The shift keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E3
        // 81 82 gives 3, then 0xC1, then U+3042.
        char32_t cp = lead & (0xFFu >> (len + 1));
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr std::array<char32_t, 5> kMin = {0, 0, 0x80, 0x800, 0x10000};
        // E0 80 80 falls below kMin[3], ED A0 80 is surrogate D800, and F4 90 80 80 gives
        // 0x110000.
        if (ok && (cp < kMin[static_cast<std::size_t>(len)] || cp > 0x10FFFF ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        // Moving on by one byte lets an intact character after a broken sequence survive: E3 41
        // becomes U+FFFD and 'A'.
        if (!ok) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    auto put = [&out](std::uint32_t v) { out.push_back(static_cast<char>(v)); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

std::string u32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) appendUtf8(out, cp);
    return out;
}

// Both ends are inclusive. Halfwidth U+FF71 falls between two ranges and is narrow.
bool isWideChar(char32_t cp) {
    static constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
        {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
        {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
    };
    for (const auto& [lo, hi] : kRanges)
        if (cp >= lo && cp <= hi) return true;
    return false;
}

bool isBreakSpace(char32_t cp) {
    return cp == U' ' || cp == U'\t';
}

}  // namespace rt
