// Code page 437, the character set of the DOS console, and its Unicode code points.
#pragma once

#include <cstdint>

namespace dos {

// The Unicode code point shown for a code page 437 byte (bytes below 128 are ASCII).
uint16_t Cp437ToUnicode(unsigned char ch);
// A plain ASCII stand-in for terminals that cannot show Unicode: frames become
// "+", "-" and "|", everything else above 127 "?".
char Cp437ToAscii(unsigned char ch);

}  // namespace dos
