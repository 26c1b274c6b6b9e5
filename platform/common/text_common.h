// Text routines both platform layers share: UTF-8 encoding of one code point and
// a bounded copy into a fixed buffer. They hold no state and call no host service.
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

}  // namespace common
