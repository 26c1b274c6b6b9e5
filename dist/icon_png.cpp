// quill_icon_png OUT.png SIZE: writes the viewer's own icon resource as a
// SIZE by SIZE PNG with transparency, for the desktop's icon theme.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "icon_scale.h"
#include "resources.h"
#include "surface.h"
#include "windows.h"

namespace {

const int kMaxSize = 1024;   // larger than any icon theme asks for

// The icon as the layer registers it for the viewer, '.' and unknown keys transparent.
bool LoadViewerIcon(dist::Picture* picture) {
    HINSTANCE hInstance = win::ProgramInstance();
    RegisterViewerResources(hInstance);
    const ICONRESOURCE* icon = win::IconResource(LoadIcon(hInstance, "QuillHlp"));
    picture->pixels = win::IconPixels(icon);
    if (picture->pixels.empty()) return false;
    picture->cx = icon->cx;
    picture->cy = icon->cy;
    return true;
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
    dist::Picture scaled = dist::ScalePicture(icon, size, size);
    if (!win::WritePixelsPng(scaled.pixels.data(), scaled.cx, scaled.cy, true, argv[1])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
