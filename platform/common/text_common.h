// Text routines both platform layers share: UTF-8 encoding of one code point, a
// bounded copy into a fixed buffer, and ASCII case. They hold no state and call
// no host service.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace common {

// Appends the UTF-8 form of code point u (up to U+10FFFF) to out.
void AppendUtf8(std::string& out, uint32_t u);

// Copies szFrom into szTo, which holds cbTo bytes, always ending it with a zero
// byte (nothing at all when cbTo is 0); the text is cut where the buffer ends.
// Returns the number of bytes copied, not counting the zero.
size_t CopyBounded(char* szTo, size_t cbTo, const char* szFrom);

// ASCII case, the one rule for DOS names, script keys and answers, key letters
// and mnemonics: a-z and A-Z change, every other byte stays as it is (those above
// 127 included), whatever the host's locale says. The int forms take a character
// code (0..255, or a negative end mark, which stays).
constexpr char ToUpperAscii(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }
constexpr char ToLowerAscii(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }
constexpr int ToUpperAscii(int ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; }
constexpr int ToLowerAscii(int ch) { return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch; }
// The same over a zero-ended text, in place.
void UpperAsciiText(char* sz);
void LowerAsciiText(char* sz);

}  // namespace common
