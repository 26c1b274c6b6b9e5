#include "fonts.h"


#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <system_error>
#include <thread>
#include <tuple>

#include "font_libraries.h"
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
    bool operator==(const FaceMatch& o) const {
        return std::tie(file, index, family, realBold, realItalic, found, unitsPerEm, cellUnits) ==
               std::tie(o.file, o.index, o.family, o.realBold, o.realItalic, o.found, o.unitsPerEm, o.cellUnits);
    }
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

// The matches a start found, remembered in a file (RememberFontsIn) so that the
// next start opens the same font files without the font configuration, whose
// own start costs more than the rest of the fonts together. What is taken from
// the file is provisional until the font configuration has been asked again,
// after the first present (StartFontCheck, FinishFontCheck).
using MatchKey = std::tuple<std::string, bool, bool>;
static std::string gRememberPath;
static bool gProvisional = false;             // gMatches came from the file, not yet checked
static bool gFontconfig = false;              // FcInit has succeeded
static std::vector<std::pair<MatchKey, FaceMatch>> gChecked;  // what the check's thread found
static std::atomic<bool> gCheckDone{false};
static bool gChecking = false;
static size_t gWritten = 0;   // how many matches the file holds, as read or last written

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
    if (gLibrary) FreeType()->FT_Done_FreeType(gLibrary);
    gLibrary = nullptr;
    if (gFontconfig) Fontconfig()->FcFini();
    gFontconfig = false;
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
    return FreeType() && FreeType()->FT_Init_FreeType(&gLibrary) == 0;
}

static bool EnsureFontconfig() {
    if (!gFontconfig) gFontconfig = Fontconfig() && Fontconfig()->FcInit();
    return gFontconfig;
}

static MatchKey KeyOf(const std::string& family, bool bold, bool italic) {
    std::string key = family;
    for (char& c : key) c = common::ToLowerAscii(c);
    return {key, bold, italic};
}

// What the font configuration answers for a family and style; touches no cache.
static FaceMatch LookUpFace(FT_Library library, const std::string& family, bool bold, bool italic) {
    FaceMatch m;
    if (!EnsureFontconfig()) return m;
    FcPattern* pattern = Fontconfig()->FcPatternCreate();
    Fontconfig()->FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family.empty() ? "sans-serif" : family.c_str()));
    Fontconfig()->FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    Fontconfig()->FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    Fontconfig()->FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    Fontconfig()->FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    Fontconfig()->FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    Fontconfig()->FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* font = Fontconfig()->FcFontMatch(nullptr, pattern, &result);
    if (font) {
        FcChar8* file = nullptr;
        FcChar8* matchedFamily = nullptr;
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        if (Fontconfig()->FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
            m.file = reinterpret_cast<const char*>(file);
            m.found = true;
        }
        Fontconfig()->FcPatternGetInteger(font, FC_INDEX, 0, &index);
        Fontconfig()->FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        Fontconfig()->FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        if (Fontconfig()->FcPatternGetString(font, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
            m.family = reinterpret_cast<const char*>(matchedFamily);
        m.index = index;
        // Fontconfig's own synthetic rules may mark a regular face as bold or
        // oblique in the match; what the file itself is decides.
        FcBool embolden = FcFalse;
        FcMatrix* matrix = nullptr;
        bool fcEmbolden = Fontconfig()->FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden;
        bool fcShear = Fontconfig()->FcPatternGetMatrix(font, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix && matrix->xy != 0;
        Fontconfig()->FcPatternDestroy(font);
        FT_Face face = nullptr;
        if (m.found && FreeType()->FT_New_Face(library, m.file.c_str(), m.index, &face) == 0) {
            m.unitsPerEm = face->units_per_EM;
            m.cellUnits = face->ascender - face->descender;
            m.realBold = (face->style_flags & FT_STYLE_FLAG_BOLD) || (!fcEmbolden && weight >= FC_WEIGHT_DEMIBOLD);
            m.realItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) || (!fcShear && slant != FC_SLANT_ROMAN);
            FreeType()->FT_Done_Face(face);
        } else {
            m.found = false;
        }
    }
    Fontconfig()->FcPatternDestroy(pattern);
    return m;
}

static FaceMatch MatchFace(const std::string& family, bool bold, bool italic) {
    MatchKey key = KeyOf(family, bold, italic);
    auto cached = gMatches.find(key);
    if (cached != gMatches.end()) return cached->second;
    FaceMatch m = LookUpFace(gLibrary, family, bold, italic);
    gMatches[key] = m;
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
    FT_UInt index = FreeType()->FT_Get_Char_Index(face, Cp1252ToUnicode(code));
    if (FreeType()->FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0) return false;
    if (fi.syntheticItalic) FreeType()->FT_GlyphSlot_Oblique(face->glyph);
    if (fi.syntheticBold) FreeType()->FT_GlyphSlot_Embolden(face->glyph);
    return true;
}

const Glyph& FontInstance::GlyphFor(uint8_t code) {
    Glyph& g = glyphs[code];
    if (g.rendered) return g;
    g.rendered = true;
    if (!LoadStyledGlyph(*this, code)) return g;
    FT_GlyphSlot slot = static_cast<FT_Face>(face)->glyph;
    if (FreeType()->FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0) return g;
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

static bool TakeRemembered();

void StartFontLookup(const std::string& rememberedIn) {
    WaitForLookup();
    // Made already; a remembered match still leaves the instance to make (its
    // glyphs measured) while the window system starts.
    if (!gInstances.empty()) return;
    ReleaseAtExit();   // which waits for the look-up first
    gRememberPath = rememberedIn;
    gWritten = 0;
    try {
        gLookup = std::thread([] {
            TakeRemembered();
            FindMemoizedInstance(StockLogFont());
        });
    } catch (const std::system_error&) {
        // No thread: the first font is looked up when it is first used.
        TakeRemembered();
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
    if (FreeType()->FT_New_Face(gLibrary, m.file.c_str(), m.index, &face) != 0) return nullptr;
    if (FreeType()->FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) {
        FreeType()->FT_Done_Face(face);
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
    for (auto& [key, fi] : gInstances) FreeType()->FT_Done_Face(static_cast<FT_Face>(fi->face));
    gInstances.clear();
    gMatches.clear();
    gByLogfont.clear();
    gProvisional = gChecking = false;
    gChecked.clear();
    gWritten = 0;
}

// ---- Remembered matches ---------------------------------------------------------
// One line a match, its fields between tabs: the family asked for (in lower
// case), bold, italic, the file, the face's index, the family found, whether the
// face itself is bold and italic, units per em, the cell's units, and the
// file's device, inode, size and time of change, which must all still hold for
// the line to be used.
static constexpr const char* kRememberedHeader = "quill-fonts 1";
static constexpr size_t kMaxRememberedBytes = 64 * 1024;
static constexpr size_t kMaxRememberedMatches = 64;

static std::string FileIdentity(const std::string& file) {
    struct stat st;
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
    char id[128];
    std::snprintf(id, sizeof id, "%llu\t%llu\t%lld\t%lld.%09ld", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec));
    return id;
}

static std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t at = 0;
    for (size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1) fields.push_back(line.substr(at, tab - at));
    fields.push_back(line.substr(at));
    return fields;
}

static bool ParseInt(const std::string& text, int lo, int hi, int* out) {
    if (text.empty() || text.size() > 10) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < lo || v > hi) return false;
    *out = static_cast<int>(v);
    return true;
}

// The matches of a remembered file, each of a font file that is still the one
// remembered and that FreeType opens as a font; false (and nothing) when any
// line fails, so that a half-stale file never mixes with the font configuration's answers.
static bool ReadRemembered(const std::string& path, std::vector<std::pair<MatchKey, FaceMatch>>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string text(kMaxRememberedBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxRememberedBytes) return false;
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kRememberedHeader) return false;
    std::vector<std::pair<MatchKey, FaceMatch>> matches;
    while (std::getline(lines, line)) {
        std::vector<std::string> f = SplitTabs(line);
        if (f.size() != 14 || matches.size() >= kMaxRememberedMatches) return false;
        FaceMatch m;
        int bold, italic, realBold, realItalic;
        if (!ParseInt(f[1], 0, 1, &bold) || !ParseInt(f[2], 0, 1, &italic) || f[3].empty() || f[3][0] != '/' ||
            !ParseInt(f[4], 0, 0xFFFF, &m.index) || f[5].empty() || f[5].size() >= LF_FACESIZE ||
            !ParseInt(f[6], 0, 1, &realBold) || !ParseInt(f[7], 0, 1, &realItalic) ||
            !ParseInt(f[8], 1, 0xFFFF, &m.unitsPerEm) || !ParseInt(f[9], 1, 0x1FFFF, &m.cellUnits))
            return false;
        m.file = f[3];
        m.family = f[5];
        m.realBold = realBold;
        m.realItalic = realItalic;
        m.found = true;
        if (FileIdentity(m.file) != f[10] + "\t" + f[11] + "\t" + f[12] + "\t" + f[13]) return false;
        // Read only as a font: what does not open as one is not used.
        FT_Face face = nullptr;
        if (FreeType()->FT_New_Face(gLibrary, m.file.c_str(), m.index, &face) != 0) return false;
        bool same = face->units_per_EM == m.unitsPerEm && face->ascender - face->descender == m.cellUnits;
        FreeType()->FT_Done_Face(face);
        if (!same) return false;
        matches.push_back({KeyOf(f[0], bold, italic), m});
    }
    if (matches.empty()) return false;
    *out = std::move(matches);
    return true;
}

// Writes the matches found so far, whole or not at all (a new file renamed over the old).
static void WriteRemembered() {
    if (gRememberPath.empty() || gProvisional) return;
    std::string text = std::string(kRememberedHeader) + "\n";
    size_t n = 0;
    for (const auto& [key, m] : gMatches) {
        const auto& [family, bold, italic] = key;
        auto clean = [](const std::string& t) { return t.find_first_of("\t\n\r") == std::string::npos; };
        if (!m.found || !clean(family) || !clean(m.file) || !clean(m.family) || n == kMaxRememberedMatches) continue;
        std::string id = FileIdentity(m.file);
        if (id.empty()) continue;
        text += family + "\t" + (bold ? "1" : "0") + "\t" + (italic ? "1" : "0") + "\t" + m.file + "\t" +
                std::to_string(m.index) + "\t" + m.family + "\t" + (m.realBold ? "1" : "0") + "\t" +
                (m.realItalic ? "1" : "0") + "\t" + std::to_string(m.unitsPerEm) + "\t" +
                std::to_string(m.cellUnits) + "\t" + id + "\n";
        n++;
    }
    if (n == 0) return;
    std::string temp = gRememberPath + ".new";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), gRememberPath.c_str()) != 0) std::remove(temp.c_str());
    else gWritten = gMatches.size();
}

void KeepFontsRemembered() {
    WaitForLookup();
    if (!gChecking && gMatches.size() != gWritten) WriteRemembered();
}

// Takes the matches remembered in gRememberPath, when nothing is matched yet;
// whether it took them.
static bool TakeRemembered() {
    if (gRememberPath.empty() || !gMatches.empty() || !EnsureLibrary()) return false;
    std::vector<std::pair<MatchKey, FaceMatch>> matches;
    if (!ReadRemembered(gRememberPath, &matches)) return false;
    for (auto& [key, m] : matches) gMatches[key] = m;
    gWritten = gMatches.size();
    gProvisional = true;
    return true;
}

bool RememberFontsIn(const std::string& path) {
    WaitForLookup();
    ReleaseAtExit();
    gRememberPath = path;
    gWritten = 0;
    return TakeRemembered();
}

void StartFontCheck(void (*onDone)()) {
    WaitForLookup();
    if (gChecking) return;
    gChecking = true;
    gCheckDone = false;
    std::vector<MatchKey> keys;
    if (gProvisional)
        for (const auto& [key, m] : gMatches) keys.push_back(key);
    auto check = [keys, onDone] {
        // A library of its own: the caller's thread goes on drawing with gLibrary's faces.
        FT_Library library = nullptr;
        if (!keys.empty() && FreeType() && FreeType()->FT_Init_FreeType(&library) == 0) {
            for (const MatchKey& key : keys) {
                const auto& [family, bold, italic] = key;
                gChecked.push_back({key, LookUpFace(library, family, bold, italic)});
            }
            FreeType()->FT_Done_FreeType(library);
        }
        gCheckDone = true;
        if (onDone) onDone();
    };
    gChecked.clear();
    if (keys.empty()) {
        check();
        return;
    }
    try {
        gLookup = std::thread(check);
    } catch (const std::system_error&) {
        check();
    }
}

bool FontCheckReady() { return gChecking && gCheckDone; }

bool FinishFontCheck() {
    WaitForLookup();
    if (!gChecking || !gCheckDone) return false;
    gChecking = false;
    bool wasProvisional = gProvisional;
    gProvisional = false;
    auto stock = gMatches.find(KeyOf("sans-serif", false, false));
    std::string stockFamily = stock != gMatches.end() ? stock->second.family : std::string();
    bool changed = false;
    for (const auto& [key, m] : gChecked) {
        auto it = gMatches.find(key);
        // No answer at all (no font configuration) keeps the face that works.
        if (it == gMatches.end() || !m.found || it->second == m) continue;
        it->second = m;
        changed = true;
    }
    gChecked.clear();
    if (changed) {
        // Every font is found again through the answers just made, and every
        // object and device context made before takes its new instance; fonts
        // that named the stock family by its old name take the new one.
        std::string oldFamily = stockFamily;
        gByLogfont.clear();
        std::string newFamily = MatchFace("sans-serif", false, false).family;
        if (!oldFamily.empty() && !newFamily.empty() && oldFamily != newFamily)
            RenameFontFamily(oldFamily.c_str(), newFamily.c_str());
        RefreshFontInstances();
    }
    if (changed || !wasProvisional || gMatches.size() != gWritten) WriteRemembered();
    return changed;
}

}  // namespace win
