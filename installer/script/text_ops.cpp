#include "text_ops.h"

#include <cstring>

void UpperAscii(char* sz) {
    for (; *sz; sz++)
        if (*sz >= 'a' && *sz <= 'z') *sz = static_cast<char>(*sz - 'a' + 'A');
}

void LowerAscii(char* sz) {
    for (; *sz; sz++)
        if (*sz >= 'A' && *sz <= 'Z') *sz = static_cast<char>(*sz - 'A' + 'a');
}

char* FirstToken(char* sz, const char* szDelims) {
    sz += std::strspn(sz, szDelims);
    if (!*sz) return nullptr;
    char* pEnd = sz + std::strcspn(sz, szDelims);
    *pEnd = '\0';
    return sz;
}
