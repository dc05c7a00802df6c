#pragma once
// URL encoding of form fields and URL-encoded variable lists ("a=1&b=x%20y").
//
// One rule both ways: encoding keeps the unreserved characters (A-Z a-z 0-9 - . _ ~) and writes
// every other byte as %XX (upper-case hex), so a space becomes "%20" and "+" becomes "%2B".
// Decoding turns %XX into its byte and "+" into a space (the form convention), so
// decode(encode(s)) == s for every byte string s. Bytes are passed through as they are; UTF-8
// text is encoded byte by byte.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/net/Decoded.h"

namespace rt {

// Ordered name/value pairs; duplicates are allowed and keep their order.
using Variables = std::vector<std::pair<std::string, std::string>>;

// How much one kind of reply may hold once decoded: fields (non-empty segments) and the bytes
// of their names and values. The default fits a reply of a few dozen short settings.
struct VariableLimits {
    std::size_t maxFields = 64;
    std::size_t maxBytes = 4096;
};

class UrlCodec {
public:
    UrlCodec() = delete;

    static std::string encode(std::string_view text);
    // Fails on a "%" not followed by two hex digits, naming the escape and its offset.
    static Decoded<std::string> decode(std::string_view text);

    // "name=value" pairs joined by "&", in the order given.
    static std::string encodeVariables(const Variables& vars);
    // The same in key order.
    static std::string encodeVariables(const std::map<std::string, std::string>& vars);
    // Splits on "&" then on the first "="; empty segments are skipped, a segment without "="
    // is a name with an empty value. Fails when a name or value holds a bad escape.
    static Decoded<Variables> decodeVariables(std::string_view text);
    // Empty when `text` holds no more fields and decoded bytes than `limits` allow, else which
    // limit it passes. Stops at the first limit passed and allocates nothing on the way.
    static std::string overLimits(std::string_view text, const VariableLimits& limits);
    // decodeVariables, refused with the overLimits text before anything is decoded.
    static Decoded<Variables> decodeVariables(std::string_view text, const VariableLimits& limits);

    // The URL as it may appear in logs and traces: scheme, host, port and path only (no user
    // info, query or fragment, which may carry secrets), as the transfer's own parser reads
    // the URL; "<unparsable URL>" when it cannot.
    static std::string forLog(std::string_view url);
    // Appends encoded fields to the query ("?" or "&" as the URL needs), before any fragment.
    static std::string withQuery(std::string_view url, const Variables& vars);
};

}  // namespace rt
