#pragma once
// The compact form of one art manifest: its symbols as checked from the JSON, in a binary file
// that costs little to read. The JSON stays the source; the packaging step checks every manifest
// (each file and across files) and writes `name.artpack` beside `name.json`. The library reads
// the compact file in place of the JSON only when it was made from exactly that JSON text.
//
// Layout, little-endian:
//   header  "ARTPACK\0", u32 version, u32 set count, u64 source length, u64 source hash,
//           u64 body length, u64 body hash, u64 set digest                       (56 bytes)
//   body    u32 symbol count, then each symbol (CompactManifest.cpp writes and reads it)
// A count is checked against the bytes left before anything is allocated, so a damaged file is
// refused with a message, never read past its end.
//
// The set is the manifests the packer checked together, each one's own checks and those across
// files: how many, and a digest of their sources (setDigest). When a load's files are all
// compact files of one set and nothing else, the library has nothing left to check.
//
// Sections: reading · writing · packing a folder

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/library/ArtSymbol.h"

namespace rt {

class CompactManifest {
public:
    static constexpr std::uint32_t kVersion = 2;
    static constexpr std::string_view kExtension = ".artpack";
    static constexpr std::size_t kHeaderSize = 56;

    // One source text, as the header keeps it.
    struct Source {
        std::uint64_t length = 0;
        std::uint64_t hash = 0;
    };
    // The manifests checked together; a count of 0 records none.
    struct Set {
        std::uint32_t count = 0;
        std::uint64_t digest = 0;
    };

    struct Decoded {
        std::vector<ArtSymbol> symbols;
        Source source;      // of the JSON text the file was made from
        Set set;            // the set it was checked in
        std::string fault;  // empty when the file was read
        bool ok() const { return fault.empty(); }
    };

    // --- reading
    // The symbols of a compact file made from `source` (the JSON text beside it), each with
    // `file` as its manifest. A fault says why the file cannot stand for that text: another
    // version, a damaged or truncated file, or a source that changed since it was written.
    static Decoded decode(std::string_view bytes, std::string_view source, const std::string& file);
    // The body alone, without the header's checks.
    static Decoded decodeBody(std::string_view body, const std::string& file);

    // --- writing
    // Without a set, the file records none.
    static std::string encode(const std::vector<ArtSymbol>& symbols, std::string_view source);
    static std::string encode(const std::vector<ArtSymbol>& symbols, std::string_view source,
                              Set set);
    static std::string encodeBody(const std::vector<ArtSymbol>& symbols);
    // The header for `body` made from `source` and checked in `set`, followed by the body.
    static std::string seal(std::string_view body, std::string_view source);
    static std::string seal(std::string_view body, std::string_view source, Set set);
    // The 64-bit content hash the header keeps (not cryptographic: it detects change and damage).
    static std::uint64_t hash(std::string_view bytes);
    // The set of these sources, in any order. The checks see only the symbols, so the same
    // texts pass them whatever their files are called or wherever they lie.
    static Set setOf(std::vector<Source> sources);

    // --- packing a folder
    // The compact file that stands for a manifest: `x.json` -> `x.artpack`.
    static std::filesystem::path compactPath(const std::filesystem::path& manifest);
    // Checks every *.json below `source` as the library does (every file, then across files);
    // with no fault, writes each one's compact file below `target` at the same relative path.
    // Answers the faults (one line each, naming the file), or what could not be written.
    static std::vector<std::string> packFolder(const std::filesystem::path& source,
                                               const std::filesystem::path& target);
};

}  // namespace rt
