#pragma once
// Font metrics and glyph rendering shared by every backend (headless and window), so a layout is
// the same wherever it runs. Glyphs come from the Japanese font IPAexGothic, loaded with SDL_ttf
// (no video device needed) from a configured file or found through fontconfig.
//
// Without a usable font the metrics fall back to fixed values, logged once: a wide character is
// `size` pixels wide, any other `size / 2`; ascent is 7/8 of the size, the line height the size.
//
// Sections: FontMetrics (setup, metrics, rendering) · private cache

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// SDL_ttf's handle, declared as its header declares it.
typedef struct _TTF_Font TTF_Font;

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

    // fontFile: the font to load; empty means the fontconfig match of kFamily.
    explicit FontMetrics(std::string fontFile = {});
    ~FontMetrics();
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;

    // The instance every text field and backend uses.
    static FontMetrics& shared();

    // Replaces the font file (empty: fontconfig) and drops the cached fonts.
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
    // Where the pen stands before each character of a run and after its last (size + 1 stops),
    // measured from the left edge of the run as renderRun draws it: the caret positions.
    std::vector<double> caretStops(std::u32string_view text, int size, bool bold = false);

    // The font of a size (one handle per size and weight, kept open); null with the fallback.
    TTF_Font* font(int size, bool bold = false);
    // Renders a run in colour 0xRRGGBB, textWidth pixels wide and at least the line height
    // tall; its baseline lies lineMetrics(size).ascent below its top row. With the fallback
    // each visible glyph is a filled box.
    Image renderRun(std::string_view utf8, int size, bool bold, std::uint32_t rgb);

    static int clampSize(int size);
    // Changes whenever the font file is replaced, so a layout kept from before is not reused.
    std::uint64_t generation() const { return generation_; }

private:
    struct FontCloser {
        void operator()(TTF_Font* f) const;
    };
    // The font file mapped read-only; the faces read from it while they are open.
    struct Mapping {
        void* data = nullptr;
        std::size_t size = 0;
        Mapping() = default;
        Mapping(const Mapping&) = delete;
        Mapping& operator=(const Mapping&) = delete;
        ~Mapping();
    };
    // Enough for the longest texts' layouts; when full, the memory starts over.
    static constexpr std::size_t kMaxWidths = 1 << 15;

    void resolve();
    void dropFonts();
    TTF_Font* open(int size);
    double measure(std::string_view utf8, int size, bool bold);
    static std::string findWithFontconfig();
    Image fallbackImage(std::u32string_view text, int size, std::uint32_t rgb);

    std::string configured_;
    std::string resolved_;
    bool resolvedOnce_ = false;
    bool ttfStarted_ = false;
    std::uint64_t generation_ = 0;
    std::unique_ptr<Mapping> mapping_;  // outlives fonts_, whose faces read from it
    std::map<std::pair<int, bool>, std::unique_ptr<TTF_Font, FontCloser>> fonts_;
    std::unordered_map<std::string, double> widths_;  // key: size, weight, then the text
    std::string key_;                                 // reused, so a lookup allocates nothing
};

}  // namespace rt
