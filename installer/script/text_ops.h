// The run-time's small text operations, ASCII only, as the installer uses them.
#pragma once

// Upper- and lower-cases the letters a-z / A-Z in place; other bytes stay. The
// installer's names for the ASCII case rule of platform/common (text_common.h).
void UpperAscii(char* sz);
void LowerAscii(char* sz);
// The first token of sz after skipping any delimiters, terminated in place at the
// delimiter that follows it; nullptr when sz holds only delimiters.
char* FirstToken(char* sz, const char* szDelims);
