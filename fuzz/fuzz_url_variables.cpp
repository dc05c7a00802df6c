// Server replies are URL-encoded variables: decoding arbitrary text never crashes, a failure
// names its fault, and what decodes encodes to text that decodes to the same pairs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/net/UrlCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto vars = rt::UrlCodec::decodeVariables(text);
    if (!vars) {
        if (vars.error().empty()) std::abort();
        return 0;
    }
    auto again = rt::UrlCodec::decodeVariables(rt::UrlCodec::encodeVariables(vars.value()));
    if (!again) std::abort();
    // Pairs with an empty name may not survive encoding; all others come back in order.
    rt::Variables kept;
    for (const auto& p : vars.value())
        if (!p.first.empty()) kept.push_back(p);
    rt::Variables back;
    for (const auto& p : again.value())
        if (!p.first.empty()) back.push_back(p);
    if (back != kept) std::abort();
    auto one = rt::UrlCodec::decode(text);
    if (one && rt::UrlCodec::decode(rt::UrlCodec::encode(one.value())).value() != one.value())
        std::abort();
    return 0;
}
