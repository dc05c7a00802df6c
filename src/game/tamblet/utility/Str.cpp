/*
 * Trims, pads and puts commas into text, returning a new string each time. trim walks the text
 * character by character with stripAt, and the number helpers turn the value into text first and
 * then pass it to padding or commaDigitRuns.
 */
#include "game/tamblet/utility/Str.h"

#include <cctype>

#include "runtime/core/Value.h"

#include "runtime/display/TextUtf8.h"

namespace zemdo {

namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";  // U+3000

// Length in bytes of the strip character at i, or 0.
std::size_t stripAt(std::string_view s, std::size_t i) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '|')
        return 1;
    // substr shortens itself near the end of the text, so fewer than three bytes left simply do
    // not match.
    if (s.substr(i, kIdeographicSpace.size()) == kIdeographicSpace) return kIdeographicSpace.size();
    return 0;
}

bool lineBreak(char c) {
    return c == '\n' || c == '\r';
}

}  // namespace

std::string Str::trim(std::string_view s, bool all) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t n = stripAt(s, i);
        if (n == 0) {
            std::size_t len = rt::utf8CharLength(s, i);
            out.append(s.substr(i, len));
            i += len;
            continue;
        }
        // The whole run of strip characters from i.
        std::size_t end = i;
        while (end < s.size()) {
            std::size_t k = stripAt(s, end);
            if (k == 0) break;
            end += k;
        }
        if (all || i == 0 || lineBreak(s[i - 1]) || end == s.size()) {
            i = end;  // at a line start, or running to the end of the text
            continue;
        }
        // A run that ends before a line break: its longest such part goes.
        std::size_t k = end - 1;
        while (k > i && !lineBreak(s[k])) --k;
        // Skips to the last line break of the run and looks again from there: "a \n b" drops the
        // blank, keeps the break, then drops the blank after it, giving "a\nb".
        if (k > i) {
            i = k;
            continue;
        }
        // A run inside a line stays, copied one strip character at a time.
        out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

std::string Str::padding(std::string_view text, unsigned width, std::string_view pad) {
    std::string out(text);
    // An empty pad would never lengthen the text and the loop would not end.
    if (pad.empty()) return out;
    while (out.size() < width) out.insert(0, pad);
    return out;
}

std::string Str::zeroPadding(double value, unsigned width) {
    return padding(rt::Value(value).toString(), width, "0");
}

std::string Str::commaDigitRuns(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        std::size_t len = end - i;
        for (std::size_t k = 0; k < len; ++k) {
            // Counts the digits still to come: in "1234567" commas go before k = 1 (6 left) and k
            // = 4 (3 left), giving "1,234,567".
            if (k > 0 && (len - k) % 3 == 0) out += ',';
            out += text[i + k];
        }
        i = end;
    }
    return out;
}

std::string Str::numberFormat(double value) {
    return commaDigitRuns(rt::Value(value).toString());
}

}  // namespace zemdo
