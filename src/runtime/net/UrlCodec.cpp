#include "runtime/net/UrlCodec.h"

namespace rt {
namespace {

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
            int hi = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
            int lo = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                std::string escape(text.substr(i, 3));
                return Decoded<std::string>::failure("bad escape \"" + escape + "\" at offset " +
                                                     std::to_string(i));
            }
            out += static_cast<char>(hi * 16 + lo);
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
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view segment = text.substr(start, end - start);
        if (!segment.empty()) {
            std::size_t eq = segment.find('=');
            auto name = decode(segment.substr(0, eq));
            auto value =
                decode(eq == std::string_view::npos ? std::string_view{} : segment.substr(eq + 1));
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

std::string UrlCodec::forLog(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return std::string(url);
    std::size_t hostStart = scheme + 3;
    std::size_t pathStart = url.find('/', hostStart);
    std::string_view authority =
        url.substr(hostStart, pathStart == std::string_view::npos ? std::string_view::npos
                                                                  : pathStart - hostStart);
    std::size_t at = authority.rfind('@');
    std::string out(url.substr(0, hostStart));
    out += at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (pathStart != std::string_view::npos) out += url.substr(pathStart);
    return out;
}

std::string UrlCodec::withQuery(std::string_view url, const Variables& vars) {
    if (vars.empty()) return std::string(url);
    std::size_t hash = url.find('#');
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
