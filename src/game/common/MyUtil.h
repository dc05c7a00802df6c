#pragma once
// Shared helpers: the tab-table parser, trimming, opening links, random integers, brightness,
// zero-filled and comma-grouped numbers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class DisplayObject;
}

namespace zemdo {

class MyUtil {
public:
    using Row = std::vector<std::string>;

    // Rows and cells of a delimited table. Line breaks (CR LF, LF, CR) count alike; the walk
    // stops at the first empty line, and each row at its first empty cell. Row r of the text is
    // at index firstRow + r, cell c at firstCell + c; the slots below stay empty.
    static std::vector<Row> textFieldToArrayArray(std::string_view text, std::string_view delimiter,
                                                  int firstRow = 1, int firstCell = 1);
    // The same rows as views into `text`, for a reader that keeps nothing (no slots below).
    using ViewRow = std::vector<std::string_view>;
    static std::vector<ViewRow> textFieldToViews(std::string_view text, std::string_view delimiter);
    // Without the leading and trailing runs of spaces, CR and LF; tabs stay.
    static std::string trim(std::string_view text);
    static std::string_view trimmed(std::string_view text);
    // Opens the link in the system browser; a refusal is ignored.
    static void webOpen(const std::string& url);
    // Each integer from min to max inclusive with equal chance.
    static std::int32_t xGetRandom(std::int32_t min, std::int32_t max);
    // Brightness: below 0 darker (multipliers 1 + l), from 0 towards white (1 - l, 255 l);
    // replaces the colour transform and keeps the object's alpha.
    static void meidoChange(rt::DisplayObject& clip, double lightness);
    // Zero-filled decimal text; more digits than asked keep only the last ones.
    static std::string formatZero(double n, unsigned digits);
    static std::string numberFormat(double n);

    // The lines of a text: a line ends at CR LF, LF or a lone CR, and the text's end ends the
    // last one (an empty text is one empty line). Each break is searched for once, so a walk
    // costs the text's length whatever the mix of breaks.
    class Lines {
    public:
        explicit Lines(std::string_view text)
            : text_(text), lf_(text.find('\n')), cr_(text.find('\r')) {}
        // The next line, or false after the last.
        bool next(std::string_view& line);

    private:
        std::string_view text_;
        std::size_t at_ = 0;
        std::size_t lf_, cr_;  // the first LF and CR at or after where they were last looked for
        bool done_ = false;
    };
};

}  // namespace zemdo
