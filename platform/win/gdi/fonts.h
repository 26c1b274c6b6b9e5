// Faces found through fontconfig and rendered by FreeType, cached per face,
// pixel size and style, with whole-pixel advances and cached glyph coverage.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gdi.h"

namespace win {

struct Glyph {
    bool rendered = false;
    int left = 0;  // from the pen to the bitmap's left column
    int top = 0;   // from the baseline up to the bitmap's top row
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;  // width * rows, 0 = none, 255 = full
};

// One face at one pixel size in one style; glyphs are indexed by the code
// page 1252 byte that selects them.
struct FontInstance {
    std::string family;  // the family fontconfig matched
    int pixelSize = 0;
    bool bold = false;
    bool italic = false;
    int ascent = 0;
    int descent = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int underlinePosition = 0;   // pixels below the baseline to the line's top
    int underlineThickness = 1;
    // How far any glyph's ink reaches past the pen, its advance and the
    // baseline: what TextOut tests against the clip before drawing.
    int inkLeft = 0;
    int inkRight = 0;
    int inkAbove = 0;
    int inkBelow = 0;
    std::array<int, 256> advances{};
    int maxAdvance = 0;  // the widest of all 256 advances: bounds a text's width before it is measured
    std::array<Glyph, 256> glyphs;
    void* face = nullptr;  // FT_Face
    bool syntheticBold = false;
    bool syntheticItalic = false;

    const Glyph& GlyphFor(uint8_t code);
};

// The instance for a LOGFONT at the current display scale; nullptr when no
// face can be found. Instances live until ResetFontCache.
FontInstance* FindFontInstance(const LOGFONT& lf);
// The LOGFONT of the stock variable-pitch font: default size, regular weight.
LOGFONT DefaultLogFont();
// Looks up the stock font on a thread of its own, so that a program's start
// does not wait for the font configuration while the host's window system is
// starting too; first from the file rememberedIn, as RememberFontsIn does,
// when it is named. Any later use of the fonts waits for it to finish.
void StartFontLookup(const std::string& rememberedIn = std::string());
// The font files a start found, remembered in the file at path between runs: a
// start that has them opens those files directly, before the font configuration
// has started. Before any font is used.
// False, with nothing taken, when the file is missing, is not ours, or names a
// font file that is gone, changed or does not open as a font.
bool RememberFontsIn(const std::string& path);
// After the first present: asks the font configuration again for what was
// remembered, on a thread of its own, calling onDone (from that thread) when it
// has the answers; FinishFontCheck then takes them. Only the first call counts.
void StartFontCheck(void (*onDone)());
bool FontCheckReady();
// Takes the check's answers and remembers them; true when a font in use changed
// (every font object and device context has its new instance: repaint).
bool FinishFontCheck();
// Remembers the fonts found since the file was read or written (at a program's end).
void KeepFontsRemembered();
void ResetFontCache();

// Code page 1252 to Unicode; bytes the code page leaves undefined map to U+FFFD.
uint32_t Cp1252ToUnicode(uint8_t byte);

}  // namespace win
