// Decoding arbitrary bytes never crashes or misbehaves; whatever decodes encodes again and
// decodes to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/core/Value.h"
#include "runtime/core/ValueCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto result = rt::ValueCodec::decodeFirst(bytes);
    // A larger count would mean the decoder claims bytes beyond the input.
    if (result.consumed > size) std::abort();
    if (!result.value) {
        if (result.error.empty()) std::abort();
        return 0;
    }
    const rt::Value& value = *result.value;
    // The encoding is compared with a second encoding, not with the input, since decodeFirst
    // reports how much it consumed and bytes may be left over.
    std::string encoded = rt::ValueCodec::encode(value);
    auto again = rt::ValueCodec::decode(encoded);
    if (!again.value || !sameValue(*again.value, value)) std::abort();
    if (rt::ValueCodec::encode(*again.value) != encoded) std::abort();

    // A copy must equal its source, whatever kind of value was decoded.
    rt::Value copy = value;
    if (!sameValue(copy, value)) std::abort();
    (void)value.toString();
    (void)value.toNumber();
    return 0;
}
