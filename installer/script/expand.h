// Expansion of script texts: quotes dropped, backslash escapes, variable references.
// Results, as everywhere in the installer: 1 success, 0 failure (the run ends,
// after the message named), -1 (or below) where a lookup finds nothing or a further
// outcome exists, as each function says.
#pragma once

#include <cstdint>

// Expands text (a zero-terminated text in an 80-byte buffer) in place. 1 on
// success; 0 when the expansion would pass 79 characters (text is then empty):
// a silently cut path could install to the wrong place.
int16_t ChrStr(char* text);

// Expands text and prints it as it is, with no line end added. 1 when shown; 0
// after "Error in function ChrStr!!\n" has been printed.
int16_t ShowText(char* text);
