#pragma once
// Lays a TextDocument out into lines. With wrapping, a line ends where the next character would
// pass the width: after the last space before it (Latin words move whole), or between any two
// characters where either is wide (Japanese), or, for a word longer than the line, before the
// character itself. Spaces at the end of a wrapped line hang past the width and do not count in
// its width. Positions are relative to the top left of the text, before any gutter or scrolling.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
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

    // What a layout keeps of its paragraphs, so that the next layout of a field (its text grown
    // at the end, its box set again) lays out again only the paragraphs that changed: the k-th
    // paragraph's lines are taken over when its characters, styles and alignment, the options
    // and the font are those of the k-th paragraph before.
    struct Cache {
        struct Paragraph {
            std::u32string chars;
            std::vector<std::pair<std::size_t, TextStyle>> runs;  // length and style
            TextStyle emptyStyle;
            TextAlign align = TextAlign::Left;
            std::vector<TextLine>
                lines;  // begin and end from the paragraph's start, y from its top
            bool operator==(const Paragraph& o) const {
                return chars == o.chars && runs == o.runs && emptyStyle == o.emptyStyle &&
                       align == o.align;
            }
        };
        const FontMetrics* metrics = nullptr;
        std::uint64_t fontGeneration = 0;
        Options options;
        std::vector<Paragraph> paragraphs;
    };

    static std::vector<TextLine> layout(const TextDocument& doc, const Options& options,
                                        FontMetrics& metrics, Cache* cache = nullptr);
    // The same layout, read on from an earlier one: `lines` and `cache` are what the last
    // layout with this cache gave, and nothing before character `from` has changed since (no
    // character, style, alignment or paragraph). Only the paragraphs from the one that holds
    // `from` are measured again, so text added at the end costs what it adds.
    static void layoutFrom(const TextDocument& doc, std::size_t from, const Options& options,
                           FontMetrics& metrics, Cache& cache, std::vector<TextLine>& lines);
    // The widest line, and the lines' heights added up.
    static double textWidth(const std::vector<TextLine>& lines);
    static double textHeight(const std::vector<TextLine>& lines);
};

}  // namespace rt
