#include "fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <system_error>
#include <thread>
#include <tuple>

#include "gdi_objects.h"
#include "surface.h"
#include "text_common.h"

namespace win {

// ---- Module state ---------------------------------------------------------------
// The stock font's character height in pixels at scale 1: with DejaVu Sans this
// gives a 15-pixel cell, 1 pixel of external leading and an average width of 7.
static constexpr int kDefaultPixelSize = 12;
static constexpr int kMaxPixelSize = 512;  // bounds the glyph bitmaps a LOGFONT can ask for

struct FaceMatch {
    std::string file;
    int index = 0;
    std::string family;
    bool realBold = false;
    bool realItalic = false;
    bool found = false;
    int unitsPerEm = 0;  // for sizing a positive lfHeight without reopening the face
    int cellUnits = 0;   // ascender - descender
};

static FT_Library gLibrary = nullptr;
static int gDisplayScale = 1;
// Matches by (lower-case family, bold, italic), and instances by (file, index,
// pixel size, bold, italic).
static std::map<std::tuple<std::string, bool, bool>, FaceMatch> gMatches;
static std::map<std::tuple<std::string, int, int, bool, bool>, std::unique_ptr<FontInstance>> gInstances;
// Every style tag of every paint makes a font: the same LOGFONT at the same scale
// finds its instance here without matching the face again.
static std::map<std::string, FontInstance*> gByLogfont;
// The start's look-up of the stock font (StartFontLookup), which runs while the
// host's window system starts; every other use of the state above waits for it.
static std::thread gLookup;

static void WaitForLookup() {
    if (gLookup.joinable()) gLookup.join();
}

void SetDisplayScale(int scale) {
    WaitForLookup();
    scale = std::clamp(scale, 1, 8);
    if (scale == gDisplayScale) return;
    gDisplayScale = scale;
    RefreshFontInstances();
}
int DisplayScale() { return gDisplayScale; }

static constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

uint32_t Cp1252ToUnicode(uint8_t byte) {
    if (byte >= 0x80 && byte < 0xA0) return kCp1252High[byte - 0x80];
    return byte;
}

// Fontconfig keeps caches that only FcFini frees; releasing everything at exit
// keeps leak checkers quiet about programs that never reset the layer.
static void ReleaseLibraries() {
    ResetFontCache();
    if (gLibrary) FT_Done_FreeType(gLibrary);
    gLibrary = nullptr;
    FcFini();
}

static void ReleaseAtExit() {
    static bool registered = false;
    if (!registered) std::atexit(ReleaseLibraries);
    registered = true;
}

// Opens the libraries on the first call that finds them closed; by the look-up
// or by a caller that has waited for it.
static bool EnsureLibrary() {
    if (gLibrary) return true;
    if (!FcInit()) return false;
    return FT_Init_FreeType(&gLibrary) == 0;
}

static FaceMatch MatchFace(const std::string& family, bool bold, bool italic) {
    std::string key = family;
    for (char& c : key) c = common::ToLowerAscii(c);
    auto cached = gMatches.find({key, bold, italic});
    if (cached != gMatches.end()) return cached->second;

    FaceMatch m;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family.empty() ? "sans-serif" : family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    if (font) {
        FcChar8* file = nullptr;
        FcChar8* matchedFamily = nullptr;
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
            m.file = reinterpret_cast<const char*>(file);
            m.found = true;
        }
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        if (FcPatternGetString(font, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
            m.family = reinterpret_cast<const char*>(matchedFamily);
        m.index = index;
        // Fontconfig's own synthetic rules may mark a regular face as bold or
        // oblique in the match; what the file itself is decides.
        FcBool embolden = FcFalse;
        FcMatrix* matrix = nullptr;
        bool fcEmbolden = FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden;
        bool fcShear = FcPatternGetMatrix(font, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix && matrix->xy != 0;
        FcPatternDestroy(font);
        FT_Face face = nullptr;
        if (m.found && FT_New_Face(gLibrary, m.file.c_str(), m.index, &face) == 0) {
            m.unitsPerEm = face->units_per_EM;
            m.cellUnits = face->ascender - face->descender;
            m.realBold = (face->style_flags & FT_STYLE_FLAG_BOLD) || (!fcEmbolden && weight >= FC_WEIGHT_DEMIBOLD);
            m.realItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) || (!fcShear && slant != FC_SLANT_ROMAN);
            FT_Done_Face(face);
        } else {
            m.found = false;
        }
    }
    FcPatternDestroy(pattern);
    gMatches[{key, bold, italic}] = m;
    return m;
}

static int PixelSizeFor(const LOGFONT& lf, const FaceMatch& m) {
    int size = kDefaultPixelSize;
    if (lf.lfHeight < 0) {
        size = -lf.lfHeight;
    } else if (lf.lfHeight > 0) {
        // A positive height asks for the whole cell (ascent plus descent).
        size = m.cellUnits > 0 ? static_cast<int>(std::lround(lf.lfHeight * double(m.unitsPerEm) / m.cellUnits))
                               : lf.lfHeight;
    }
    return std::clamp(size * gDisplayScale, 1, kMaxPixelSize);
}

// Loads a glyph into the face's slot with the style's synthetic forms applied.
static bool LoadStyledGlyph(FontInstance& fi, uint8_t code) {
    FT_Face face = static_cast<FT_Face>(fi.face);
    FT_UInt index = FT_Get_Char_Index(face, Cp1252ToUnicode(code));
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0) return false;
    if (fi.syntheticItalic) FT_GlyphSlot_Oblique(face->glyph);
    if (fi.syntheticBold) FT_GlyphSlot_Embolden(face->glyph);
    return true;
}

const Glyph& FontInstance::GlyphFor(uint8_t code) {
    Glyph& g = glyphs[code];
    if (g.rendered) return g;
    g.rendered = true;
    if (!LoadStyledGlyph(*this, code)) return g;
    FT_GlyphSlot slot = static_cast<FT_Face>(face)->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
    for (int y = 0; y < g.rows; y++) {
        const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        std::memcpy(g.coverage.data() + static_cast<size_t>(y) * g.width, src, g.width);
    }
    return g;
}

// The average width is the mean advance of the 26 lower-case letters, rounded.
static void MeasureInstance(FontInstance& fi) {
    FT_Face face = static_cast<FT_Face>(fi.face);
    fi.ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    fi.descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    // A twelfth of the size between lines: DejaVu Sans's own cell is tight.
    fi.externalLeading = (fi.pixelSize + 6) / 12;
    for (int c = 0; c < 256; c++) {
        int advance = 0;
        if (LoadStyledGlyph(fi, static_cast<uint8_t>(c))) {
            const FT_Glyph_Metrics& gm = face->glyph->metrics;
            advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
            // One pixel of slack covers the rounding of the rendered bitmap.
            fi.inkLeft = std::max(fi.inkLeft, static_cast<int>((-gm.horiBearingX + 63) >> 6) + 1);
            fi.inkRight = std::max(fi.inkRight,
                                   static_cast<int>((gm.horiBearingX + gm.width + 63) >> 6) - advance + 1);
            fi.inkAbove = std::max(fi.inkAbove, static_cast<int>((gm.horiBearingY + 63) >> 6) + 1);
            fi.inkBelow = std::max(fi.inkBelow, static_cast<int>((gm.height - gm.horiBearingY + 63) >> 6) + 1);
        }
        fi.advances[c] = advance;
        fi.maxAdvance = std::max(fi.maxAdvance, advance);
        if (c >= 0x20) fi.maxCharWidth = std::max(fi.maxCharWidth, advance);
    }
    // The synthetic slant leans the tops of the glyphs to the right.
    if (fi.syntheticItalic) fi.inkRight += (fi.inkAbove + 3) / 4;
    int sum = 0;
    for (int c = 'a'; c <= 'z'; c++) sum += fi.advances[c];
    fi.aveCharWidth = (sum + 13) / 26;
    double scale = face->size->metrics.y_scale / 65536.0 / 64.0;  // font units to pixels
    fi.underlineThickness = std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
    fi.underlinePosition = std::max(1, static_cast<int>(std::lround(-face->underline_position * scale)) -
                                           fi.underlineThickness / 2);
}

static FontInstance* FindMemoizedInstance(const LOGFONT& lf);

static LOGFONT StockLogFont() {
    LOGFONT lf{};
    lf.lfHeight = -kDefaultPixelSize;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    FaceMatch m = EnsureLibrary() ? MatchFace("sans-serif", false, false) : FaceMatch{};
    common::CopyBounded(lf.lfFaceName, LF_FACESIZE, m.family.c_str());
    return lf;
}

LOGFONT DefaultLogFont() {
    WaitForLookup();
    ReleaseAtExit();
    return StockLogFont();
}

void StartFontLookup() {
    WaitForLookup();
    if (gLibrary) return;
    ReleaseAtExit();   // which waits for the look-up first
    try {
        gLookup = std::thread([] { FindMemoizedInstance(StockLogFont()); });
    } catch (const std::system_error&) {
        // No thread: the first font is looked up when it is first used.
    }
}

static FontInstance* FindFontInstanceUncached(const LOGFONT& lf);

FontInstance* FindFontInstance(const LOGFONT& lf) {
    WaitForLookup();
    ReleaseAtExit();
    return FindMemoizedInstance(lf);
}

static FontInstance* FindMemoizedInstance(const LOGFONT& lf) {
    std::string memoKey(reinterpret_cast<const char*>(&lf), sizeof lf);
    memoKey += static_cast<char>(gDisplayScale);
    if (auto memo = gByLogfont.find(memoKey); memo != gByLogfont.end()) return memo->second;
    FontInstance* found = FindFontInstanceUncached(lf);
    if (found) gByLogfont[memoKey] = found;
    return found;
}

static FontInstance* FindFontInstanceUncached(const LOGFONT& lf) {
    if (!EnsureLibrary()) return nullptr;
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, lf.lfFaceName, LF_FACESIZE);  // a LOGFONT's name need not be terminated
    bool bold = lf.lfWeight >= 600;
    bool italic = lf.lfItalic != 0;
    FaceMatch m = MatchFace(name, bold, italic);
    if (!m.found) return nullptr;

    int pixelSize = PixelSizeFor(lf, m);
    auto key = std::make_tuple(m.file, m.index, pixelSize, bold, italic);
    auto it = gInstances.find(key);
    if (it != gInstances.end()) return it->second.get();
    FT_Face face = nullptr;
    if (FT_New_Face(gLibrary, m.file.c_str(), m.index, &face) != 0) return nullptr;
    if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto fi = std::make_unique<FontInstance>();
    fi->family = m.family;
    fi->pixelSize = pixelSize;
    fi->bold = bold;
    fi->italic = italic;
    fi->face = face;
    fi->syntheticBold = bold && !m.realBold;
    fi->syntheticItalic = italic && !m.realItalic;
    MeasureInstance(*fi);
    FontInstance* result = fi.get();
    gInstances[key] = std::move(fi);
    return result;
}

void ResetFontCache() {
    WaitForLookup();
    for (auto& [key, fi] : gInstances) FT_Done_Face(static_cast<FT_Face>(fi->face));
    gInstances.clear();
    gMatches.clear();
    gByLogfont.clear();
}

}  // namespace win
