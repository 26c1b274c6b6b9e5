// Drawing services: device contexts, raster operations, brushes, bitmaps, fonts.
#pragma once

#include "../win_types.h"

// ---- Stock objects -----------------------------------------------------------
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16

HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);  // the object it replaces, 0 when refused
// Stock objects are never deleted (FALSE). An object still selected into a DC
// is refused from then on and freed when the last DC lets it go.
BOOL DeleteObject(HGDIOBJ obj);
int GetObject(HGDIOBJ obj, int cb, LPVOID buffer);  // bytes copied
BOOL UnrealizeObject(HGDIOBJ obj);  // brush origins apply at every draw; TRUE for a brush

// ---- Device context attributes --------------------------------------------------
#define TRANSPARENT 1
#define OPAQUE 2

int SetBkMode(HDC hdc, int mode);            // the previous mode
int GetBkMode(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
// The brush origin is a screen point (as ClientToScreen gives it): pattern pixel
// [(y - org.y) & 7][(x - org.x) & 7] falls on screen pixel (x, y), whatever
// the DC. Returns the previous origin, MAKELONG(x, y).
DWORD SetBrushOrg(HDC hdc, int x, int y);
DWORD GetBrushOrg(HDC hdc);

HDC CreateCompatibleDC(HDC hdc);             // a memory DC holding a 1x1 monochrome bitmap
BOOL DeleteDC(HDC hdc);

// ---- Raster operations -----------------------------------------------------------
// A ternary raster operation: bits 16..23 are the truth table over pattern (P),
// source (S) and destination (D), indexed by (P << 2) | (S << 1) | D read as
// P = 0xF0, S = 0xCC, D = 0xAA.
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
#define PDXN 0x00A50065

BOOL PatBlt(HDC hdc, int x, int y, int cx, int cy, DWORD rop);
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc, int ySrc, int cxSrc,
                int cySrc, DWORD rop);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);   // CLR_INVALID outside the surface or the clip
#define CLR_INVALID 0xFFFFFFFF

// ---- Rectangles --------------------------------------------------------------------
int FillRect(HDC hdc, LPCRECT rc, HBRUSH brush);
int FrameRect(HDC hdc, LPCRECT rc, HBRUSH brush);
void InvertRect(HDC hdc, LPCRECT rc);
void SetRect(LPRECT rc, int left, int top, int right, int bottom);
void SetRectEmpty(LPRECT rc);
void CopyRect(LPRECT dst, LPCRECT src);
void InflateRect(LPRECT rc, int dx, int dy);
void OffsetRect(LPRECT rc, int dx, int dy);
BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b);
BOOL UnionRect(LPRECT dst, LPCRECT a, LPCRECT b);
BOOL IsRectEmpty(LPCRECT rc);
BOOL PtInRect(LPCRECT rc, POINT pt);          // left <= x < right, top <= y < bottom
BOOL EqualRect(LPCRECT a, LPCRECT b);

// ---- Brushes -----------------------------------------------------------------------
#define HS_HORIZONTAL 0   // -----
#define HS_VERTICAL 1     // |||||
#define HS_FDIAGONAL 2    // \\\\\ (top left to bottom right)
#define HS_BDIAGONAL 3    // ///// (bottom left to top right)
#define HS_CROSS 4        // +++++
#define HS_DIAGCROSS 5    // xxxxx

HBRUSH CreateSolidBrush(COLORREF color);
// An 8x8 pattern: the hatch lines in `color`, the rest in the DC's background
// colour when the background mode is OPAQUE, left alone when TRANSPARENT.
HBRUSH CreateHatchBrush(int style, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);

// ---- Bitmaps -----------------------------------------------------------------------
struct BITMAP {
    int bmType;
    int bmWidth;
    int bmHeight;
    int bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    LPVOID bmBits;
};

// A monochrome bitmap (1 plane, 1 bit): rows are word aligned, most significant
// bit leftmost. A colour bitmap: 1 plane of 32 bits, 0x00RRGGBB. Other formats
// are refused.
HBITMAP CreateBitmap(int cx, int cy, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);

// ---- Fonts and text ----------------------------------------------------------------
#define LF_FACESIZE 32

// 50 bytes, as programs that copy it with GetObject expect.
struct LOGFONT {
    int16_t lfHeight;
    int16_t lfWidth;
    int16_t lfEscapement;
    int16_t lfOrientation;
    int16_t lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
typedef LOGFONT* LPLOGFONT;

#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

struct TEXTMETRIC {
    int tmHeight;
    int tmAscent;
    int tmDescent;
    int tmInternalLeading;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int tmOverhang;
    int tmDigitizedAspectX;
    int tmDigitizedAspectY;
};
typedef TEXTMETRIC* LPTEXTMETRIC;

HFONT CreateFontIndirect(const LOGFONT* lf);
BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm);
// Width of the text in the low word, height in the high word. The width is
// exactly the sum of the advances TextOut uses.
DWORD GetTextExtent(HDC hdc, LPCSTR text, int cch);
// The advances of the characters iFirstChar .. iLastChar (at most 255) of the
// selected font, the very ones GetTextExtent sums and TextOut uses, into
// lpBuffer (one int each). A caller that measures many words takes the table
// once and sums it itself, with no call per word.
BOOL GetCharWidth(HDC hdc, UINT iFirstChar, UINT iLastChar, LPINT lpBuffer);
// Draws code page 1252 text with its top-left corner at (x, y); in OPAQUE mode
// the text's cell is filled with the background colour first.
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int cch);

#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define ERROR_REGION 0

// The smallest rectangle around what the DC may draw on, in its logical
// coordinates; NULLREGION when that is nothing, ERROR_REGION for a bad DC.
int GetClipBox(HDC hdc, LPRECT rc);
// Whether any part of the rectangle (logical coordinates) may be drawn on.
BOOL RectVisible(HDC hdc, LPCRECT rc);
