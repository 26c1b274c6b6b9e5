/*
 * Changes case through the common helpers and cuts tokens in place.
 */
#include "text_ops.h"

#include <cstring>

#include "text_common.h"

void UpperAscii(char* sz) { common::UpperAsciiText(sz); }

void LowerAscii(char* sz) { common::LowerAsciiText(sz); }

char* FirstToken(char* sz, const char* szDelims) {
    sz += std::strspn(sz, szDelims);
    if (!*sz) return nullptr;
    // With no delimiter after the token, pEnd is the existing terminator.
    char* pEnd = sz + std::strcspn(sz, szDelims);
    *pEnd = '\0';
    return sz;
}
