#pragma once
// Lays a TextDocument out into lines. With wrapping, a line ends where the next character would
// pass the width: after the last space before it (Latin words move whole), or between any two
// characters where either is wide (Japanese), or, for a word longer than the line, before the
// character itself. Spaces at the end of a wrapped line hang past the width and do not count in
// its width. Positions are relative to the top left of the text, before any gutter or scrolling.

#include <cstddef>
#include <string>
#include <vector>

#include "runtime/display/FontMetrics.h"
#include "runtime/display/TextDocument.h"
#include "runtime/display/TextFormat.h"

namespace rt {

struct TextLineRun {
    std::string text;  // UTF-8
    TextStyle style;
    double x = 0;  // left edge of the run
    double width = 0;
};

struct TextLine {
    std::size_t begin = 0;  // document indexes of the line's characters, [begin, end)
    std::size_t end = 0;
    double x = 0;  // left edge after alignment
    double y = 0;  // top
    double width = 0;
    double height = 0;
    double ascent = 0;  // baseline below y
    std::vector<TextLineRun> runs;
};

class TextLayout {
public:
    struct Options {
        bool wordWrap = false;
        double width = 0;  // the room for a line; alignment uses it with or without wrapping
    };

    static std::vector<TextLine> layout(const TextDocument& doc, const Options& options,
                                        FontMetrics& metrics);
    // The widest line, and the lines' heights added up.
    static double textWidth(const std::vector<TextLine>& lines);
    static double textHeight(const std::vector<TextLine>& lines);
};

}  // namespace rt
