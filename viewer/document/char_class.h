// The character classes every help file reader uses. Help files are 8-bit
// text: bytes above 127 belong to no class, whatever the host's locale says.
#pragma once

inline bool IsDecimalDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Blank, tab, LF, VT, FF and CR.
inline bool IsWhiteSpace(char ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

inline bool IsHexDigit(char ch) {
    return IsDecimalDigit(ch) || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
}
