/*
 * Expands a script text in one pass from left to right into a separate buffer, and copies the
 * result over the caller's text only once all of it fits. Each output character goes through one
 * bounded append, whose 0 stops the pass. ShowText prints only after a full expansion, so a text
 * that grows too long shows the error and no part of itself.
 */
#include "expand.h"

#include <cstring>

#include "dos.h"
#include "interpreter.h"
#include "script.h"
#include "text_common.h"

// Appends one character to the expansion: 1, or 0 when that would pass 79 characters.
static int16_t Put(char* szOut, size_t& cch, char ch) {
    // The last byte of the buffer is kept for the terminator that ChrStr stores at szOut[cch].
    if (cch >= cchWork - 1) return 0;
    szOut[cch++] = ch;
    return 1;
}

static char EscapeOf(char chLetter) {
    switch (chLetter) {
    case 'N': case 'n': return '\n';
    case 'T': case 't': return '\t';
    case 'R': case 'r': return '\r';
    case '&': return '&';
    default: return '\\';  // the letter after the backslash is consumed
    }
}

int16_t ChrStr(char* text) {
    char szIn[cchWork];  // the input, read while text receives the expansion
    common::CopyBounded(szIn, sizeof szIn, text);
    char szOut[cchWork];
    size_t cch = 0;
    int16_t fOk = 1;
    for (const char* p = szIn; *p && fOk;) {
        if (*p == '\\') {
            if (!p[1]) {
                fOk = Put(szOut, cch, '\\');
                break;
            }
            fOk = Put(szOut, cch, EscapeOf(p[1]));
            p += 2;
        } else if (*p == '"') {
            p++;
        } else if (*p == '&') {
            if (!p[1]) break;
            // Unsigned, so that a byte above 127 cannot become a negative index into VarTable.
            unsigned char chName = static_cast<unsigned char>(p[1]);
            chName = static_cast<unsigned char>(common::ToUpperAscii(chName));
            // A value goes in as it stands and is not scanned again: with D set to C:\APPS, its
            // backslash survives. A null entry adds nothing.
            for (const char* v = VarTable[chName]; v && *v && fOk; v++) fOk = Put(szOut, cch, *v);
            p += 2;
        } else {
            fOk = Put(szOut, cch, *p++);
        }
    }
    if (!fOk) {
        text[0] = '\0';
        return 0;
    }
    szOut[cch] = '\0';
    std::memcpy(text, szOut, cch + 1);
    return 1;
}

int16_t ShowText(char* text) {
    if (!ChrStr(text)) {
        FailIn("ChrStr");
        return 0;
    }
    DosPrint(text);
    return 1;
}
