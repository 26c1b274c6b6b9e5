// The drawing layer's objects and device contexts, and the tables that hold
// them. Internal to gdi: the API files look handles up here and never keep a
// pointer past the call.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "../handles.h"
#include "gdi.h"
#include "surface.h"

namespace win {

struct FontInstance;  // fonts.h

enum class BrushStyle { Solid, Hatch, Pattern, Null };

struct Brush {
    BrushStyle style = BrushStyle::Solid;
    COLORREF color = 0;  // solid colour, or the colour of hatch lines
    // Hatch: bit (7 - x) of lines[y] marks a line pixel. Monochrome pattern: a
    // set bit takes the DC's background colour, a clear bit its text colour.
    std::array<uint8_t, 8> lines{};
    bool monoPattern = false;
    std::array<uint32_t, 64> pattern{};  // colour pattern pixels, row-major 8x8
};

struct Bitmap {
    Surface surface;   // monochrome bitmaps hold only 0x000000 and 0xFFFFFF
    bool mono = false;
    HDC selectedIn = nullptr;  // the memory DC holding it (stock bitmap: none)
};

struct Font {
    LOGFONT logfont{};
    FontInstance* instance = nullptr;  // owned by the font cache; null if no face was found
};

enum class ObjectKind { Brush, Pen, Bitmap, Font };

struct GdiObject {
    ObjectKind kind;
    bool stock = false;
    // DeleteObject of an object still selected into a DC is deferred: the
    // handle is refused from then on and the object goes when the last DC lets it go.
    bool deletePending = false;
    int selections = 0;
    Brush brush;
    Bitmap bitmap;
    Font font;
    COLORREF penColor = 0;
};

struct Dc {
    bool memory = false;
    Surface* surface = nullptr;  // for a memory DC: the selected bitmap's surface
    POINT origin{0, 0};          // surface position of logical (0, 0)
    Region clip;                 // surface coordinates; memory DCs clip to the bitmap only
    RECT clipBounds{0, 0, 0, 0};  // clip.Bounds(), kept with it for the drawing calls' first test
    int bkMode = OPAQUE;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    POINT brushOrg{0, 0};  // in screen coordinates
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;  // memory DCs only
    // The selected font's face, kept here so that measuring a word costs one
    // handle check; refreshed whenever the font or the display scale changes.
    FontInstance* fontInstance = nullptr;
    bool fontUnderline = false;
};

// Every object and DC of the program; inline so that the lookups on the text
// paths compile to a few instructions.
inline HandleTable<GdiObject> gObjectTable(HandleKind::GdiObject);
inline HandleTable<Dc> gDcTable(HandleKind::Dc);
inline HandleTable<GdiObject>& Objects() { return gObjectTable; }
inline HandleTable<Dc>& Dcs() { return gDcTable; }

// A live object (deleted ones refused), or nullptr.
inline GdiObject* LookUpObject(HGDIOBJ h) {
    GdiObject* o = gObjectTable.Get(HandleValue(h));
    return o && !o->deletePending ? o : nullptr;
}
Brush* LookUpBrush(HGDIOBJ h);
inline Dc* LookUpDc(HDC h) { return gDcTable.Get(HandleValue(h)); }
// Points the DC's cached face at its selected font.
void CacheDcFont(Dc& dc);
// The surface a DC draws on, or nullptr.
Surface* DcSurface(const Dc& dc);
// The bitmap selected into a memory DC, or nullptr for a surface DC.
Bitmap* DcBitmap(const Dc& dc);

HGDIOBJ AddObject(std::unique_ptr<GdiObject> object);
// Selection bookkeeping; Release frees an object whose deletion was deferred.
void Retain(HGDIOBJ h);
void Release(HGDIOBJ h);

// The 1x1 monochrome bitmap every new memory DC starts with.
HGDIOBJ StockBitmap();
// Re-resolves every font object's face after the display scale changed.
void RefreshFontInstances();
// Font objects whose face name is from (in any case) name to instead.
void RenameFontFamily(const char* from, const char* to);

// Whether a surface pixel is drawable through this DC.
bool DcAllows(const Dc& dc, int sx, int sy);
// The surface rectangle that bounds what this DC may draw on (empty for none).
RECT DcDrawableBounds(const Dc& dc);
// Sets a surface DC's clip and the bounds kept with it.
void SetDcClip(Dc& dc, const Region& clip);

}  // namespace win
