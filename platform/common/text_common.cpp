/*
 * Builds its results byte by byte with shifts, masks and plain loops; the case loops change the
 * caller's buffer in place through the header's one-character rules.
 */
#include "text_common.h"

#include <cstring>

namespace common {

void AppendUtf8(std::string& out, uint32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        // U+2502 gives 0xE0|0x2, 0x80|0x14 and 0x80|0x02, so E2 94 82.
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

size_t CopyBounded(char* szTo, size_t cbTo, const char* szFrom) {
    if (cbTo == 0) return 0;
    // Looks at no more than cbTo - 1 bytes, so a longer szFrom is not read to its end; null counts
    // as empty text.
    size_t cch = szFrom ? strnlen(szFrom, cbTo - 1) : 0;
    std::memcpy(szTo, szFrom ? szFrom : "", cch);
    szTo[cch] = '\0';
    return cch;
}

void UpperAsciiText(char* sz) {
    for (; *sz; sz++) *sz = ToUpperAscii(*sz);
}

void LowerAsciiText(char* sz) {
    for (; *sz; sz++) *sz = ToLowerAscii(*sz);
}

}  // namespace common
