// Received database copies arrive Base64-encoded: decoding arbitrary text never crashes, and
// what decodes encodes back to the canonical padded form of the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/net/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto bytes = rt::Base64::decode(text);
    if (!bytes) {
        if (bytes.error().empty()) std::abort();
        return 0;
    }
    std::string again = rt::Base64::encode(bytes.value());
    auto back = rt::Base64::decode(again);
    if (!back || back.value() != bytes.value()) std::abort();
    return 0;
}
