// Numbers stored low byte first, as the requests between programs and the
// fuzzers' inputs hold them: read from bytes, and appended to a byte string.
// One reading of the rule for both layers, so no copy of it can differ.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace common {

// The number in the `count` bytes at `bytes` (at most 8), low byte first.
inline uint64_t ReadLittleEndian(const void* bytes, size_t count) {
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    uint64_t v = 0;
    for (size_t i = 0; i < count && i < 8; i++) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}
inline uint16_t ReadLe16(const void* bytes) { return static_cast<uint16_t>(ReadLittleEndian(bytes, 2)); }
inline uint32_t ReadLe32(const void* bytes) { return static_cast<uint32_t>(ReadLittleEndian(bytes, 4)); }
inline uint64_t ReadLe64(const void* bytes) { return ReadLittleEndian(bytes, 8); }

// Appends the low `count` bytes of v (at most 8), low byte first.
inline void AppendLittleEndian(std::string& out, uint64_t v, size_t count) {
    for (size_t i = 0; i < count && i < 8; i++) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void AppendLe32(std::string& out, uint32_t v) { AppendLittleEndian(out, v, 4); }
inline void AppendLe64(std::string& out, uint64_t v) { AppendLittleEndian(out, v, 8); }

}  // namespace common
