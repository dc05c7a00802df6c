// Decodes outside text as the store's value column would hold it: the first byte picks one of
// the twelve array and vector type codes, the rest is the text. Whatever decodes must encode
// again under the same type code, also after a second round trip.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/system/StoreCodec.h"

namespace {
constexpr std::string_view kCodes[] = {"A",  "AA",  "VI",   "VUI", "VN",  "VS",
                                       "VB", "VVI", "VVUI", "VVN", "VVS", "VVB"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view type = kCodes[data[0] % std::size(kCodes)];
    std::string_view csv(reinterpret_cast<const char*>(data + 1), size - 1);
    bool isArray = type == "A" || type == "AA";
    rt::Value v = isArray ? zemdo::StoreCodec::csvToArray(csv, type)
                          : zemdo::StoreCodec::csvToVector(csv, type);
    if (!zemdo::StoreCodec::isArray(v)) std::abort();
    auto enc = zemdo::StoreCodec::arrayTOcsv(v);
    rt::Value again = isArray ? zemdo::StoreCodec::csvToArray(enc.csv, enc.type)
                              : zemdo::StoreCodec::csvToVector(enc.csv, enc.type);
    auto enc2 = zemdo::StoreCodec::arrayTOcsv(again);
    if (enc2.type != enc.type) std::abort();
    return 0;
}
