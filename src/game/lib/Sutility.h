#pragma once
// Text and number helpers of the scenario: at signs to line breaks, rounding, shortening.

#include <string>
#include <string_view>

namespace zemdo {

class Sutility {
public:
    // Every "@" and full-width "＠" becomes a CR.
    static std::string kaigyo_henkan(std::string_view text);
    // Rounded to `decimals` places, halves away from zero.
    static double ketaMarume(double value, int decimals);
    // A text of more than `most` characters is cut to `most` and "…" is added.
    static std::string trimingText_mozisu(std::string_view text, std::size_t most = 13);
};

}  // namespace zemdo
