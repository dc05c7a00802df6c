// Reads outside bytes as a compact art manifest: as a whole file, and as a body under a header
// that matches it (so the body's reader, not the checksum, meets the bytes). Nothing crashes or
// reads past the end; a refused input says why; whatever reads writes back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/library/CompactManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using rt::CompactManifest;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view source = "{\"symbols\": []}";

    const auto whole = CompactManifest::decode(bytes, source, "f.json");
    if (!whole.ok() && !whole.symbols.empty()) std::abort();

    const auto body = CompactManifest::decodeBody(bytes, "f.json");
    if (!body.ok()) {
        if (!body.symbols.empty()) std::abort();
        return 0;
    }
    if (CompactManifest::encodeBody(body.symbols) != bytes) std::abort();
    const auto sealed =
        CompactManifest::decode(CompactManifest::seal(bytes, source), source, "f.json");
    if (!sealed.ok() || !(sealed.symbols == body.symbols)) std::abort();
    for (const auto& s : body.symbols)
        if (s.file != "f.json") std::abort();
    return 0;
}
