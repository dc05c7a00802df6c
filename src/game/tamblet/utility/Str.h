#pragma once
// String helpers: trimming, padding and thousands commas.

#include <string>
#include <string_view>

namespace zemdo {

class Str {
public:
    static constexpr std::string_view VERSION = "1.0.0";

    // Strip characters: space, tab, CR, LF, vertical tab, form feed, the ideographic space and
    // "|". Without `all`: every run of them at the start or end of the text or of a line
    // (runs take neighbouring line breaks with them). With `all`: every run anywhere.
    static std::string trim(std::string_view text, bool all = false);
    // The pad put in front until the text is at least `width` characters long.
    static std::string padding(std::string_view text, unsigned width, std::string_view pad = " ");
    // The value's decimal text padded with "0"; a longer text is not cut.
    static std::string zeroPadding(double value, unsigned width);
    // A comma before each full group of three digits in every run of digits of the value's
    // decimal text (1000000 gives "1,000,000").
    static std::string numberFormat(double value);
    // Commas into every digit run of a text.
    static std::string commaDigitRuns(std::string_view text);
    static bool isNullOrEmpty(const std::string* text) { return !text || text->empty(); }
};

}  // namespace zemdo
