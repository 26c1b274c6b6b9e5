// The kernel's text routines over zero-terminated texts.
#include <cstring>

#include "kernel_internal.h"

namespace {

// Upper case in code page 1252: ASCII, the Latin-1 letters except the division
// sign and sharp s, and the four letters the code page adds at 0x8A-0x9F.
unsigned char UpperCase1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return c;
    }
}

template <typename Fold>
int Compare(LPCSTR a, LPCSTR b, Fold fold) {
    const auto* p = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* q = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; p++, q++) {
        unsigned char x = fold(*p), y = fold(*q);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

}  // namespace

LPSTR lstrcpy(LPSTR dst, LPCSTR src) {
    if (!dst || !src) return nullptr;
    std::memmove(dst, src, std::strlen(src) + 1);
    return dst;
}

LPSTR lstrcat(LPSTR dst, LPCSTR src) {
    if (!dst || !src) return nullptr;
    std::memmove(dst + std::strlen(dst), src, std::strlen(src) + 1);
    return dst;
}

int lstrcmp(LPCSTR a, LPCSTR b) {
    return Compare(a, b, [](unsigned char c) { return c; });
}

int lstrcmpi(LPCSTR a, LPCSTR b) { return Compare(a, b, UpperCase1252); }

int lstrlen(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }
