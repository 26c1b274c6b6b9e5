/*
 * Picks the whole-number scale from the first source that gives a usable answer, and reads one of
 * those sources, a density, out of the X resources text, where 0 stands for no answer and falls
 * through to the next.
 */
#include "desktop_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace win::sdl {

// Adding a half before the floor sends halves up: 144 gives 1.5, then 2.0, so 2; 130 gives 1.85,
// so 1.
static int NearestScale(float dpi) { return std::clamp(static_cast<int>(std::floor(dpi / 96.0f + 0.5f)), 1, 4); }

int ScaleFromDensity(const char* gdkScale, float resourceDpi, float displayDpi) {
    // The terminator check turns away "1.5" and "12", which go on to the densities.
    if (gdkScale && gdkScale[0] >= '1' && gdkScale[0] <= '4' && gdkScale[1] == '\0') return gdkScale[0] - '0';
    // Densities outside any real display's (a bogus screen size) say nothing.
    if (resourceDpi >= 24 && resourceDpi <= 1200) return NearestScale(resourceDpi);
    if (displayDpi >= 24 && displayDpi <= 1200) return NearestScale(displayDpi);
    return 1;
}

float ResourceDpi(const char* resources) {
    static const char kName[] = "Xft.dpi:";
    for (const char* line = resources; line && *line;) {
        const char* end = std::strchr(line, '\n');
        // Compared only at a line's start, so "*Xft.dpi:" does not match; the first match decides,
        // even when its value is bad.
        if (std::strncmp(line, kName, sizeof kName - 1) == 0) {
            const char* p = line + sizeof kName - 1;
            while (*p == ' ' || *p == '\t') p++;
            char* after = nullptr;
            float dpi = std::strtof(p, &after);
            if (after == p) return 0;
            while (*after == ' ' || *after == '\t' || *after == '\r') after++;
            return (*after == '\n' || *after == '\0') ? dpi : 0;
        }
        line = end ? end + 1 : nullptr;
    }
    return 0;
}

}  // namespace win::sdl
