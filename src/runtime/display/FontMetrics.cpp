#include "runtime/display/FontMetrics.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/core/Log.h"
#include "runtime/display/TextUtf8.h"

namespace rt {

namespace {

double fallbackAdvance(char32_t cp, int size) {
    return isWideChar(cp) ? size : size / 2.0;
}

// The standard font folders and font caches, without the system's rule files.
constexpr const char* kFontFolders =
    "<?xml version=\"1.0\"?><fontconfig>"
    "<dir>/usr/share/fonts</dir><dir>/usr/local/share/fonts</dir>"
    "<dir prefix=\"xdg\">fonts</dir><dir>~/.fonts</dir>"
    "<cachedir>/var/cache/fontconfig</cachedir><cachedir prefix=\"xdg\">fontconfig</cachedir>"
    "</fontconfig>";

// The file of the configuration's match for the family; empty when the match is another family.
std::string matchFamily(FcConfig* config) {
    std::string file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(FontMetrics::kFamily));
    if (pattern) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        if (match) {
            // fontconfig always answers with some font; take it only if it is the family.
            bool family = false;
            FcChar8* name = nullptr;
            for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
                if (strcasecmp(reinterpret_cast<const char*>(name), FontMetrics::kFamily) == 0)
                    family = true;
            FcChar8* path = nullptr;
            if (family && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
                file = reinterpret_cast<const char*>(path);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    return file;
}

}  // namespace

// --- setup

void FontMetrics::FontCloser::operator()(TTF_Font* f) const {
    if (f) TTF_CloseFont(f);
}

FontMetrics::Mapping::~Mapping() {
    if (data) munmap(data, size);
}

FontMetrics::FontMetrics(std::string fontFile) : configured_(std::move(fontFile)) {}

FontMetrics::~FontMetrics() {
    dropFonts();
    if (ttfStarted_) TTF_Quit();
}

void FontMetrics::dropFonts() {
    ++generation_;
    widths_.clear();
    fonts_.clear();
    mapping_.reset();
}

FontMetrics& FontMetrics::shared() {
    static FontMetrics metrics;
    return metrics;
}

void FontMetrics::setFontFile(std::string fontFile) {
    dropFonts();
    configured_ = std::move(fontFile);
    resolved_.clear();
    resolvedOnce_ = false;
}

bool FontMetrics::hasFont() {
    resolve();
    return !resolved_.empty();
}

const std::string& FontMetrics::resolvedFile() {
    resolve();
    return resolved_;
}

int FontMetrics::clampSize(int size) {
    return std::clamp(size, kMinSize, kMaxSize);
}

std::string FontMetrics::findWithFontconfig() {
    // The system's configuration costs milliseconds to parse (dozens of rule files) and the
    // lookup needs none of its rules: the family must match exactly. Unless the environment
    // names a configuration, the standard font folders, read through the system's caches, come
    // first; the full configuration only when they lack the family.
    const bool ownConfig = std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH") ||
                           std::getenv("FONTCONFIG_SYSROOT");
    if (FcConfig* quick = ownConfig ? nullptr : FcConfigCreate()) {
        std::string file;
        if (FcConfigParseAndLoadFromMemory(quick, reinterpret_cast<const FcChar8*>(kFontFolders),
                                           FcFalse) &&
            FcConfigBuildFonts(quick))
            file = matchFamily(quick);
        FcConfigDestroy(quick);
        if (!file.empty()) return file;
    }
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string file = matchFamily(config);
    FcConfigDestroy(config);
    return file;
}

void FontMetrics::resolve() {
    if (resolvedOnce_) return;
    resolvedOnce_ = true;
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            logLine(LogLevel::Error, std::string("text: TTF_Init() failed (") + TTF_GetError() +
                                         "); using fallback font metrics");
            return;
        }
        ttfStarted_ = true;
    }
    std::string file = configured_;
    if (file.empty()) {
        file = findWithFontconfig();
        if (file.empty()) {
            logLine(LogLevel::Error, std::string("text: no font of family ") + kFamily +
                                         " found through fontconfig; using fallback font metrics");
            return;
        }
    }
    // Mapped when it can be; a file that cannot (not a regular file) is read as a stream.
    if (const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= INT_MAX) {
            void* data =
                mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (data != MAP_FAILED) {
                mapping_ = std::make_unique<Mapping>();
                mapping_->data = data;
                mapping_->size = static_cast<std::size_t>(st.st_size);
            }
        }
        ::close(fd);
    }
    resolved_ = file;
    TTF_Font* probe = open(12);
    if (!probe) {
        logLine(LogLevel::Error, "text: cannot open font file " + file + " (" + TTF_GetError() +
                                     "); using fallback font metrics");
        resolved_.clear();
        mapping_.reset();
        return;
    }
    TTF_CloseFont(probe);
}

TTF_Font* FontMetrics::open(int size) {
    if (!mapping_) return TTF_OpenFont(resolved_.c_str(), size);
    SDL_RWops* rw = SDL_RWFromConstMem(mapping_->data, static_cast<int>(mapping_->size));
    return rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
}

// --- metrics

TTF_Font* FontMetrics::font(int size, bool bold) {
    if (!hasFont()) return nullptr;
    size = clampSize(size);
    const auto key = std::make_pair(size, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
    TTF_Font* f = open(size);
    if (!f) {
        logLine(LogLevel::Error, "text: cannot open font file " + resolved_ + " at size " +
                                     std::to_string(size) + " (" + TTF_GetError() + ")");
    } else {
        TTF_SetFontKerning(f, 0);
        TTF_SetFontStyle(f, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    }
    // A failed open is cached too, so it is logged once and the fallback answers after.
    fonts_.emplace(key, std::unique_ptr<TTF_Font, FontCloser>(f));
    return f;
}

FontMetrics::LineMetrics FontMetrics::lineMetrics(int size, bool bold) {
    size = clampSize(size);
    if (TTF_Font* f = font(size, bold)) {
        const double ascent = TTF_FontAscent(f);
        const double descent = -TTF_FontDescent(f);
        return {ascent, descent, ascent + descent};
    }
    return {size * 7.0 / 8.0, size / 8.0, static_cast<double>(size)};
}

double FontMetrics::advance(char32_t cp, int size, bool bold) {
    size = clampSize(size);
    if (TTF_Font* f = font(size, bold)) {
        int adv = 0;
        if (TTF_GlyphMetrics32(f, cp, nullptr, nullptr, nullptr, nullptr, &adv) == 0) return adv;
    }
    return fallbackAdvance(cp, size);
}

bool FontMetrics::hasGlyph(char32_t cp) {
    TTF_Font* f = font(12);
    return f && TTF_GlyphIsProvided32(f, cp) != 0;
}

double FontMetrics::textWidth(std::string_view utf8, int size, bool bold) {
    size = clampSize(size);
    if (utf8.empty()) return 0;
    key_.clear();
    key_.push_back(static_cast<char>(size & 0xFF));
    key_.push_back(static_cast<char>(size >> 8));
    key_.push_back(bold ? '\1' : '\0');
    key_.append(utf8);
    if (auto it = widths_.find(key_); it != widths_.end()) return it->second;
    const double w = measure(utf8, size, bold);
    if (widths_.size() >= kMaxWidths) widths_.clear();
    widths_.emplace(key_, w);
    return w;
}

double FontMetrics::measure(std::string_view utf8, int size, bool bold) {
    if (TTF_Font* f = font(size, bold)) {
        int w = 0, h = 0;
        const std::string copy(utf8);  // SDL_ttf wants a terminated string
        if (TTF_SizeUTF8(f, copy.c_str(), &w, &h) == 0) return w;
    }
    double w = 0;
    for (char32_t cp : utf8ToU32(utf8)) w += fallbackAdvance(cp, size);
    return w;
}

double FontMetrics::textWidth(std::u32string_view text, int size, bool bold) {
    return textWidth(u32ToUtf8(text), size, bold);
}

std::vector<double> FontMetrics::caretStops(std::u32string_view text, int size, bool bold) {
    size = clampSize(size);
    std::vector<double> stops{0};
    stops.reserve(text.size() + 1);
    TTF_Font* f = font(size, bold);
    if (!f) {
        for (char32_t cp : text) stops.push_back(stops.back() + fallbackAdvance(cp, size));
        return stops;
    }
    // Measured through the run sizes the renderer's image has, between ideographic spaces (an em
    // of pen advance with no ink), so a glyph's overhang never counts: the pen after a prefix
    // is |S prefix S| - 2|S|, and the image starts |S text| - |S| - |text| left of the pen.
    const std::string space = "\u3000";
    const double em = textWidth(space, size, bold);
    const std::string all = u32ToUtf8(text);
    const double lead = textWidth(all, size, bold) - (textWidth(space + all, size, bold) - em);
    std::string prefix;
    for (char32_t cp : text) {
        prefix += u32ToUtf8(std::u32string_view(&cp, 1));
        stops.push_back(lead + textWidth(space + prefix + space, size, bold) - 2 * em);
    }
    stops[0] = lead;
    return stops;
}

// --- rendering

FontMetrics::Image FontMetrics::fallbackImage(std::u32string_view text, int size,
                                              std::uint32_t rgb) {
    Image img;
    double width = 0;
    for (char32_t cp : text) width += fallbackAdvance(cp, size);
    img.width = static_cast<int>(std::ceil(width));
    img.height = size;
    img.rgba.assign(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4,
                    0);
    double x = 0;
    const int top = size / 4, bottom = size * 7 / 8;
    for (char32_t cp : text) {
        const double adv = fallbackAdvance(cp, size);
        if (!isBreakSpace(cp) && cp != 0x3000) {
            const int x0 = static_cast<int>(x) + 1, x1 = static_cast<int>(x + adv) - 1;
            for (int y = top; y < bottom; ++y)
                for (int px = x0; px < x1 && px < img.width; ++px) {
                    auto* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + px) * 4];
                    p[0] = static_cast<std::uint8_t>(rgb >> 16);
                    p[1] = static_cast<std::uint8_t>(rgb >> 8);
                    p[2] = static_cast<std::uint8_t>(rgb);
                    p[3] = 0xFF;
                }
        }
        x += adv;
    }
    return img;
}

FontMetrics::Image FontMetrics::renderRun(std::string_view utf8, int size, bool bold,
                                          std::uint32_t rgb) {
    size = clampSize(size);
    if (utf8.empty()) return {};
    TTF_Font* f = font(size, bold);
    if (!f) return fallbackImage(utf8ToU32(utf8), size, rgb);
    const SDL_Color color{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                          static_cast<Uint8>(rgb), 0xFF};
    const std::string copy(utf8);
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(f, copy.c_str(), color);
    if (!drawn) {
        logLine(LogLevel::Error,
                std::string("text: TTF_RenderUTF8_Blended() failed (") + TTF_GetError() + ")");
        return fallbackImage(utf8ToU32(utf8), size, rgb);
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) {
        logLine(LogLevel::Error,
                std::string("text: SDL_ConvertSurfaceFormat() failed (") + SDL_GetError() + ")");
        return fallbackImage(utf8ToU32(utf8), size, rgb);
    }
    Image img;
    img.width = rgba->w;
    img.height = rgba->h;
    const auto rowBytes = static_cast<std::size_t>(img.width) * 4;
    img.rgba.resize(rowBytes * static_cast<std::size_t>(img.height));
    SDL_LockSurface(rgba);
    for (int y = 0; y < img.height; ++y)
        std::memcpy(&img.rgba[rowBytes * static_cast<std::size_t>(y)],
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

}  // namespace rt
