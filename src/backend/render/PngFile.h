#pragma once
// PNG files of pixel buffers, written with fixed settings (8-bit RGBA, no interlace, filter
// none, zlib level 6, no time or text chunks) so the same pixels always give the same bytes.
// Faults are logged and answered as false / an empty buffer.

#include <filesystem>

#include "backend/render/PixelBuffer.h"

namespace rt::render {

bool writePng(const std::filesystem::path& path, const PixelBuffer& buffer);
// Any 8-bit PNG, converted to RGBA; empty (0 x 0) when it cannot be read.
PixelBuffer readPng(const std::filesystem::path& path);

}  // namespace rt::render
