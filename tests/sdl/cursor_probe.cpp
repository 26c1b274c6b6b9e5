// Prints the pointer's current shape on the X display as a short fingerprint:
// its size, its hot spot and a hash of its pixels. Tests compare fingerprints.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdint>
#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cursor_probe: no display\n");
        return 1;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) {
        std::fprintf(stderr, "cursor_probe: the display tells no cursor image\n");
        XCloseDisplay(display);
        return 1;
    }
    uint64_t hash = 1469598103934665603ull;   // FNV-1a over the pixels
    for (int i = 0; i < image->width * image->height; i++) {
        hash ^= static_cast<uint32_t>(image->pixels[i]);
        hash *= 1099511628211ull;
    }
    std::printf("%dx%d hot %d,%d pixels %016llx\n", image->width, image->height, image->xhot, image->yhot,
                static_cast<unsigned long long>(hash));
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
