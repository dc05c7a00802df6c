#pragma once
// Binary serialisation of Values: exact round trips of every kind (holes, NaN, -0, typed
// vectors, nesting), used for deep copies, for comparing values and for files of values.
//
// Format of one record (all multi-byte integers little-endian):
//   record   := version(1 byte, 0x01) value
//   value    := tag(1 byte) payload
//   0x00 undefined   0x01 null   0x02 false   0x03 true
//   0x04 int         zigzag varint
//   0x05 uint        varint
//   0x06 Number      8 bytes, the IEEE-754 bits (NaN payload and -0 kept)
//   0x07 text        varint byte count, the UTF-8 bytes
//   0x08 array       varint length, then per slot: 0x0F for a hole or a value
//   0x09 map         varint count, then per entry in order: varint key byte count, key, value
//   0x0A vector      element type byte (0 int, 1 uint, 2 Number, 3 text, 4 Boolean, 5 value),
//                    for type 5 a varint byte count and the type name, varint count, then per
//                    element: int zigzag varint · uint varint · Number 8 bytes · text 0x00 null
//                    or 0x01 and a text payload · Boolean 0x00/0x01 · value a value
// Varints are LEB128 (7 bits a byte, low first, at most 10 bytes).
//
// Decoding takes untrusted bytes: every count is checked against the bytes left (each element
// takes at least one byte), containers nest at most kMaxDepth deep, and errors come back as text
// with the byte offset. encode() refuses (std::length_error) what decode would refuse as too
// deep, so every encoded record decodes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/Value.h"

namespace rt {

class ValueCodec {
public:
    static constexpr std::uint8_t kVersion = 1;
    // Containers (arrays, maps, vectors) inside one another, the outermost included.
    static constexpr int kMaxDepth = 64;

    struct Result {
        std::optional<Value> value;  // empty on error
        std::string error;           // why, with the byte offset; empty on success
        std::size_t consumed = 0;    // bytes of the record read
    };

    // One record; bytes in a std::string.
    static std::string encode(const Value& value);
    // Exactly one record: bytes after it are an error.
    static Result decode(std::string_view bytes);
    // The first record of a sequence; consumed tells where the next one starts.
    static Result decodeFirst(std::string_view bytes);
};

}  // namespace rt
