// FreeType and fontconfig, opened by the fonts when first needed instead of by
// the program loader at every start: a start then loads them on the font
// look-up's thread while the host's window system starts, and a start that
// remembers its fonts loads fontconfig only when it asks it again, after the
// first present. Internal to the layer (fonts.cpp).
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

namespace win {

#define QUILL_FREETYPE_FUNCTIONS(X)                                                                              \
    X(FT_Init_FreeType) X(FT_Done_FreeType) X(FT_New_Face) X(FT_Done_Face) X(FT_Set_Pixel_Sizes)                 \
    X(FT_Get_Char_Index) X(FT_Load_Glyph) X(FT_Render_Glyph) X(FT_GlyphSlot_Oblique) X(FT_GlyphSlot_Embolden)
#define QUILL_FONTCONFIG_FUNCTIONS(X)                                                                            \
    X(FcInit) X(FcFini) X(FcPatternCreate) X(FcPatternDestroy) X(FcPatternAddString) X(FcPatternAddInteger)       \
    X(FcPatternAddBool) X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFontMatch) X(FcPatternGetString)         \
    X(FcPatternGetInteger) X(FcPatternGetBool) X(FcPatternGetMatrix)

#define QUILL_FONT_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
struct FreeTypeLibrary {
    QUILL_FREETYPE_FUNCTIONS(QUILL_FONT_FUNCTION_POINTER)
};
struct FontconfigLibrary {
    QUILL_FONTCONFIG_FUNCTIONS(QUILL_FONT_FUNCTION_POINTER)
};
#undef QUILL_FONT_FUNCTION_POINTER

// The library with every function the fonts call, loaded on the first call
// (from any thread); nullptr when it cannot be loaded, which is said once on
// standard error.
const FreeTypeLibrary* FreeType();
const FontconfigLibrary* Fontconfig();

}  // namespace win
