/*
 * Converts between bytes and Base64 text by regrouping bits, three 8-bit bytes to four 6-bit
 * characters. Both encode overloads share one template, while decode settles the padding first and
 * then feeds the remaining characters through a small bit accumulator. A reverse table built at
 * compile time from the alphabet keeps the two directions in step.
 */
#include "runtime/net/Base64.h"

#include <array>
#include <cstdio>

namespace rt {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> makeReverse() {
    std::array<int, 256> table{};
    // 0 is the value of 'A', so characters outside the alphabet need a negative mark.
    for (int& v : table) v = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
constexpr std::array<int, 256> kReverse = makeReverse();

template <class Byte>
std::string encodeBytes(const Byte* data, std::size_t size) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    auto at = [&](std::size_t k) {
        // Going through uint8_t first keeps a negative char from sign-extending into the
        // neighbouring bytes.
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[k]));
    };
    for (; i + 3 <= size; i += 3) {
        std::uint32_t n = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += kAlphabet[n & 63];
    }
    std::size_t rest = size - i;
    if (rest > 0) {
        // Missing bytes count as zero bits: "Ma" gives n = 0x4D6100, whose sextets 19, 22 and 4
        // yield "TWE" and then one '='.
        std::uint32_t n = at(i) << 16 | (rest == 2 ? at(i + 1) << 8 : 0);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += rest == 2 ? kAlphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string describe(char c, std::size_t offset) {
    char buf[64];
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x21 && u < 0x7F)
        std::snprintf(buf, sizeof buf, "'%c' at offset %zu", c, offset);
    else
        std::snprintf(buf, sizeof buf, "byte 0x%02X at offset %zu", u, offset);
    return buf;
}

}  // namespace

std::string Base64::encode(std::span<const std::uint8_t> bytes) {
    return encodeBytes(bytes.data(), bytes.size());
}

std::string Base64::encode(std::string_view bytes) {
    return encodeBytes(bytes.data(), bytes.size());
}

Decoded<std::vector<std::uint8_t>> Base64::decode(std::string_view text) {
    using Result = Decoded<std::vector<std::uint8_t>>;
    std::size_t body = text.size();
    while (body > 0 && text[body - 1] == '=') --body;
    std::size_t padding = text.size() - body;
    if (padding > 2) return Result::failure("too much padding at offset " + std::to_string(body));
    if (padding > 0 && text.size() % 4 != 0)
        return Result::failure("padding does not end a 4-character group");

    std::vector<std::uint8_t> out;
    out.reserve(body / 4 * 3 + 2);
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < body; ++i) {
        int v = kReverse[static_cast<unsigned char>(text[i])];
        if (v < 0) return Result::failure("bad character " + describe(text[i], i));
        // At most 6 bits are pending before each step, so the 24-bit mask drops only bits already
        // written out. For "TWE=", bytes leave at 12 and 10 bits, and the last 2 bits are dropped.
        acc = (acc << 6 | static_cast<std::uint32_t>(v)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(acc >> bits & 0xFF));
        }
    }
    // One leftover character carries 6 bits, too few for a byte. Testing after the loop lets a bad
    // character be reported first.
    if (body % 4 == 1) return Result::failure("truncated: a lone character ends the text");
    return Result::success(std::move(out));
}

}  // namespace rt
