// The scale the desktop asks for: with no QUILL_SCALE, the whole number
// nearest to the display's density, from what the desktop says of it.
#pragma once

namespace win::sdl {

// GDK_SCALE, the toolkits' whole-number scale, wins when it is one from 1 to 4;
// then Xft.dpi, the density the desktop's settings give the fonts; then the
// display's own DPI as SDL measures it. Densities are counted against 96 DPI
// and the nearest whole number taken (1.5 is 2), within 1..4; 1 when nothing
// says (0 or less for a density that is not known).
int ScaleFromDensity(const char* gdkScale, float resourceDpi, float displayDpi);
// Xft.dpi in the text of the X resources (RESOURCE_MANAGER); 0 when absent or not a number.
float ResourceDpi(const char* resources);

}  // namespace win::sdl
