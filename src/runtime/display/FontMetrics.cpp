#include "runtime/display/FontMetrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_set>
#include <vector>

#include "runtime/core/LoadedLibrary.h"
#include "runtime/core/Log.h"
#include "runtime/display/TextUtf8.h"

// Sections: helpers (fallback, FreeType, OpenType tables, font folders, fontconfig) · Face ·
// setup · metrics · rendering

namespace rt {

namespace {

double fallbackAdvance(char32_t cp, int size) {
    return isWideChar(cp) ? size : size / 2.0;
}

// 26.6 fixed point to whole pixels, rounding down (also below zero) and up.
int floor26(FT_Pos v) {
    return static_cast<int>((v & -64) / 64);
}
int ceil26(FT_Pos v) {
    return floor26(v + 63);
}

// --- FreeType, loaded at the first text measured: a run that measures none never maps it nor
// the libraries it needs

struct FreeType {
    decltype(&::FT_Init_FreeType) initFreeType = nullptr;
    decltype(&::FT_Done_FreeType) doneFreeType = nullptr;
    decltype(&::FT_New_Face) newFace = nullptr;
    decltype(&::FT_New_Memory_Face) newMemoryFace = nullptr;
    decltype(&::FT_Done_Face) doneFace = nullptr;
    decltype(&::FT_Set_Charmap) setCharmap = nullptr;
    decltype(&::FT_Get_Char_Index) getCharIndex = nullptr;
    decltype(&::FT_New_Size) newSize = nullptr;
    decltype(&::FT_Activate_Size) activateSize = nullptr;
    decltype(&::FT_Set_Char_Size) setCharSize = nullptr;
    decltype(&::FT_Select_Size) selectSize = nullptr;
    decltype(&::FT_Load_Glyph) loadGlyph = nullptr;
    decltype(&::FT_Render_Glyph) renderGlyph = nullptr;
    decltype(&::FT_Load_Sfnt_Table) loadSfntTable = nullptr;
    decltype(&::FT_MulFix) mulFix = nullptr;
    decltype(&::FT_Error_String) errorString = nullptr;
};

constexpr const char* kFreeTypeSoname = "libfreetype.so.6";

// Loaded once and kept: open faces live in it. Null, with why, when it cannot be loaded.
const FreeType* freeType(std::string& why) {
    static std::string failure;
    static const FreeType* loaded = []() -> const FreeType* {
        static FreeType ft;
        static LoadedLibrary so(kFreeTypeSoname);
        so.bind(ft.initFreeType, "FT_Init_FreeType");
        so.bind(ft.doneFreeType, "FT_Done_FreeType");
        so.bind(ft.newFace, "FT_New_Face");
        so.bind(ft.newMemoryFace, "FT_New_Memory_Face");
        so.bind(ft.doneFace, "FT_Done_Face");
        so.bind(ft.setCharmap, "FT_Set_Charmap");
        so.bind(ft.getCharIndex, "FT_Get_Char_Index");
        so.bind(ft.newSize, "FT_New_Size");
        so.bind(ft.activateSize, "FT_Activate_Size");
        so.bind(ft.setCharSize, "FT_Set_Char_Size");
        so.bind(ft.selectSize, "FT_Select_Size");
        so.bind(ft.loadGlyph, "FT_Load_Glyph");
        so.bind(ft.renderGlyph, "FT_Render_Glyph");
        so.bind(ft.loadSfntTable, "FT_Load_Sfnt_Table");
        so.bind(ft.mulFix, "FT_MulFix");
        so.bind(ft.errorString, "FT_Error_String");
        failure = so.fault();
        return so.ok() ? &ft : nullptr;
    }();
    why = failure;
    return loaded;
}

std::string ftError(const FreeType& ft, FT_Error e) {
    const char* text = ft.errorString(e);
    return text ? text : "FreeType error " + std::to_string(e);
}

// Characters drawn as nothing and with no advance: joiners, direction marks, variation
// selectors, the zero-width space and no-break space, the soft hyphen. The Hangul fillers are
// Default_Ignorable too but keep their glyphs, as fonts expect.
bool isDefaultIgnorable(char32_t c) {
    return c == 0xAD || c == 0x34F || c == 0x61C || (c >= 0x17B4 && c <= 0x17B5) ||
           (c >= 0x180B && c <= 0x180E) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xFFF0 && c <= 0xFFF8) ||
           (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

// --- OpenType tables, read with every offset checked (a damaged font reads as zeros)

// Entries read from one table at most: a font's own tables hold a few thousand, and offsets
// that point at the same records again cannot make the reading run away.
constexpr std::size_t kMaxTableEntries = 1 << 20;

class SfntTable {
public:
    SfntTable(const FreeType& ft, FT_Face face, FT_ULong tag) {
        FT_ULong length = 0;
        if (ft.loadSfntTable(face, tag, 0, nullptr, &length) != 0 || length == 0) return;
        bytes_.resize(length);
        if (ft.loadSfntTable(face, tag, 0, bytes_.data(), &length) != 0) bytes_.clear();
    }
    bool empty() const { return bytes_.empty(); }
    bool has(std::size_t at, std::size_t n) const {
        return at <= bytes_.size() && n <= bytes_.size() - at;
    }
    unsigned u16(std::size_t at) const {
        return has(at, 2) ? unsigned(bytes_[at]) << 8 | bytes_[at + 1] : 0;
    }
    std::size_t u32(std::size_t at) const { return std::size_t(u16(at)) << 16 | u16(at + 2); }
    bool tagIs(std::size_t at, const char* tag) const {
        return has(at, 4) && std::memcmp(&bytes_[at], tag, 4) == 0;
    }

    // The glyphs of a coverage table, in coverage index order.
    std::vector<FT_UInt> coverage(std::size_t at) const {
        std::vector<FT_UInt> glyphs;
        const unsigned count = u16(at + 2);
        if (u16(at) == 1) {
            for (unsigned i = 0; i < count && has(at + 4 + 2 * i, 2); ++i)
                glyphs.push_back(u16(at + 4 + 2 * i));
        } else if (u16(at) == 2) {
            for (unsigned i = 0; i < count && has(at + 4 + 6 * i, 6); ++i) {
                const std::size_t r = at + 4 + 6 * i;
                for (unsigned g = u16(r); g <= u16(r + 2) && glyphs.size() < 0x10000; ++g)
                    glyphs.push_back(g);
            }
        }
        return glyphs;
    }

private:
    std::vector<std::uint8_t> bytes_;
};

// The ligatures a text gets without asking for any feature: glyph composition and standard
// ligatures (in IPAexGothic a kana followed by a combining sound mark becomes the voiced kana).
struct Ligature {
    std::vector<FT_UInt> rest;  // the components after the first
    FT_UInt glyph = 0;
};
using LigatureLookup = std::unordered_map<FT_UInt, std::vector<Ligature>>;

std::vector<LigatureLookup> readLigatures(const FreeType& ft, FT_Face face) {
    std::vector<LigatureLookup> lookups;
    const SfntTable t(ft, face, FT_MAKE_TAG('G', 'S', 'U', 'B'));
    if (t.empty()) return lookups;
    const std::size_t scripts = t.u16(4), features = t.u16(6), lookupList = t.u16(8);
    // Text of no particular script uses the default script, else Latin's.
    std::size_t langSys = 0;
    for (const char* tag : {"DFLT", "dflt", "latn"}) {
        for (unsigned i = 0; i < t.u16(scripts) && !langSys; ++i) {
            const std::size_t record = scripts + 2 + 6 * i;
            const std::size_t script = scripts + t.u16(record + 4);
            if (t.tagIs(record, tag) && t.u16(script)) langSys = script + t.u16(script);
        }
        if (langSys) break;
    }
    if (!langSys) return lookups;
    std::size_t read = 0;
    std::vector<unsigned> indices;
    auto addFeature = [&](unsigned f, bool required) {
        const std::size_t record = features + 2 + 6 * f;
        if (f >= t.u16(features)) return;
        bool wanted = required;
        for (const char* tag : {"ccmp", "locl", "rlig", "calt", "clig", "liga", "rclt"})
            wanted = wanted || t.tagIs(record, tag);
        if (!wanted) return;
        const std::size_t table = features + t.u16(record + 4);
        for (unsigned k = 0; k < t.u16(table + 2); ++k) indices.push_back(t.u16(table + 4 + 2 * k));
    };
    if (t.u16(langSys + 2) != 0xFFFF) addFeature(t.u16(langSys + 2), true);
    for (unsigned k = 0; k < t.u16(langSys + 4); ++k) addFeature(t.u16(langSys + 6 + 2 * k), false);
    // The lookups of one stage apply in the order of the lookup list.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (unsigned index : indices) {
        if (index >= t.u16(lookupList)) continue;
        const std::size_t lookup = lookupList + t.u16(lookupList + 2 + 2 * index);
        LigatureLookup lig;
        for (unsigned s = 0; s < t.u16(lookup + 4) && read <= kMaxTableEntries; ++s) {
            std::size_t sub = lookup + t.u16(lookup + 6 + 2 * s);
            unsigned type = t.u16(lookup);
            if (type == 7 && t.u16(sub) == 1) {  // an extension: the subtable lies further on
                type = t.u16(sub + 2);
                sub += t.u32(sub + 4);
            }
            if (type != 4 || t.u16(sub) != 1) continue;  // only ligature substitutions
            const std::vector<FT_UInt> firsts = t.coverage(sub + t.u16(sub + 2));
            read += firsts.size();
            for (unsigned i = 0; i < firsts.size() && i < t.u16(sub + 4); ++i) {
                const std::size_t set = sub + t.u16(sub + 6 + 2 * i);
                for (unsigned j = 0; j < t.u16(set) && ++read <= kMaxTableEntries; ++j) {
                    const std::size_t at = set + t.u16(set + 2 + 2 * j);
                    Ligature l;
                    l.glyph = t.u16(at);
                    const unsigned count = t.u16(at + 2);
                    read += count;
                    for (unsigned k = 1; k < count && t.has(at + 2 + 2 * k, 2); ++k)
                        l.rest.push_back(t.u16(at + 2 + 2 * k));
                    if (count >= 1) lig[firsts[i]].push_back(std::move(l));
                }
            }
        }
        if (!lig.empty()) lookups.push_back(std::move(lig));
    }
    return lookups;
}

// The glyphs the font classes as combining marks: they take no advance of their own.
std::unordered_set<FT_UInt> readMarks(const FreeType& ft, FT_Face face) {
    std::unordered_set<FT_UInt> marks;
    const SfntTable t(ft, face, FT_MAKE_TAG('G', 'D', 'E', 'F'));
    const std::size_t classes = t.u16(4);
    if (t.empty() || !classes) return marks;
    constexpr unsigned kMark = 3;
    std::size_t read = 0;
    if (t.u16(classes) == 1) {
        const unsigned start = t.u16(classes + 2);
        for (unsigned i = 0; i < t.u16(classes + 4) && t.has(classes + 6 + 2 * i, 2); ++i)
            if (t.u16(classes + 6 + 2 * i) == kMark) marks.insert(start + i);
    } else if (t.u16(classes) == 2) {
        for (unsigned i = 0; i < t.u16(classes + 2) && t.has(classes + 4 + 6 * i, 6); ++i) {
            const std::size_t r = classes + 4 + 6 * i;
            if (t.u16(r + 4) != kMark) continue;
            for (unsigned g = t.u16(r); g <= t.u16(r + 2) && ++read <= kMaxTableEntries; ++g)
                marks.insert(g);
        }
    }
    return marks;
}

// --- font folders

// IPAexGothic's file as its makers name it.
constexpr const char* kFamilyFile = "ipaexg.ttf";

// The font folders the desktop looks in: the user's, then the system's.
std::vector<std::filesystem::path> fontFolders() {
    std::vector<std::filesystem::path> folders;
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome)
        folders.emplace_back(std::filesystem::path(dataHome) / "fonts");
    else if (home && *home)
        folders.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
    if (home && *home) folders.emplace_back(std::filesystem::path(home) / ".fonts");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string_view dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        if (!dir.empty()) folders.emplace_back(std::filesystem::path(dir) / "fonts");
        dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    }
    return folders;
}

// The files named as the family's file anywhere under the font folders (names only: no file is
// opened here).
std::vector<std::string> familyFiles() {
    namespace fs = std::filesystem;
    constexpr int kMaxDepth = 6;
    std::vector<std::string> files;
    for (const fs::path& folder : fontFolders()) {
        std::error_code ec;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                            ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it.depth() >= kMaxDepth) it.disable_recursion_pending();
            if (it->path().filename() == kFamilyFile) files.push_back(it->path().string());
        }
    }
    return files;
}

// --- fontconfig, loaded only when the folders lack the family

// The few entry points the lookup needs, with the types of fontconfig's stable interface
// (FcBool and the enums are ints; FcMatchPattern is 0, FcResultMatch 0).
struct Fontconfig {
    void* (*configCreate)() = nullptr;
    int (*parseAndLoadFromMemory)(void*, const unsigned char*, int) = nullptr;
    int (*buildFonts)(void*) = nullptr;
    void (*configDestroy)(void*) = nullptr;
    void* (*initLoadConfigAndFonts)() = nullptr;
    void* (*nameParse)(const unsigned char*) = nullptr;
    int (*configSubstitute)(void*, void*, int) = nullptr;
    void (*defaultSubstitute)(void*) = nullptr;
    void* (*fontMatch)(void*, void*, int*) = nullptr;
    int (*patternGetString)(void*, const char*, int, unsigned char**) = nullptr;
    void (*patternDestroy)(void*) = nullptr;
};

constexpr const char* kFontconfigSoname = "libfontconfig.so.1";

// Loaded once and kept: fontconfig's caches stay mapped while the process runs.
const Fontconfig* fontconfig(std::string& why) {
    static std::string failure;
    static const Fontconfig* loaded = [&]() -> const Fontconfig* {
        static Fontconfig fc;
        static LoadedLibrary so(kFontconfigSoname);
        so.bind(fc.configCreate, "FcConfigCreate");
        so.bind(fc.parseAndLoadFromMemory, "FcConfigParseAndLoadFromMemory");
        so.bind(fc.buildFonts, "FcConfigBuildFonts");
        so.bind(fc.configDestroy, "FcConfigDestroy");
        so.bind(fc.initLoadConfigAndFonts, "FcInitLoadConfigAndFonts");
        so.bind(fc.nameParse, "FcNameParse");
        so.bind(fc.configSubstitute, "FcConfigSubstitute");
        so.bind(fc.defaultSubstitute, "FcDefaultSubstitute");
        so.bind(fc.fontMatch, "FcFontMatch");
        so.bind(fc.patternGetString, "FcPatternGetString");
        so.bind(fc.patternDestroy, "FcPatternDestroy");
        failure = so.fault();
        return so.ok() ? &fc : nullptr;
    }();
    why = failure;
    return loaded;
}

// The standard font folders and font caches, without the system's rule files.
constexpr const char* kFontFolders =
    "<?xml version=\"1.0\"?><fontconfig>"
    "<dir>/usr/share/fonts</dir><dir>/usr/local/share/fonts</dir>"
    "<dir prefix=\"xdg\">fonts</dir><dir>~/.fonts</dir>"
    "<cachedir>/var/cache/fontconfig</cachedir><cachedir prefix=\"xdg\">fontconfig</cachedir>"
    "</fontconfig>";

// The file of the configuration's match for the family; empty when the match is another family.
std::string matchFamily(const Fontconfig& fc, void* config) {
    constexpr int kMatchPattern = 0, kResultMatch = 0;
    std::string file;
    void* pattern = fc.nameParse(reinterpret_cast<const unsigned char*>(FontMetrics::kFamily));
    if (!pattern) return file;
    fc.configSubstitute(config, pattern, kMatchPattern);
    fc.defaultSubstitute(pattern);
    int result = 1;
    if (void* match = fc.fontMatch(config, pattern, &result)) {
        // fontconfig always answers with some font; take it only if it is the family.
        bool family = false;
        unsigned char* name = nullptr;
        for (int i = 0; fc.patternGetString(match, "family", i, &name) == kResultMatch; ++i)
            if (strcasecmp(reinterpret_cast<const char*>(name), FontMetrics::kFamily) == 0)
                family = true;
        unsigned char* path = nullptr;
        if (family && fc.patternGetString(match, "file", 0, &path) == kResultMatch)
            file = reinterpret_cast<const char*>(path);
        fc.patternDestroy(match);
    }
    fc.patternDestroy(pattern);
    return file;
}

std::string findWithFontconfig(bool ownConfig, std::string& why) {
    const Fontconfig* fc = fontconfig(why);
    if (!fc) return {};
    // The system's configuration costs milliseconds to parse (dozens of rule files) and the
    // lookup needs none of its rules: the family must match exactly. Unless the environment
    // names a configuration, the standard font folders, read through the system's caches, come
    // first; the full configuration only when they lack the family.
    if (void* quick = ownConfig ? nullptr : fc->configCreate()) {
        std::string file;
        if (fc->parseAndLoadFromMemory(quick, reinterpret_cast<const unsigned char*>(kFontFolders),
                                       0) &&
            fc->buildFonts(quick))
            file = matchFamily(*fc, quick);
        fc->configDestroy(quick);
        if (!file.empty()) return file;
    }
    void* config = fc->initLoadConfigAndFonts();
    if (!config) return {};
    std::string file = matchFamily(*fc, config);
    fc->configDestroy(config);
    return file;
}

}  // namespace

// --- Face

// One open font file: its FreeType face, one FreeType size per pixel size (both weights draw
// from it), and the glyph boxes and coverage images met so far.
class FontMetrics::Face {
public:
    // A glyph as loaded at a size: its bitmap box and advances.
    struct Box {
        bool ok = false;
        int left = 0, top = 0, width = 0, rows = 0;
        FT_Pos advance = 0;  // the hinted advance, 26.6
        FT_Pos pen = 0;      // what a run's pen moves by, 26.6
    };
    // A glyph's 8-bit coverage, its top-left corner relative to the pen on the baseline.
    struct Coverage {
        int left = 0, top = 0, width = 0, rows = 0;
        std::vector<std::uint8_t> alpha;
    };
    struct Size {
        FT_Size handle = nullptr;
        bool ok = false;
        int ascent = 0, descent = 0, height = 0;  // descent is negative, as FreeType's
        int overhang = 0;                         // how far bold widens a glyph, pixels
        FT_Pos em = 0;                            // the em, 26.6
        std::unordered_map<FT_UInt, Box> boxes;
        std::unordered_map<std::uint64_t, Coverage> coverages;  // key: glyph, then bold
        std::size_t coverageBytes = 0;
    };
    // A run laid out: each glyph and its pen position (26.6), and the image's box.
    struct Line {
        std::vector<std::pair<FT_UInt, FT_Pos>> glyphs;
        int width = 0, height = 0, xstart = 0, ystart = 0;
        FT_Pos pen = 0;  // where the pen ends, from its start
    };

    ~Face() {
        if (face_) ft_->doneFace(face_);  // with its sizes
        if (library_) ft_->doneFreeType(library_);
        if (data_) munmap(data_, dataSize_);
    }

    // Opens a font file; null with the reason when it is not a usable font.
    static std::unique_ptr<Face> open(const std::string& file, std::string& why) {
        const FreeType* ft = freeType(why);
        if (!ft) return nullptr;
        std::unique_ptr<Face> f(new Face(*ft));
        if (const FT_Error e = ft->initFreeType(&f->library_)) {
            why = "FreeType does not start: " + ftError(*ft, e);
            return nullptr;
        }
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            why = std::strerror(errno);
            return nullptr;
        }
        struct stat st {};
        const bool stated = fstat(fd, &st) == 0;
        if (stated && S_ISDIR(st.st_mode)) {
            ::close(fd);
            why = "a folder, not a file";
            return nullptr;
        }
        FT_Error e = 0;
        if (stated && S_ISREG(st.st_mode)) {
            // Mapped: the face reads its tables from the file's pages, shared and paged in as
            // glyphs are met.
            if (st.st_size <= 0 || st.st_size > INT_MAX) {
                ::close(fd);
                why = st.st_size <= 0 ? "empty file" : "file too large";
                return nullptr;
            }
            void* data =
                mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            ::close(fd);
            if (data == MAP_FAILED) {
                why = std::string("cannot map it: ") + std::strerror(errno);
                return nullptr;
            }
            f->data_ = data;
            f->dataSize_ = static_cast<std::size_t>(st.st_size);
            e = ft->newMemoryFace(f->library_, static_cast<const FT_Byte*>(data),
                                  static_cast<FT_Long>(st.st_size), 0, &f->face_);
        } else {
            ::close(fd);  // not a regular file: FreeType reads it as a stream
            e = ft->newFace(f->library_, file.c_str(), 0, &f->face_);
        }
        if (e || !f->face_) {
            f->face_ = nullptr;
            why = ftError(*ft, e);
            return nullptr;
        }
        f->chooseCharmap();
        f->ligatures_ = readLigatures(*ft, f->face_);
        f->marks_ = readMarks(*ft, f->face_);
        // A face whose glyphs cannot be loaded (a cut-off file) is no use either.
        Size* probe = f->size(12, why);
        if (!probe || !f->box(*probe, f->glyphOf(U'\u3042')).ok) {
            if (why.empty()) why = "its glyphs cannot be loaded";
            return nullptr;
        }
        return f;
    }

    const char* family() const { return face_->family_name ? face_->family_name : ""; }
    int sizeCount() const { return static_cast<int>(sizes_.size()); }
    // The character map read once per character: most of a run's cost otherwise.
    FT_UInt glyphOf(char32_t cp) {
        const std::size_t page = cp >> 8;
        if (page >= kGlyphPages) return ft_->getCharIndex(face_, cp);
        if (glyphPages_.empty()) glyphPages_.resize(kGlyphPages);
        auto& entries = glyphPages_[page];
        if (!entries) entries = std::make_unique<std::array<FT_UInt, 256>>();
        FT_UInt& known = (*entries)[cp & 0xFF];  // the glyph + 1; 0 while not read
        if (!known) known = ft_->getCharIndex(face_, cp) + 1;
        return known - 1;
    }

    // The size of a pixel size, opened on first use; null (why says why) when FreeType refuses
    // it, which is remembered.
    Size* size(int px, std::string& why) {
        auto [it, added] = sizes_.try_emplace(px);
        Size& s = it->second;
        if (!added) return s.ok ? &s : nullptr;
        FT_Error e = ft_->newSize(face_, &s.handle);
        if (!e) e = ft_->activateSize(s.handle);
        if (!e) {
            active_ = s.handle;
            if (FT_IS_SCALABLE(face_)) {
                e = ft_->setCharSize(face_, 0, static_cast<FT_F26Dot6>(px) * 64, 0, 0);
            } else if (face_->num_fixed_sizes > 0) {
                // A bitmap font: the size picks one of its strikes.
                e = ft_->selectSize(face_, std::clamp(px, 0, face_->num_fixed_sizes - 1));
            } else {
                e = FT_Err_Invalid_Pixel_Size;
            }
        }
        if (e) {
            why = ftError(*ft_, e);
            return nullptr;
        }
        const FT_Size_Metrics& m = face_->size->metrics;
        if (FT_IS_SCALABLE(face_)) {
            s.ascent = ceil26(ft_->mulFix(face_->ascender, m.y_scale));
            s.descent = ceil26(ft_->mulFix(face_->descender, m.y_scale));
            s.height = ceil26(ft_->mulFix(face_->ascender - face_->descender, m.y_scale));
        } else {
            s.ascent = ceil26(m.ascender);
            s.descent = ceil26(m.descender);
            s.height = ceil26(m.height);
        }
        s.overhang = m.y_ppem / 10;
        s.em = static_cast<FT_Pos>((std::uint64_t(m.x_scale) * face_->units_per_EM + (1u << 15)) >>
                                   16);
        s.ok = true;
        return &s;
    }

    // The glyph's box at a size, loaded once.
    const Box& box(Size& s, FT_UInt glyph) {
        auto [it, added] = s.boxes.try_emplace(glyph);
        Box& b = it->second;
        if (!added) return b;
        activate(s);
        if (ft_->loadGlyph(face_, glyph, FT_LOAD_DEFAULT) != 0) return b;
        const FT_GlyphSlot slot = face_->glyph;
        b.left = slot->bitmap_left;
        b.top = slot->bitmap_top;
        b.width = static_cast<int>(slot->bitmap.width);
        b.rows = static_cast<int>(slot->bitmap.rows);
        if (b.left == 0 && b.top == 0 && b.width == 0 && b.rows == 0) {
            // No preset bitmap box: the outline's box, on whole pixels.
            const FT_Glyph_Metrics& gm = slot->metrics;
            b.left = floor26(gm.horiBearingX);
            b.width = ceil26(gm.horiBearingX + gm.width) - b.left;
            b.top = floor26(gm.horiBearingY);
            b.rows = ceil26(gm.height);
        }
        b.advance = slot->metrics.horiAdvance;
        // The pen moves by the advance FreeType reports for layout: the slot's hinted advance,
        // which is what asking for the advance alone would load the glyph again to read.
        b.pen = std::abs(slot->advance.x);
        b.ok = true;
        return b;
    }

    // The glyph's coverage at a size, drawn once; bold spreads each row right by the overhang.
    const Coverage* coverage(Size& s, FT_UInt glyph, bool bold) {
        const std::uint64_t key = std::uint64_t(glyph) << 1 | (bold ? 1 : 0);
        if (auto it = s.coverages.find(key); it != s.coverages.end()) return &it->second;
        activate(s);
        if (ft_->loadGlyph(face_, glyph, FT_LOAD_DEFAULT) != 0) return nullptr;
        const FT_GlyphSlot slot = face_->glyph;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
            ft_->renderGlyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return nullptr;
        const FT_Bitmap& src = slot->bitmap;
        Coverage c;
        c.left = slot->bitmap_left;
        c.top = slot->bitmap_top;
        c.width = static_cast<int>(src.width);
        c.rows = c.width == 0 ? 0 : static_cast<int>(src.rows);
        const int extra = bold ? s.overhang : 0;
        const int width = c.width + extra;
        c.alpha.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(c.rows), 0);
        for (int y = 0; y < c.rows; ++y) {
            const std::uint8_t* in = src.buffer + static_cast<std::ptrdiff_t>(y) * src.pitch;
            std::uint8_t* out = &c.alpha[static_cast<std::size_t>(y) * width];
            for (int x = 0; x < c.width; ++x) {
                if (src.pixel_mode == FT_PIXEL_MODE_MONO)
                    out[x] = (in[x / 8] & (0x80 >> (x % 8))) ? 0xFF : 0;
                else if (src.pixel_mode == FT_PIXEL_MODE_GRAY)
                    out[x] = in[x];
            }
            // Bold: each pass adds every pixel's left neighbour, right to left, capped.
            for (int pass = 0; pass < extra; ++pass)
                for (int x = width - 1; x > 0; --x)
                    out[x] = static_cast<std::uint8_t>(std::min(out[x] + out[x - 1], 0xFF));
        }
        c.width = width;
        if (s.coverageBytes > kMaxCoverageBytes) {
            s.coverages.clear();
            s.coverageBytes = 0;
        }
        s.coverageBytes += c.alpha.size() + sizeof(Coverage);
        return &s.coverages.emplace(key, std::move(c)).first->second;
    }

    // Lays a run out as one line: the glyphs after the font's ligatures, their pens, and the
    // box that holds their ink and the final pen. False when a glyph cannot be loaded.
    bool layOut(std::string_view utf8, Size& s, bool bold, Line& line) {
        clearShaped();
        // The text ends at its first NUL, as a C string would.
        utf8ToU32(utf8.substr(0, utf8.find('\0')), decoded_);
        for (char32_t cp : decoded_) addCharacter(cp);
        applyLigatures();
        return place(s, bold, line);
    }

    // The same for a run of code points, as its UTF-8 reads, onto a line the face keeps; null
    // when a glyph cannot be loaded.
    const Line* layOut(std::u32string_view text, Size& s, bool bold) {
        shape(text.substr(0, text.find(U'\0')), 0);
        return place(s, bold, kept_) ? &kept_ : nullptr;
    }

    // What layOut gives as the width of `space` + the first k characters of text + `space`,
    // for k = 1..n, from one shaping of the text: where the text's ligatures leave the prefix
    // whole, its glyphs are those of the text's shaping, and where a prefix ends inside a
    // ligature, only the characters since the ligature's start are shaped apart. False (and
    // nothing to rely on) when a glyph cannot be loaded, the text holds a NUL or the space may
    // join a ligature; the caller then measures each prefix.
    bool prefixWidths(std::u32string_view text, char32_t space, Size& s, bool bold,
                      std::vector<int>& widths) {
        const FT_UInt spaceGlyph = glyphOf(space);
        if (!spaceGlyph || joinsLigatures(spaceGlyph) ||
            text.find(U'\0') != std::u32string_view::npos)
            return false;
        const Box& sb = box(s, spaceGlyph);
        if (!sb.ok) return false;
        const int over = bold ? s.overhang : 0;
        const FT_Pos spen = advanceOf(s, sb, spaceGlyph, Kind::Own);
        // The text's glyphs, the characters each stands for, and their pens after the space.
        shape(text, 0);
        const std::vector<FT_UInt> glyphs = shaped_;
        const std::vector<std::uint32_t> firsts = first_, lasts = last_;
        const std::size_t n = glyphs.size();
        std::vector<FT_Pos> pens(n + 1, spen);
        // The ink's extent of the leading space and the first g glyphs, for g = 0..n.
        std::vector<int> lefts(n + 1), rights(n + 1);
        lefts[0] = std::min(0, sb.left);
        rights[0] = std::max(0, sb.left + sb.width + over);
        for (std::size_t g = 0; g < n; ++g) {
            const Box& b = box(s, glyphs[g]);
            if (!b.ok) return false;
            const int px = floor26(pens[g]) + b.left;
            lefts[g + 1] = std::min(lefts[g], px);
            rights[g + 1] = std::max(rights[g], px + b.width + over);
            pens[g + 1] = pens[g] + advanceOf(s, b, glyphs[g], kinds_[g]);
        }
        // The trailing space at pen x after ink [left, right).
        auto closed = [&](int left, int right, FT_Pos x) {
            const int px = floor26(x) + sb.left;
            left = std::min(left, px);
            right = std::max(right, px + sb.width + over);
            right = std::max(right, floor26(x + spen));
            return right - left;
        };
        widths.clear();
        widths.reserve(text.size());
        std::size_t g = 0;  // the glyphs standing for characters before k
        for (std::size_t k = 1; k <= text.size(); ++k) {
            while (g < n && firsts[g] < k) ++g;
            if (g == 0 || lasts[g - 1] < k) {
                widths.push_back(closed(lefts[g], rights[g], pens[g]));
                continue;
            }
            // Inside a ligature: the glyphs before it, then the rest shaped on its own.
            std::size_t whole = g - 1;
            while (whole > 0 && lasts[whole - 1] >= firsts[whole]) --whole;
            const std::size_t begin = firsts[whole];
            shape(text.substr(begin, k - begin), begin);
            int left = lefts[whole], right = rights[whole];
            FT_Pos x = pens[whole];
            for (std::size_t i = 0; i < shaped_.size(); ++i) {
                const Box& b = box(s, shaped_[i]);
                if (!b.ok) return false;
                const int px = floor26(x) + b.left;
                left = std::min(left, px);
                right = std::max(right, px + b.width + over);
                x += advanceOf(s, b, shaped_[i], kinds_[i]);
            }
            widths.push_back(closed(left, right, x));
        }
        return true;
    }

    std::size_t ligatureLookups() const { return ligatures_.size(); }

private:
    // How a glyph of a run moves the pen: by its own advance; not at all (a zero-width
    // character); or, standing in for a space the font lacks, by a share of the em (EmN: 1/N),
    // by 4/18 em, as far as a figure or a full stop, or half a space.
    enum class Kind : std::uint8_t {
        Own,
        Hidden,
        Em1,
        Em2,
        Em3,
        Em4,
        Em5,
        Em6,
        Em16,
        Em4Of18,
        Figure,
        Punctuation,
        Narrow
    };

    // The stand-in of a space character the font may lack; Hidden for any other character.
    static Kind spaceKind(char32_t cp) {
        switch (cp) {
            case 0x20:
            case 0xA0:
                return Kind::Own;  // the space glyph itself
            case 0x2000:
            case 0x2002:
                return Kind::Em2;
            case 0x2001:
            case 0x2003:
            case 0x3000:
                return Kind::Em1;
            case 0x2004:
                return Kind::Em3;
            case 0x2005:
                return Kind::Em4;
            case 0x2006:
                return Kind::Em6;
            case 0x2007:
                return Kind::Figure;
            case 0x2008:
                return Kind::Punctuation;
            case 0x2009:
                return Kind::Em5;
            case 0x200A:
                return Kind::Em16;
            case 0x202F:
                return Kind::Narrow;
            case 0x205F:
                return Kind::Em4Of18;
            default:
                return Kind::Hidden;  // not a space
        }
    }

    void push(FT_UInt glyph, Kind kind = Kind::Own) {
        shaped_.push_back(glyph);
        kinds_.push_back(kind);
        first_.push_back(current_);
        last_.push_back(current_);
    }

    void clearShaped() {
        shaped_.clear();
        kinds_.clear();
        first_.clear();
        last_.clear();
    }

    // The glyphs of text as layOut shapes them, each with the characters it stands for
    // (numbered from `base`).
    void shape(std::u32string_view text, std::size_t base) {
        clearShaped();
        for (std::size_t i = 0; i < text.size(); ++i) {
            current_ = static_cast<std::uint32_t>(base + i);
            const char32_t cp = text[i];
            // As the text reads back from UTF-8: a code point it cannot hold is the replacement.
            addCharacter(cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? U'\uFFFD' : cp);
        }
        current_ = 0;
        applyLigatures();
    }

    // Whether the glyph takes part in any ligature.
    bool joinsLigatures(FT_UInt glyph) const {
        for (const LigatureLookup& lookup : ligatures_)
            for (const auto& [firstGlyph, ligs] : lookup) {
                if (firstGlyph == glyph) return true;
                for (const Ligature& l : ligs)
                    if (std::find(l.rest.begin(), l.rest.end(), glyph) != l.rest.end()) return true;
            }
        return false;
    }

    // A character as glyphs: its own; else, when the font lacks it, its canonical decomposition
    // as far as the font has the parts (an accented letter as the letter and the accent); else
    // the space glyph for a space, the hyphen for a non-breaking hyphen, or the empty box.
    void addCharacter(char32_t cp) {
        if (isDefaultIgnorable(cp)) return push(glyphOf(U' '), Kind::Hidden);
        if (const FT_UInt g = glyphOf(cp)) return push(g);
        if (decompose(cp)) return;
        if (const Kind k = spaceKind(cp); k != Kind::Hidden)
            if (const FT_UInt space = glyphOf(U' ')) return push(space, k);
        if (cp == 0x2011)
            if (const FT_UInt hyphen = glyphOf(U'\u2010')) return push(hyphen);
        push(0);
    }

    // Pushes the shortest decomposition whose parts the font has; false (nothing pushed) when
    // there is none.
    bool decompose(char32_t ab) {
        char32_t a = 0, b = 0;
        if (!canonicalDecomposition(ab, a, b)) return false;
        const FT_UInt bGlyph = b ? glyphOf(b) : 0;
        if (b && !bGlyph) return false;
        if (const FT_UInt aGlyph = glyphOf(a)) {
            push(aGlyph);
        } else if (!decompose(a)) {
            return false;
        }
        if (b) push(bGlyph);
        return true;
    }

    // How far the glyph at i moves the pen, 26.6.
    FT_Pos advanceOf(Size& s, const Box& b, FT_UInt glyph, Kind kind) {
        auto penOf = [&](std::initializer_list<char32_t> options) -> FT_Pos {
            for (char32_t c : options)
                if (const FT_UInt g = glyphOf(c)) return box(s, g).pen;
            return b.pen;
        };
        const FT_Pos em = s.em;
        switch (kind) {
            case Kind::Own:
                return marks_.count(glyph) ? 0 : b.pen;
            case Kind::Hidden:
                return 0;
            case Kind::Em1:
                return em;
            case Kind::Em2:
                return (em + 1) / 2;
            case Kind::Em3:
                return (em + 1) / 3;
            case Kind::Em4:
                return (em + 2) / 4;
            case Kind::Em5:
                return (em + 2) / 5;
            case Kind::Em6:
                return (em + 3) / 6;
            case Kind::Em16:
                return (em + 8) / 16;
            case Kind::Em4Of18:
                return em * 4 / 18;
            case Kind::Figure:
                return penOf({U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9'});
            case Kind::Punctuation:
                return penOf({U'.', U','});
            case Kind::Narrow:
                return b.pen / 2;
        }
        return b.pen;
    }

    static constexpr std::size_t kMaxCoverageBytes = 1 << 20;  // per size; then drawn anew

    explicit Face(const FreeType& ft) : ft_(&ft) {}

    // A Unicode character map, the widest first.
    void chooseCharmap() {
        FT_CharMap found = nullptr;
        for (int i = 0; i < face_->num_charmaps && !found; ++i)
            if (face_->charmaps[i]->platform_id == 3 && face_->charmaps[i]->encoding_id == 10)
                found = face_->charmaps[i];
        for (int i = 0; i < face_->num_charmaps && !found; ++i) {
            const FT_CharMap c = face_->charmaps[i];
            if ((c->platform_id == 3 && c->encoding_id <= 1) ||
                (c->platform_id == 2 && c->encoding_id == 1) || c->platform_id == 0)
                found = c;
        }
        if (found) ft_->setCharmap(face_, found);
    }

    void activate(Size& s) {
        if (active_ == s.handle) return;
        ft_->activateSize(s.handle);
        active_ = s.handle;
    }

    // Sets the shaped glyphs on a line from pen 0.
    bool place(Size& s, bool bold, Line& line) {
        line.glyphs.clear();
        FT_Pos x = 0;
        int minx = 0, maxx = 0, miny = 0, maxy = s.height;
        const FT_Pos baseline = static_cast<FT_Pos>(s.ascent) * 64;
        for (std::size_t i = 0; i < shaped_.size(); ++i) {
            const Box& b = box(s, shaped_[i]);
            if (!b.ok) return false;
            line.glyphs.emplace_back(shaped_[i], x);
            const int px = floor26(x) + b.left, py = floor26(baseline) - b.top;
            minx = std::min(minx, px);
            maxx = std::max(maxx, px + b.width + (bold ? s.overhang : 0));
            miny = std::min(miny, py);
            maxy = std::max(maxy, py + b.rows);
            x += advanceOf(s, b, shaped_[i], kinds_[i]);
        }
        maxx = std::max(maxx, floor26(x));
        line.xstart = minx < 0 ? -minx : 0;
        line.ystart = miny < 0 ? -miny : 0;
        line.width = maxx - minx;
        line.height = maxy - miny;
        line.pen = x;
        return true;
    }

    // Each lookup runs over the whole run in turn; at each glyph its first ligature whose
    // components follow replaces them.
    void applyLigatures() {
        for (const LigatureLookup& lookup : ligatures_) {
            std::size_t out = 0;
            for (std::size_t i = 0; i < shaped_.size(); ++out) {
                std::size_t used = 1;
                FT_UInt glyph = shaped_[i];
                if (auto it = lookup.find(glyph); it != lookup.end() && kinds_[i] != Kind::Hidden) {
                    for (const Ligature& l : it->second) {
                        if (i + 1 + l.rest.size() > shaped_.size()) continue;
                        bool match = true;
                        for (std::size_t k = 0; k < l.rest.size() && match; ++k)
                            match = shaped_[i + 1 + k] == l.rest[k] &&
                                    kinds_[i + 1 + k] != Kind::Hidden;
                        if (match) {
                            glyph = l.glyph;
                            used = 1 + l.rest.size();
                            break;
                        }
                    }
                }
                shaped_[out] = glyph;
                kinds_[out] = kinds_[i];
                first_[out] = first_[i];
                last_[out] = last_[i + used - 1];
                i += used;
            }
            shaped_.resize(out);
            kinds_.resize(out);
            first_.resize(out);
            last_.resize(out);
        }
    }

    const FreeType* ft_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    void* data_ = nullptr;  // the file mapped read-only; the face reads from it while open
    std::size_t dataSize_ = 0;
    FT_Size active_ = nullptr;
    std::map<int, Size> sizes_;
    std::vector<LigatureLookup> ligatures_;
    std::unordered_set<FT_UInt> marks_;
    // The characters below U+30000 (every plane a text of ours uses) in pages of 256.
    static constexpr std::size_t kGlyphPages = 0x300;
    std::vector<std::unique_ptr<std::array<FT_UInt, 256>>> glyphPages_;
    std::u32string decoded_;       // reused by layOut
    std::vector<FT_UInt> shaped_;  // reused by layOut
    Line kept_;                    // reused by layOut of code points
    std::vector<Kind> kinds_;      // per glyph of shaped_
    // Per glyph of shaped_, the first and last character it stands for (one character, or the
    // components of a ligature), and the character being added.
    std::vector<std::uint32_t> first_, last_;
    std::uint32_t current_ = 0;
};

// --- setup

FontMetrics::FontMetrics(std::string fontFile) : configured_(std::move(fontFile)) {}

FontMetrics::~FontMetrics() = default;

void FontMetrics::dropFonts() {
    ++generation_;
    widths_.clear();
    face_.reset();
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
    return face_ != nullptr;
}

const std::string& FontMetrics::resolvedFile() {
    resolve();
    return resolved_;
}

FontMetrics::Usage FontMetrics::usage() const {
    return face_ ? Usage{1, face_->sizeCount()} : Usage{};
}

int FontMetrics::clampSize(int size) {
    return std::clamp(size, kMinSize, kMaxSize);
}

void FontMetrics::resolve() {
    if (resolvedOnce_) return;
    resolvedOnce_ = true;
    std::string why;
    if (!configured_.empty()) {
        face_ = Face::open(configured_, why);
        if (!face_) {
            logLine(LogLevel::Error, "text: cannot open font file " + configured_ + " (" + why +
                                         "); using fallback font metrics");
            return;
        }
        resolved_ = configured_;
        return;
    }
    if (!freeType(why)) {
        logLine(LogLevel::Error, std::string("text: cannot open a font of family ") + kFamily +
                                     " (" + why + "); using fallback font metrics");
        return;
    }
    // A configuration the environment names decides alone; else the family's own file in the
    // font folders, and fontconfig only when they lack it.
    const bool ownConfig = std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH") ||
                           std::getenv("FONTCONFIG_SYSROOT");
    std::vector<std::string> candidates;
    if (!ownConfig) candidates = familyFiles();
    std::string fcWhy;
    bool askedFontconfig = false;
    for (std::size_t i = 0;; ++i) {
        if (i == candidates.size()) {
            if (askedFontconfig) break;
            askedFontconfig = true;
            const std::string file = findWithFontconfig(ownConfig, fcWhy);
            if (file.empty()) break;
            candidates.push_back(file);
        }
        // A file of that name that is not the family (or not a font) is passed over.
        if (auto f = Face::open(candidates[i], why); f && strcasecmp(f->family(), kFamily) == 0) {
            face_ = std::move(f);
            resolved_ = candidates[i];
            return;
        }
    }
    logLine(LogLevel::Error, std::string("text: no font of family ") + kFamily +
                                 " found in the font folders or through fontconfig" +
                                 (fcWhy.empty() ? "" : " (" + fcWhy + ")") +
                                 "; using fallback font metrics");
}

// --- metrics

FontMetrics::LineMetrics FontMetrics::lineMetrics(int size, bool bold) {
    (void)bold;  // bold widens glyphs only
    size = clampSize(size);
    if (hasFont()) {
        std::string why;
        if (const Face::Size* s = face_->size(size, why)) {
            const double ascent = s->ascent, descent = -s->descent;
            return {ascent, descent, ascent + descent};
        }
    }
    return {size * 7.0 / 8.0, size / 8.0, static_cast<double>(size)};
}

double FontMetrics::advance(char32_t cp, int size, bool bold) {
    size = clampSize(size);
    if (hasFont()) {
        std::string why;
        if (Face::Size* s = face_->size(size, why)) {
            const Face::Box& b = face_->box(*s, face_->glyphOf(cp));
            if (b.ok) return ceil26(b.advance + (bold ? FT_Pos(s->overhang) * 64 : 0));
        }
    }
    return fallbackAdvance(cp, size);
}

bool FontMetrics::hasGlyph(char32_t cp) {
    return hasFont() && face_->glyphOf(cp) != 0;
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
    if (hasFont()) {
        std::string why;
        Face::Line line;
        if (Face::Size* s = face_->size(size, why); s && face_->layOut(utf8, *s, bold, line))
            return line.width;
    }
    double w = 0;
    for (char32_t cp : utf8ToU32(utf8)) w += fallbackAdvance(cp, size);
    return w;
}

double FontMetrics::textWidth(std::u32string_view text, int size, bool bold) {
    return textWidth(u32ToUtf8(text), size, bold);
}

FontMetrics::RunExtent FontMetrics::runExtent(std::u32string_view text, int size, bool bold) {
    size = clampSize(size);
    if (text.empty()) return {};
    std::string why;
    if (Face::Size* s = hasFont() ? face_->size(size, why) : nullptr) {
        if (const Face::Line* l = face_->layOut(text, *s, bold))
            return {static_cast<double>(-l->xstart), static_cast<double>(l->width - l->xstart),
                    static_cast<double>(l->pen) / 64};
    }
    // As measure's fallback: the text read back from UTF-8, each character its fixed advance.
    double w = 0;
    for (char32_t cp : utf8ToU32(u32ToUtf8(text))) w += fallbackAdvance(cp, size);
    return {0, w, w};
}

FontMetrics::RunExtent FontMetrics::runExtent(std::string_view utf8, int size, bool bold) {
    return runExtent(utf8ToU32(utf8), size, bold);
}

std::vector<double> FontMetrics::caretStops(std::u32string_view text, int size, bool bold) {
    size = clampSize(size);
    std::vector<double> stops{0};
    stops.reserve(text.size() + 1);
    std::string why;
    if (!hasFont() || !face_->size(size, why)) {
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
    stops[0] = lead;
    // The prefixes' widths come from one shaping of the text, so a long run costs what its
    // characters do; a text that shaping cannot read in one pass is measured prefix by prefix.
    std::vector<int> widths;
    if (face_->prefixWidths(text, U'\u3000', *face_->size(size, why), bold, widths)) {
        for (int w : widths) stops.push_back(lead + w - 2 * em);
        return stops;
    }
    std::string prefix;
    for (char32_t cp : text) {
        prefix += u32ToUtf8(std::u32string_view(&cp, 1));
        stops.push_back(lead + textWidth(space + prefix + space, size, bold) - 2 * em);
    }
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
    std::string why;
    Face::Size* s = hasFont() ? face_->size(size, why) : nullptr;
    Face::Line line;
    if (!s || !face_->layOut(utf8, *s, bold, line))
        return fallbackImage(utf8ToU32(utf8), size, rgb);
    Image img;
    if (line.width <= 0) return img;  // only characters with neither ink nor advance
    img.width = line.width;
    img.height = line.height;
    // Every pixel has the colour; the glyphs set its alpha, overlapping ink combined bitwise.
    img.rgba.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
    for (std::size_t p = 0; p < img.rgba.size(); p += 4) {
        img.rgba[p] = static_cast<std::uint8_t>(rgb >> 16);
        img.rgba[p + 1] = static_cast<std::uint8_t>(rgb >> 8);
        img.rgba[p + 2] = static_cast<std::uint8_t>(rgb);
        img.rgba[p + 3] = 0;
    }
    const int baseline = s->ascent;
    for (const auto& [glyph, pen] : line.glyphs) {
        const Face::Coverage* c = face_->coverage(*s, glyph, bold);
        if (!c) return fallbackImage(utf8ToU32(utf8), size, rgb);
        const int x0 = line.xstart + floor26(pen) + c->left;
        const int y0 = line.ystart + baseline - c->top;
        for (int y = std::max(0, -y0); y < c->rows && y0 + y < img.height; ++y)
            for (int x = std::max(0, -x0); x < c->width && x0 + x < img.width; ++x)
                img.rgba[((static_cast<std::size_t>(y0 + y) * img.width) + (x0 + x)) * 4 + 3] |=
                    c->alpha[static_cast<std::size_t>(y) * c->width + x];
    }
    return img;
}

}  // namespace rt
