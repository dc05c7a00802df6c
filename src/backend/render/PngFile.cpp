#include "backend/render/PngFile.h"

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/core/Log.h"

namespace rt::render {

namespace {
constexpr int kCompressionLevel = 6;

void onPngError(png_structp png, png_const_charp message) {
    logLine(LogLevel::Error, std::string("png: ") + message);
    png_longjmp(png, 1);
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

bool encode(WriteState& s, const PixelBuffer& buffer) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_init_io(s.png, s.file);
    png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(buffer.width),
                 static_cast<png_uint_32>(buffer.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(s.png, kCompressionLevel);
    png_set_filter(s.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(s.png, s.info);
    png_write_image(s.png, s.rows.data());
    png_write_end(s.png, nullptr);
    return true;
}
}  // namespace

bool writePng(const std::filesystem::path& path, const PixelBuffer& buffer) {
    const std::size_t need =
        static_cast<std::size_t>(buffer.width) * static_cast<std::size_t>(buffer.height) * 4;
    if (buffer.width <= 0 || buffer.height <= 0 || buffer.rgba.size() != need) {
        logLine(LogLevel::Error, "writePng() @ " + path.string() + ": empty or malformed buffer");
        return false;
    }
    WriteState s;
    s.file = std::fopen(path.c_str(), "wb");
    if (!s.file) {
        logLine(LogLevel::Error, "writePng() @ " + path.string() + ": cannot open for writing");
        return false;
    }
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (s.png) s.info = png_create_info_struct(s.png);
    s.rows.resize(static_cast<std::size_t>(buffer.height));
    auto* base = const_cast<png_bytep>(buffer.rgba.data());
    for (std::size_t y = 0; y < s.rows.size(); ++y)
        s.rows[y] = base + y * static_cast<std::size_t>(buffer.width) * 4;

    bool ok = s.png && s.info && encode(s, buffer);
    png_destroy_write_struct(&s.png, &s.info);
    if (std::fclose(s.file) != 0) ok = false;
    if (!ok) {
        logLine(LogLevel::Error, "writePng() @ " + path.string() + ": write failed");
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    return ok;
}

PixelBuffer readPng(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        logLine(LogLevel::Error, "readPng() @ " + path.string() + ": " + image.message);
        return {};
    }
    image.format = PNG_FORMAT_RGBA;
    PixelBuffer out(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        logLine(LogLevel::Error, "readPng() @ " + path.string() + ": " + image.message);
        png_image_free(&image);
        return {};
    }
    return out;
}

}  // namespace rt::render
