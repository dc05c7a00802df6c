/*
 * Passes log and trace lines to two replaceable sinks, both empty until set. logLine and trace
 * scan the text first and build a new string only if something must be escaped, so clean lines
 * reach the sink uncopied. The scan and the rewrite share utf8Length and so agree on which bytes
 * are well formed.
 */
#include "runtime/core/Log.h"

#include <cstdio>
#include <string>

namespace rt {
namespace {
LogSink& logSink() {
    // Built on first use, so a line logged during static initialization finds a constructed sink.
    static LogSink sink;
    return sink;
}
TraceSink& traceSink() {
    static TraceSink sink;
    return sink;
}
}  // namespace

void setLogSink(LogSink sink) {
    logSink() = std::move(sink);
}

namespace {

// Length of the well-formed UTF-8 sequence at s[i] (no overlongs, surrogates or code points
// past U+10FFFF), or 0.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    // C0 and C1 could only start overlong forms, and 80 to BF only continue a sequence, so none of
    // them is accepted as a first byte.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // After E0, a second byte below A0 would be overlong; after ED, one above 9F would encode
        // a surrogate. F0 and F4 narrow the range likewise.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + n > s.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return n;
}

bool needsEscape(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) return true;
        if (c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = utf8Length(s, i);
        if (n == 0) return true;
        i += n;
    }
    return false;
}

}  // namespace

std::string escapeLine(std::string_view text) {
    if (!needsEscape(text)) return std::string(text);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c == '\n' || c == '\r' || c == '\t') {
            out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
            ++i;
            continue;
        }
        const std::size_t n = c >= 0x80 ? utf8Length(text, i) : 0;
        if (n > 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        // Only one byte is escaped before the scan resumes, so a valid character after a bad byte
        // survives: C3 41 becomes \xC3A.
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
        ++i;
    }
    return out;
}

void logLine(LogLevel level, std::string_view text) {
    // Without a sink, the cost of scanning the text is avoided.
    if (!logSink()) return;
    if (!needsEscape(text)) {
        logSink()(level, text);
        return;
    }
    const std::string line = escapeLine(text);
    logSink()(level, line);
}

LogSink stderrLogSink() {
    return [](LogLevel, std::string_view text) {
        // Text and newline are joined so that they go out in one write.
        std::string line(text);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
    };
}

void setTraceSink(TraceSink sink) {
    traceSink() = std::move(sink);
}
bool traceEnabled() {
    return static_cast<bool>(traceSink());
}
void trace(std::string_view line) {
    if (!traceSink()) return;
    if (!needsEscape(line)) {
        traceSink()(line);
        return;
    }
    const std::string clean = escapeLine(line);
    traceSink()(clean);
}

}  // namespace rt
