#pragma once
// Font metrics and glyph rendering shared by every backend (headless and window), so a layout is
// the same wherever it runs. Glyphs come from the Japanese font IPAexGothic through FreeType: one
// face per font file, with one FreeType size per pixel size shared by both weights (bold is drawn
// by widening the regular glyphs). The file is the configured one, else the family's own file in
// the usual font folders, else (only then, loaded at run time) fontconfig's match.
//
// Rules a layout relies on: glyphs are hinted and stand on whole pixels; pen advances are the
// hinted advances, kerning off, with the font's ligatures of combining marks applied (a character
// the font lacks is drawn from its decomposition, a space it lacks as a share of the em); a run's
// image is as wide as its ink and pen reach, its baseline `ascent` below its top unless ink rises
// above the line.
//
// Without a usable font the metrics fall back to fixed values, logged once: a wide character is
// `size` pixels wide, any other `size / 2`; ascent is 7/8 of the size, the line height the size.
//
// Sections: FontMetrics (setup, metrics, rendering) · private cache

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt {

class FontMetrics {
public:
    static constexpr const char* kFamily = "IPAexGothic";
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 512;  // sizes are clamped to this range

    struct LineMetrics {
        double ascent = 0;   // baseline below the line top
        double descent = 0;  // below the baseline, positive
        double height = 0;   // ascent + descent; lines are stacked this far apart
    };

    // A rendered run: straight (not premultiplied) RGBA, 4 bytes a pixel, rows top down.
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
    };

    // fontFile: the font to load; empty means kFamily's file, looked up.
    explicit FontMetrics(std::string fontFile = {});
    ~FontMetrics();
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;

    // The instance every text field and backend uses.
    static FontMetrics& shared();

    // Replaces the font file (empty: looked up) and drops the open face.
    void setFontFile(std::string fontFile);
    // False when the fallback metrics are in use. The font is looked up on first use.
    bool hasFont();
    // The file in use, empty with the fallback.
    const std::string& resolvedFile();

    LineMetrics lineMetrics(int size, bool bold = false);
    // The pen advance of one glyph.
    double advance(char32_t cp, int size, bool bold = false);
    // Whether the font has a glyph of its own for the character (false with the fallback); a
    // character it lacks draws as the font's empty box.
    bool hasGlyph(char32_t cp);
    // The width of a run as drawn: from its leftmost to its rightmost pixel or pen position.
    // Glyphs may stand out of their advance at either end ("A" and "V" lean out), so widths of
    // runs do not add up in general; kerning is off, so pen advances do.
    double textWidth(std::string_view utf8, int size, bool bold = false);
    double textWidth(std::u32string_view text, int size, bool bold = false);
    // How far a run reaches, in pixels from where its pen starts, read from its glyphs as
    // textWidth lays them out: its image spans the pixels [left, right), its ink and the pen from
    // its start to its end rounded down, so textWidth is right - left; the pen ends at `pen`,
    // which lies between pixels where a space moves by a share of the em. A run set on from
    // another's pen end, when that is a whole pixel, stands as it would alone: the two extents
    // join as their glyphs do, unless the font joins characters across the seam. Code points
    // count as their UTF-8 reads (one UTF-8 cannot hold is the replacement; a NUL ends the run).
    struct RunExtent {
        double left = 0;   // at most 0: ink left of the pen's start
        double right = 0;  // at least the pen's end, rounded down
        double pen = 0;
        bool operator==(const RunExtent&) const = default;
    };
    RunExtent runExtent(std::u32string_view text, int size, bool bold = false);
    RunExtent runExtent(std::string_view utf8, int size, bool bold = false);
    // Where the pen stands before each character of a run and after its last (size + 1 stops),
    // measured from the left edge of the run as renderRun draws it: the caret positions.
    std::vector<double> caretStops(std::u32string_view text, int size, bool bold = false);

    // What is open: the faces (one per font file, at most one) and the sizes (one per pixel
    // size asked for, shared by both weights).
    struct Usage {
        int faces = 0;
        int sizes = 0;
    };
    Usage usage() const;
    // Renders a run in colour 0xRRGGBB, textWidth pixels wide and at least the line height
    // tall; its baseline lies lineMetrics(size).ascent below its top row. With the fallback
    // each visible glyph is a filled box.
    Image renderRun(std::string_view utf8, int size, bool bold, std::uint32_t rgb);

    static int clampSize(int size);
    // Changes whenever the font file is replaced, so a layout kept from before is not reused.
    std::uint64_t generation() const { return generation_; }

private:
    class Face;  // the open font file, its sizes and glyphs (FreeType's types stay in the source)

    // Enough for the longest texts' layouts; when full, the memory starts over.
    static constexpr std::size_t kMaxWidths = 1 << 15;

    void resolve();
    void dropFonts();
    double measure(std::string_view utf8, int size, bool bold);
    Image fallbackImage(std::u32string_view text, int size, std::uint32_t rgb);

    std::string configured_;
    std::string resolved_;
    bool resolvedOnce_ = false;
    std::uint64_t generation_ = 0;
    std::unique_ptr<Face> face_;
    std::unordered_map<std::string, double> widths_;  // key: size, weight, then the text
    std::string key_;                                 // reused, so a lookup allocates nothing
};

}  // namespace rt
