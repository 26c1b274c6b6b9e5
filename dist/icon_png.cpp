// quill_icon_png OUT.png SIZE: writes the viewer's own icon resource as a
// SIZE by SIZE PNG with transparency, for the desktop's icon theme.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "icon_scale.h"
#include "resources.h"
#include "windows.h"

namespace {

const int kMaxSize = 1024;   // larger than any icon theme asks for

// The icon as the layer registers it for the viewer, '.' and unknown keys transparent.
bool LoadViewerIcon(dist::Picture* picture) {
    HINSTANCE hInstance = win::ProgramInstance();
    RegisterViewerResources(hInstance);
    const ICONRESOURCE* icon = win::IconResource(LoadIcon(hInstance, "QuillHlp"));
    if (!icon || icon->cx <= 0 || icon->cy <= 0 || !icon->rows) return false;
    picture->cx = icon->cx;
    picture->cy = icon->cy;
    picture->pixels.assign(static_cast<size_t>(icon->cx) * icon->cy, 0);
    for (int y = 0; y < icon->cy; y++) {
        const char* row = icon->rows[y];
        if (!row) continue;
        for (int x = 0; x < icon->cx && row[x]; x++) {
            for (int k = 0; k < icon->nPalette; k++) {
                COLORREF c = icon->palette[k].color;
                if (icon->palette[k].key == row[x])
                    picture->pixels[static_cast<size_t>(y) * icon->cx + x] =
                        0xFF000000u | GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
            }
        }
    }
    return true;
}

bool WritePng(const dist::Picture& picture, const char* path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "wb"), std::fclose);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(static_cast<size_t>(picture.cx) * 4);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, picture.cx, picture.cy, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.cy; y++) {
        for (int x = 0; x < picture.cx; x++) {
            uint32_t p = picture.pixels[static_cast<size_t>(y) * picture.cx + x];
            row[x * 4] = static_cast<png_byte>(p >> 16);
            row[x * 4 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 4 + 2] = static_cast<png_byte>(p);
            row[x * 4 + 3] = static_cast<png_byte>(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(file.get()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT.png SIZE\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    long size = std::strtol(argv[2], &end, 10);
    if (*end || size < 1 || size > kMaxSize) {
        std::fprintf(stderr, "%s: the size must be a number from 1 to %d\n", argv[0], kMaxSize);
        return 2;
    }
    dist::Picture icon;
    if (!LoadViewerIcon(&icon)) {
        std::fprintf(stderr, "%s: the viewer has no icon QuillHlp\n", argv[0]);
        return 1;
    }
    if (!WritePng(dist::ScalePicture(icon, size, size), argv[1])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
