/*
 * Writes pixel buffers to PNG files and reads them back through a libpng that is loaded at run
 * time. Both directions first ask for one shared table of function pointers and give up if it is
 * null. Writing uses the classic interface, where an error jumps out of the library back into
 * encode, so the resources are held and released by its caller. Reading uses the simplified
 * interface, which reports errors by return value and needs no jump.
 */
#include "backend/render/PngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/core/LoadedLibrary.h"
#include "runtime/core/Log.h"

namespace rt::render {

namespace {
constexpr int kCompressionLevel = 6;

// The run-time name of the library the header describes.
constexpr const char* kSoname = "libpng16.so.16";

// libpng, loaded with dlopen at the first PNG read or written: a run that writes no picture
// never maps it, nor zlib with it.
struct PngLibrary {
    // The types come from the header's own declarations, so a call through a pointer is checked
    // like a direct call.
    decltype(&::png_create_write_struct) create_write_struct = nullptr;
    decltype(&::png_create_info_struct) create_info_struct = nullptr;
    decltype(&::png_destroy_write_struct) destroy_write_struct = nullptr;
    decltype(&::png_set_longjmp_fn) set_longjmp_fn = nullptr;  // what png_jmpbuf calls
    decltype(&::png_longjmp) longjmp = nullptr;
    decltype(&::png_init_io) init_io = nullptr;
    decltype(&::png_set_IHDR) set_IHDR = nullptr;
    decltype(&::png_set_compression_level) set_compression_level = nullptr;
    decltype(&::png_set_filter) set_filter = nullptr;
    decltype(&::png_write_info) write_info = nullptr;
    decltype(&::png_write_image) write_image = nullptr;
    decltype(&::png_write_end) write_end = nullptr;
    decltype(&::png_image_begin_read_from_file) image_begin_read_from_file = nullptr;
    decltype(&::png_image_finish_read) image_finish_read = nullptr;
    decltype(&::png_image_free) image_free = nullptr;

    // Loaded once and kept; null when it cannot be, logged once with the cause.
    static const PngLibrary* get();
};

const PngLibrary* load() {
    static PngLibrary lib;
    // Static like lib, because the bound pointers are used long after this function returns.
    static LoadedLibrary so(kSoname);
    so.bind(lib.create_write_struct, "png_create_write_struct");
    so.bind(lib.create_info_struct, "png_create_info_struct");
    so.bind(lib.destroy_write_struct, "png_destroy_write_struct");
    so.bind(lib.set_longjmp_fn, "png_set_longjmp_fn");
    so.bind(lib.longjmp, "png_longjmp");
    so.bind(lib.init_io, "png_init_io");
    so.bind(lib.set_IHDR, "png_set_IHDR");
    so.bind(lib.set_compression_level, "png_set_compression_level");
    so.bind(lib.set_filter, "png_set_filter");
    so.bind(lib.write_info, "png_write_info");
    so.bind(lib.write_image, "png_write_image");
    so.bind(lib.write_end, "png_write_end");
    so.bind(lib.image_begin_read_from_file, "png_image_begin_read_from_file");
    so.bind(lib.image_finish_read, "png_image_finish_read");
    so.bind(lib.image_free, "png_image_free");
    if (!so.ok()) {
        logLine(LogLevel::Error, "png: " + so.fault() + "; no PNG file can be read or written");
        return nullptr;
    }
    return &lib;
}

const PngLibrary* PngLibrary::get() {
    // The static initialiser runs once even with several threads, and a null result is kept too,
    // so a failed load is not tried again.
    static const PngLibrary* lib = load();
    return lib;
}

// libpng requires that an error handler does not return. The jump lands at the setjmp in encode,
// which then returns false. The temporary message string is already destroyed by then, so the jump
// skips no destructor here.
void onPngError(png_structp png, png_const_charp message) {
    logLine(LogLevel::Error, std::string("png: ") + message);
    // The table cannot be null here, since libpng calls this handler only after being loaded
    // through it.
    PngLibrary::get()->longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp message) {
    logLine(LogLevel::Warning, std::string("png: ") + message);
}

// Everything libpng may jump over lives here, made before the jump point.
struct WriteState {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
};

// Needs a valid file, png and info, and one row pointer for each pixel row. The jump point is set
// before the first writing call, so an error in a later one comes back here as a nonzero setjmp
// result. No object with a destructor may be created after it, because a jump would skip its
// cleanup.
bool encode(const PngLibrary& lib, WriteState& s, const PixelBuffer& buffer) {
    // png_jmpbuf, through the loaded library.
    if (setjmp(*lib.set_longjmp_fn(s.png, std::longjmp, sizeof(std::jmp_buf)))) return false;
    lib.init_io(s.png, s.file);
    // The header fields and compression settings must be in place before write_info and
    // write_image use them.
    lib.set_IHDR(s.png, s.info, static_cast<png_uint_32>(buffer.width),
                 static_cast<png_uint_32>(buffer.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    lib.set_compression_level(s.png, kCompressionLevel);
    lib.set_filter(s.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    lib.write_info(s.png, s.info);
    lib.write_image(s.png, s.rows.data());
    lib.write_end(s.png, nullptr);
    return true;
}
}  // namespace

bool writePng(const std::filesystem::path& path, const PixelBuffer& buffer) {
    const std::size_t need =
        static_cast<std::size_t>(buffer.width) * static_cast<std::size_t>(buffer.height) * 4;
    // The row pointers below rely on this exact size: a 3 x 2 buffer must hold 24 bytes, or libpng
    // would read past its end.
    if (buffer.width <= 0 || buffer.height <= 0 || buffer.rgba.size() != need) {
        logLine(LogLevel::Error, "writePng() @ " + path.string() + ": empty or malformed buffer");
        return false;
    }
    const PngLibrary* lib = PngLibrary::get();
    if (!lib) {
        logLine(LogLevel::Error,
                "writePng() @ " + path.string() + ": cannot write it without " + kSoname);
        return false;
    }
    WriteState s;
    s.file = std::fopen(path.c_str(), "wb");
    if (!s.file) {
        logLine(LogLevel::Error, "writePng() @ " + path.string() + ": cannot open for writing");
        return false;
    }
    // libpng compares the header's version string with its own and returns null if they are
    // incompatible; the check before encode catches that.
    s.png = lib->create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (s.png) s.info = lib->create_info_struct(s.png);
    s.rows.resize(static_cast<std::size_t>(buffer.height));
    // The interface takes non-const rows, but writing only reads them. Row y starts at y * width *
    // 4, so with width 10 row 2 starts at byte 80.
    auto* base = const_cast<png_bytep>(buffer.rgba.data());
    for (std::size_t y = 0; y < s.rows.size(); ++y)
        s.rows[y] = base + y * static_cast<std::size_t>(buffer.width) * 4;

    bool ok = s.png && s.info && encode(*lib, s, buffer);
    // Runs after success and failure alike, and accepts null structures when creation failed.
    lib->destroy_write_struct(&s.png, &s.info);
    // Buffered bytes may reach the disk only at this point, so a full disk can show up as a failed
    // close after encode succeeded.
    if (std::fclose(s.file) != 0) ok = false;
    if (!ok) {
        logLine(LogLevel::Error, "writePng() @ " + path.string() + ": write failed");
        std::error_code ec;
        // A partial file is not left behind. The error_code overload keeps a failed removal from
        // throwing, and its result does not change the answer.
        std::filesystem::remove(path, ec);
    }
    return ok;
}

PixelBuffer readPng(const std::filesystem::path& path) {
    const PngLibrary* lib = PngLibrary::get();
    if (!lib) {
        logLine(LogLevel::Error,
                "readPng() @ " + path.string() + ": cannot read it without " + kSoname);
        return {};
    }
    png_image image{};
    // The simplified interface requires a zeroed structure with its version set before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    if (!lib->image_begin_read_from_file(&image, path.c_str())) {
        logLine(LogLevel::Error, "readPng() @ " + path.string() + ": " + image.message);
        return {};
    }
    // Set between the two calls: the first fills in the size, the second converts the pixels to
    // this format.
    image.format = PNG_FORMAT_RGBA;
    PixelBuffer out(static_cast<int>(image.width), static_cast<int>(image.height));
    // Stride 0 means tightly packed rows, which matches PixelBuffer. No background is needed
    // because alpha is kept, and no colour map because the format has none.
    if (!lib->image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        logLine(LogLevel::Error, "readPng() @ " + path.string() + ": " + image.message);
        lib->image_free(&image);
        return {};
    }
    return out;
}

}  // namespace rt::render
