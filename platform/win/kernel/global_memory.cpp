// Moveable memory blocks. A block lives behind a handle of the Memory kind; its
// address is handed out by GlobalLock and is valid only until the matching
// GlobalUnlock. With QUILL_MOVE_BLOCKS (the sanitizer build) that rule is
// enforced: a block moves to fresh memory at every first lock, and while it is
// unlocked AddressSanitizer is told it is off limits, so a pointer kept across
// an unlock faults where it is used.
#include <cstring>
#include <memory>
#include <new>

#include "../handles.h"
#include "kernel_internal.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUILL_HAVE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILL_HAVE_ASAN 1
#endif
#endif
#if defined(QUILL_MOVE_BLOCKS) && defined(QUILL_HAVE_ASAN)
#include <sanitizer/asan_interface.h>
#define QUILL_POISON_UNLOCKED 1
#endif

namespace {

struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    DWORD size = 0;       // actual size: a multiple of GMEM_GRANULE, never 0
    UINT lockCount = 0;   // at most GMEM_MAXLOCKS
};

// ---- Module state ----------------------------------------------------------
// The live blocks; a handle whose kind, slot or generation does not match one is refused.
win::HandleTable<Block> gBlocks(win::HandleKind::Memory);

Block* FindBlock(HGLOBAL h) { return gBlocks.Get(win::HandleValue(h)); }

// The actual size for a request; false when the request is absurd.
bool RoundedSize(DWORD request, DWORD* size) {
    if (request > GMEM_MAXBLOCK) return false;
    DWORD rounded = (request + (GMEM_GRANULE - 1)) & ~static_cast<DWORD>(GMEM_GRANULE - 1);
    *size = rounded == 0 ? GMEM_GRANULE : rounded;
    return true;
}

void FillNewBytes(unsigned char* p, DWORD count, UINT flags) {
    std::memset(p, (flags & GMEM_ZEROINIT) ? 0 : GMEM_FRESHBYTE, count);
}

// Unlocked contents are off limits to the program, not to the layer: every
// access of the layer's own opens the region first and closes it again after.
void CloseToProgram(Block& b) {
#ifdef QUILL_POISON_UNLOCKED
    ASAN_POISON_MEMORY_REGION(b.bytes.get(), b.size);
#else
    (void)b;
#endif
}
void OpenToLayer(Block& b) {
#ifdef QUILL_POISON_UNLOCKED
    ASAN_UNPOISON_MEMORY_REGION(b.bytes.get(), b.size);
#else
    (void)b;
#endif
}

// Moves the contents of b to newly allocated memory of newSize bytes, keeping
// what fits; false (b unchanged) when there is no memory.
bool MoveContents(Block& b, DWORD newSize, UINT flags) {
    std::unique_ptr<unsigned char[]> fresh(new (std::nothrow) unsigned char[newSize]);
    if (!fresh) return false;
    DWORD kept = b.size < newSize ? b.size : newSize;
    std::memcpy(fresh.get(), b.bytes.get(), kept);
    if (newSize > kept) FillNewBytes(fresh.get() + kept, newSize - kept, flags);
    b.bytes = std::move(fresh);
    b.size = newSize;
    return true;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD cbBytes) {
    DWORD size;
    if (!RoundedSize(cbBytes, &size)) return nullptr;
    auto block = std::make_unique<Block>();
    block->bytes.reset(new (std::nothrow) unsigned char[size]);
    if (!block->bytes) return nullptr;
    block->size = size;
    FillNewBytes(block->bytes.get(), size, flags);
    Block* raw = block.get();
    uintptr_t h = gBlocks.Add(std::move(block));
    if (h != 0) CloseToProgram(*raw);
    return win::MakeHandle<HGLOBAL>(h);
}

HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD cbBytes, UINT flags) {
    Block* b = FindBlock(h);
    if (!b) return nullptr;
    if (flags & GMEM_MODIFY) return h;
    if (b->lockCount > 0) return nullptr;
    DWORD size;
    if (!RoundedSize(cbBytes, &size)) return nullptr;
    if (size == b->size) return h;
    OpenToLayer(*b);
    bool moved = MoveContents(*b, size, flags);
    CloseToProgram(*b);
    return moved ? h : nullptr;
}

DWORD GlobalSize(HGLOBAL h) {
    Block* b = FindBlock(h);
    return b ? b->size : 0;
}

LPSTR GlobalLock(HGLOBAL h) {
    Block* b = FindBlock(h);
    if (!b || b->lockCount >= GMEM_MAXLOCKS) return nullptr;
    if (b->lockCount == 0) {
        OpenToLayer(*b);
#ifdef QUILL_MOVE_BLOCKS
        // A failed move only means the block stays where it is; the lock still holds.
        MoveContents(*b, b->size, 0);
#endif
    }
    b->lockCount++;
    return reinterpret_cast<LPSTR>(b->bytes.get());
}

BOOL GlobalUnlock(HGLOBAL h) {
    Block* b = FindBlock(h);
    if (!b || b->lockCount == 0) return FALSE;
    b->lockCount--;
    if (b->lockCount == 0) CloseToProgram(*b);
    return b->lockCount > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL h) {
    Block* b = FindBlock(h);
    if (!b || b->lockCount > 0) return h;
    OpenToLayer(*b);
    gBlocks.Remove(win::HandleValue(h));
    return nullptr;
}

UINT GlobalFlags(HGLOBAL h) {
    Block* b = FindBlock(h);
    return b ? (b->lockCount & 0xFF) : 0;
}

namespace win {
void ResetMemoryBlocks() {
    gBlocks.ForEach([](uintptr_t, Block& b) { OpenToLayer(b); });
    gBlocks.Clear();
}
}  // namespace win
