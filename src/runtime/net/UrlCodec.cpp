/*
 * Percent-encodes and decodes text byte by byte and builds or splits variable lists on top of
 * that. Lists are split before their pieces are decoded, so an escaped "&" or "=" stays inside its
 * name or value. The decodeVariables overload with limits measures the raw text through overLimits
 * first and decodes only what fits. forLog leaves the parsing of a URL to curl, while withQuery
 * edits the URL as plain text.
 */
#include "runtime/net/UrlCodec.h"

#include <memory>

#include "runtime/net/CurlLibrary.h"

namespace rt {
namespace {

// Compares ranges directly, so the answer does not depend on the locale as isalnum's would; bytes
// from 0x80 up match no range and get escaped.
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

template <class Pairs>
std::string joinVariables(const Pairs& vars) {
    std::string out;
    for (const auto& [name, value] : vars) {
        // Every pair writes at least its "=", so out is empty only before the first one: two pairs
        // with empty names and values give "=&=".
        if (!out.empty()) out += '&';
        out += UrlCodec::encode(name);
        out += '=';
        out += UrlCodec::encode(value);
    }
    return out;
}

}  // namespace

std::string UrlCodec::encode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, a byte such as 0xE9 would be negative and index outside kHex; as
        // unsigned it splits into 14 and 9, giving "%E9".
        auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

Decoded<std::string> UrlCodec::decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c != '%') {
            out += c;
        } else {
            // A digit beyond the end of the text counts as -1, so a final "%" or "%4" fails the
            // same way as "%zz" and nothing is read out of bounds.
            int hi = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
            int lo = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                std::string escape(text.substr(i, 3));
                return Decoded<std::string>::failure("bad escape \"" + escape + "\" at offset " +
                                                     std::to_string(i));
            }
            out += static_cast<char>(hi * 16 + lo);
            // Skips the two digits; the loop's own step skips the "%".
            i += 2;
        }
    }
    return Decoded<std::string>::success(std::move(out));
}

std::string UrlCodec::encodeVariables(const Variables& vars) {
    return joinVariables(vars);
}

std::string UrlCodec::encodeVariables(const std::map<std::string, std::string>& vars) {
    return joinVariables(vars);
}

Decoded<Variables> UrlCodec::decodeVariables(std::string_view text) {
    Variables out;
    std::size_t start = 0;
    // start may equal the size, for empty text or after a trailing "&": that pass sees an empty
    // segment, skips it and moves start past the end. For "a=1&" start goes 0, 4, 5.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view segment = text.substr(start, end - start);
        if (!segment.empty()) {
            std::size_t eq = segment.find('=');
            auto name = decode(segment.substr(0, eq));
            auto value =
                decode(eq == std::string_view::npos ? std::string_view{} : segment.substr(eq + 1));
            // The name is checked first because the value's message quotes it. The offset inside
            // either nested error counts from the start of that name or value, not of the whole
            // text.
            if (!name)
                return Decoded<Variables>::failure("name at offset " + std::to_string(start) +
                                                   ": " + name.error());
            if (!value)
                return Decoded<Variables>::failure("value of \"" + name.value() +
                                                   "\": " + value.error());
            out.emplace_back(std::move(name).value(), std::move(value).value());
        }
        start = end + 1;
    }
    return Decoded<Variables>::success(std::move(out));
}

// For "a=%20b&c" the first segment has length 6, less 1 for "=" and 2 for the escape, so 3 bytes;
// "c" adds 1, making 2 fields and 4 bytes.
std::string UrlCodec::overLimits(std::string_view text, const VariableLimits& limits) {
    // A field's decoded size is its length less its first "=" and two bytes per escape; a bad
    // escape counts as written and is then reported by the decoding itself. The count stops
    // as soon as the limits are passed, so a huge text costs no more than a fitting one.
    std::size_t fields = 0, bytes = 0;
    std::size_t length = 0, escapes = 0;  // of the segment in progress
    bool equals = false;
    auto segmentBytes = [&] { return length - (equals ? 1 : 0) - 2 * escapes; };
    // The extra pass at i == text.size() closes the last segment as if an "&" followed it.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '&') {
            if (length > 0) {
                ++fields;
                bytes += segmentBytes();
            }
            length = escapes = 0;
            equals = false;
        } else {
            ++length;
            if (text[i] == '=' && !equals) {
                equals = true;
            } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                       hexValue(text[i + 2]) >= 0) {
                length += 2;
                ++escapes;
                i += 2;
            }
        }
        // The open segment's bytes are included so that one long value is caught midway. The same
        // sum is needed after the loop, since a break can leave a segment unfinished.
        if (fields > limits.maxFields ||
            bytes + (length > 0 ? segmentBytes() : 0) > limits.maxBytes)
            break;
    }
    if (fields > limits.maxFields)
        return "more than " + std::to_string(limits.maxFields) + " fields";
    if (bytes + (length > 0 ? segmentBytes() : 0) > limits.maxBytes)
        return "more than " + std::to_string(limits.maxBytes) + " bytes of names and values";
    return {};
}

Decoded<Variables> UrlCodec::decodeVariables(std::string_view text, const VariableLimits& limits) {
    if (std::string why = overLimits(text, limits); !why.empty())
        return Decoded<Variables>::failure(std::move(why));
    return decodeVariables(text);
}

// Parsed the way the transfer will parse it (curl guesses a missing scheme and is lenient about
// the slashes after it), so no form of user info it would send can pass into the log.
std::string UrlCodec::forLog(std::string_view url) {
    static constexpr const char* kUnparsable = "<unparsable URL>";
    const CurlLibrary* curl = CurlLibrary::get();
    if (!curl) return kUnparsable;
    std::unique_ptr<CURLU, decltype(curl->url_cleanup)> h(curl->url(), curl->url_cleanup);
    if (!h) return kUnparsable;
    const std::string text(url);
    if (curl->url_set(h.get(), CURLUPART_URL, text.c_str(),
                      CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return kUnparsable;
    auto part = [&](CURLUPart which) {
        char* value = nullptr;
        std::string out;
        // A part the URL lacks leaves out empty. The string belongs to the caller, hence the free;
        // value is still null if the call failed, which free accepts.
        if (curl->url_get(h.get(), which, &value, 0) == CURLUE_OK && value) out = value;
        curl->free(value);
        return out;
    };
    std::string out = part(CURLUPART_SCHEME) + "://" + part(CURLUPART_HOST);
    // Without the default-port flag curl reports only a port written in the URL, so none is added
    // for a URL that names none.
    if (std::string port = part(CURLUPART_PORT); !port.empty()) out += ":" + port;
    return out + part(CURLUPART_PATH);
}

std::string UrlCodec::withQuery(std::string_view url, const Variables& vars) {
    if (vars.empty()) return std::string(url);
    std::size_t hash = url.find('#');
    // Only the text before the fragment is searched, so a "?" after "#" does not count as a query.
    // "x?a=1#f" with b=2 becomes "x?a=1&b=2#f".
    std::string_view base = url.substr(0, hash);
    std::string out(base);
    if (base.find('?') == std::string_view::npos)
        out += '?';
    else if (!base.ends_with('?') && !base.ends_with('&'))
        out += '&';
    out += encodeVariables(vars);
    if (hash != std::string_view::npos) out += url.substr(hash);
    return out;
}

}  // namespace rt
