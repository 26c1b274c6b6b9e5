// PNG snapshots of surfaces, for tests and the headless screen.
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "surface.h"

namespace win {

// Encodes rows of 32-bit pixels as 8-bit PNG through libpng. WriteSurfacePng checks that the
// buffer holds cx * cy pixels before handing it on as opaque RGB; WritePixelsPng then converts and
// writes one row at a time through a single row buffer. A libpng error jumps back to the setjmp,
// which frees libpng's structs and returns false, while the file closes itself on every return.
bool WriteSurfacePng(const Surface& surface, const char* path) {
    if (surface.pixels.size() < static_cast<size_t>(surface.cx) * surface.cy) return false;
    return WritePixelsPng(surface.pixels.data(), surface.cx, surface.cy, false, path);
}

bool WritePixelsPng(const uint32_t* pixels, int cx, int cy, bool withAlpha, const char* path) {
    if (!path || !pixels || cx <= 0 || cy <= 0) return false;
    const size_t channels = withAlpha ? 4 : 3;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "wb"), std::fclose);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // Built before setjmp, so a jump back there skips no constructor and the return frees it
    // normally.
    std::vector<png_byte> row(static_cast<size_t>(cx) * channels);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, cx, cy, 8, withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < cy; y++) {
        const uint32_t* src = pixels + static_cast<size_t>(y) * cx;
        for (int x = 0; x < cx; x++) {
            png_byte* out = row.data() + x * channels;
            // 0x12AB34 becomes the bytes 12, AB, 34, whatever the machine's byte order.
            out[0] = static_cast<png_byte>(src[x] >> 16);
            out[1] = static_cast<png_byte>(src[x] >> 8);
            out[2] = static_cast<png_byte>(src[x]);
            if (withAlpha) out[3] = static_cast<png_byte>(src[x] >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushing here lets a late write error reach the result; the closing in the destructor
    // discards its own.
    return std::fflush(file.get()) == 0;
}

}  // namespace win
