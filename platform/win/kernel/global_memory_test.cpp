// Moveable memory blocks as a program sees them: handles checked on every call,
// lock counts, contents kept across a resize, sizes and zero-filling.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../handles.h"
#include "kernel.h"

namespace {

// The table of blocks is global and some tests end with blocks still live or locked, so the kernel
// is reset on both sides of each test.
class GlobalMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { win::ResetKernel(); }
    void TearDown() override { win::ResetKernel(); }
};

// Turns a bare number into a handle, so that tests can forge values GlobalAlloc never gave out.
HGLOBAL Handle(uintptr_t value) { return win::MakeHandle<HGLOBAL>(value); }

// Checks the bytes from "from" up to but not including "to", which must not exceed the block's
// size. A refused lock gives false, and the lock is given back before returning, so the count ends
// as it began.
bool AllBytesAre(HGLOBAL h, DWORD from, DWORD to, unsigned char value) {
    const char* p = GlobalLock(h);
    bool same = p != nullptr;
    for (DWORD i = from; same && i < to; i++) same = static_cast<unsigned char>(p[i]) == value;
    GlobalUnlock(h);
    return same;
}

TEST_F(GlobalMemoryTest, EveryCallRefusesHandlesThatAreNotLiveBlocks) {
    HGLOBAL live = GlobalAlloc(GHND, 64);
    ASSERT_NE(live, nullptr);
    std::strcpy(GlobalLock(live), "still here");
    GlobalUnlock(live);

    HGLOBAL freed = GlobalAlloc(GHND, 32);
    ASSERT_EQ(GlobalFree(freed), nullptr);
    // The freed slot is used again at once: the old handle must not reach the new block.
    HGLOBAL reuser = GlobalAlloc(GHND, 32);
    ASSERT_NE(reuser, nullptr);
    ASSERT_NE(reuser, freed);

    HGLOBAL beforeReset = GlobalAlloc(GHND, 16);
    // The reset ends every block, so live and reuser are allocated afresh below, while freed and
    // beforeReset keep their stale values on purpose.
    win::ResetKernel();
    live = GlobalAlloc(GHND, 64);
    std::strcpy(GlobalLock(live), "still here");
    GlobalUnlock(live);
    reuser = GlobalAlloc(GHND, 32);

    // Forged handles are derived from this value by changing single bits, so each differs from a
    // live handle in one respect only.
    const uintptr_t liveValue = win::HandleValue(live);
    int someVariable = 0;
    const struct {
        const char* why;
        HGLOBAL h;
    } cases[] = {
        {"a freed block whose slot holds a new block", freed},
        {"a block from before the kernel was reset", beforeReset},
        {"a window handle's value", Handle(win::PackHandle(win::HandleKind::Window, 1, 0))},
        {"an icon handle's value", Handle(win::PackHandle(win::HandleKind::Icon, 1, 0))},
        {"a live block's slot with another generation", Handle(liveValue ^ (1u << 16))},
        {"a slot never used", Handle(win::PackHandle(win::HandleKind::Memory, 1, 5000))},
        {"a live block's value with high bits set", Handle(liveValue | (uintptr_t{1} << 40))},
        {"garbage", Handle(0xDEADBEEF)},
        {"an address", reinterpret_cast<HGLOBAL>(&someVariable)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(GlobalSize(c.h), 0u);
        EXPECT_EQ(GlobalLock(c.h), nullptr);
        EXPECT_FALSE(GlobalUnlock(c.h));
        EXPECT_EQ(GlobalFlags(c.h), 0u);
        EXPECT_EQ(GlobalReAlloc(c.h, 128, 0), nullptr);
        // For a live block GMEM_MODIFY returns the handle at once, so null here shows that the
        // handle is checked before the flags.
        EXPECT_EQ(GlobalReAlloc(c.h, 128, GMEM_MODIFY), nullptr);
        // GlobalFree answers null for success and the handle itself for refusal, the reverse of
        // the other calls.
        EXPECT_EQ(GlobalFree(c.h), c.h) << "refused, so the handle comes back";
    }
    EXPECT_EQ(GlobalSize(nullptr), 0u);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);

    // None of that touched the live blocks.
    EXPECT_EQ(GlobalSize(live), 64u);
    EXPECT_STREQ(GlobalLock(live), "still here");
    GlobalUnlock(live);
    EXPECT_EQ(GlobalSize(reuser), 32u);
}

TEST_F(GlobalMemoryTest, LocksNestAndALockedBlockCannotBeFreed) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 100);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalFlags(h), 0u);
    // FALSE has two meanings: the block was not locked, or this call released its last lock. Only
    // GlobalFlags beforehand tells them apart.
    EXPECT_FALSE(GlobalUnlock(h)) << "unlocking an unlocked block";

    char* first = GlobalLock(h);
    char* second = GlobalLock(h);
    ASSERT_NE(first, nullptr);
    // Contents may move only when the count rises from 0, so a nested lock must give the same
    // address.
    EXPECT_EQ(second, first) << "a locked block stays where it is";
    EXPECT_EQ(GlobalFlags(h), 2u);

    EXPECT_EQ(GlobalFree(h), h) << "locked: refused";
    EXPECT_EQ(GlobalReAlloc(h, 4000, 0), nullptr) << "locked: refused";
    // 100 bytes round up to the next multiple of 16: (100 + 15) with the low four bits cleared is
    // 112.
    EXPECT_EQ(GlobalSize(h), 112u) << "the refusals left the block as it was";
    std::strcpy(first, "usable");

    EXPECT_TRUE(GlobalUnlock(h)) << "one lock left";
    EXPECT_EQ(GlobalFlags(h), 1u);
    EXPECT_FALSE(GlobalUnlock(h)) << "now unlocked";
    EXPECT_EQ(GlobalFlags(h), 0u);
    EXPECT_FALSE(GlobalUnlock(h));
    // The block is locked anew instead of reusing first, whose address ended with the last unlock;
    // the text must survive a move.
    EXPECT_STREQ(GlobalLock(h), "usable");
    GlobalUnlock(h);

    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u) << "freed";
}

TEST_F(GlobalMemoryTest, LockCountStopsAtItsLimit) {
    HGLOBAL h = GlobalAlloc(GHND, 16);
    for (int i = 0; i < GMEM_MAXLOCKS; i++) ASSERT_NE(GlobalLock(h), nullptr) << "lock " << i;
    EXPECT_EQ(GlobalLock(h), nullptr) << "a count that no longer fits the flags' low byte";
    // The refused lock must not have raised the count. The block stays locked here, and the reset
    // in TearDown clears it away.
    EXPECT_EQ(GlobalFlags(h), static_cast<UINT>(GMEM_MAXLOCKS));
}

TEST_F(GlobalMemoryTest, ReAllocKeepsContentsAndSizeCoversTheRequest) {
    const struct {
        const char* why;
        DWORD first;
        DWORD second;
        UINT flags;
    } cases[] = {
        {"the viewer's title block: its actual size plus 512", 512, 1024, 0},
        {"growing with zeros asked", 512, 1024, GMEM_ZEROINIT},
        {"growing from a rounded size", 17, 100, GMEM_ZEROINIT},
        {"shrinking keeps the start", 1000, 40, 0},
        {"the same rounded size", 30, 32, 0},
        {"down to nothing keeps one granule", 64, 0, 0},
    };
    // Sizes are compared after rounding: 17 to 100 is really 32 to 112, leaving 80 new bytes to
    // check, while 30 to 32 is 32 both times and returns without moving anything.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, c.first);
        ASSERT_NE(h, nullptr);
        const DWORD oldSize = GlobalSize(h);
        EXPECT_GE(oldSize, c.first);
        EXPECT_EQ(oldSize % GMEM_GRANULE, 0u);
        char* p = GlobalLock(h);
        // Fills the whole actual size, since the rounded-up tail is kept too. The pattern repeats
        // only every 256 bytes, so contents copied to a slightly wrong offset would show.
        for (DWORD i = 0; i < oldSize; i++) p[i] = static_cast<char>(i * 7 + 1);
        GlobalUnlock(h);

        ASSERT_EQ(GlobalReAlloc(h, c.second, c.flags), h) << "the handle stays the same";
        const DWORD newSize = GlobalSize(h);
        EXPECT_GE(newSize, c.second);
        EXPECT_GE(newSize, static_cast<DWORD>(GMEM_GRANULE));
        // The pointer must be fetched again: the resize may have put the contents in other memory.
        p = GlobalLock(h);
        const DWORD kept = oldSize < newSize ? oldSize : newSize;
        for (DWORD i = 0; i < kept; i++) ASSERT_EQ(p[i], static_cast<char>(i * 7 + 1)) << "byte " << i;
        GlobalUnlock(h);
        if ((c.flags & GMEM_ZEROINIT) && newSize > oldSize) {
            EXPECT_TRUE(AllBytesAre(h, oldSize, newSize, 0)) << "only the new part is zeroed";
        }
        GlobalFree(h);
    }
}

TEST_F(GlobalMemoryTest, NewBytesAreZeroOnlyWhenAsked) {
    const struct {
        const char* why;
        UINT flags;
        unsigned char expected;
    } cases[] = {
        {"GHND", GHND, 0},
        {"GMEM_ZEROINIT alone", GMEM_ZEROINIT, 0},
        {"GMEM_MOVEABLE without zeros", GMEM_MOVEABLE, GMEM_FRESHBYTE},
        {"GMEM_FIXED without zeros", GMEM_FIXED, GMEM_FRESHBYTE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        HGLOBAL h = GlobalAlloc(c.flags, 200);
        ASSERT_NE(h, nullptr);
        // Checked up to GlobalSize, not 200, because the bytes added by rounding are filled as
        // well.
        EXPECT_TRUE(AllBytesAre(h, 0, GlobalSize(h), c.expected));
        // Grown with the same flags, the new part is filled the same way.
        ASSERT_EQ(GlobalReAlloc(h, 700, c.flags & GMEM_ZEROINIT), h);
        // 200 was rounded to 208 and 700 to 704, so the new part is bytes 208 to 703.
        EXPECT_TRUE(AllBytesAre(h, 208, GlobalSize(h), c.expected));
        GlobalFree(h);
    }
}

TEST_F(GlobalMemoryTest, AbsurdSizesAndAFullTableGiveNoBlock) {
    // The limit must be tested before rounding: 0xFFFFFFFF + 15 wraps to 14, which would round to
    // 0 and pass as a request for one granule.
    EXPECT_EQ(GlobalAlloc(GHND, 0xFFFFFFFF), nullptr);
    EXPECT_EQ(GlobalAlloc(GHND, GMEM_MAXBLOCK + 1), nullptr);
    HGLOBAL h = GlobalAlloc(GHND, 64);
    EXPECT_EQ(GlobalReAlloc(h, 0xFFFFFFFF, 0), nullptr);
    EXPECT_EQ(GlobalSize(h), 64u) << "a refused resize leaves the block as it was";

    // The handle table holds 0xFFFF blocks; the next request is refused like exhausted memory.
    std::vector<HGLOBAL> blocks{h};
    // Runs until the first refusal. One-byte requests take 16 bytes each, so filling the table
    // needs only about 1 MB of contents; the assertion inside ends the loop if the limit fails to
    // hold.
    for (;;) {
        HGLOBAL more = GlobalAlloc(GMEM_MOVEABLE, 1);
        if (!more) break;
        blocks.push_back(more);
        ASSERT_LE(blocks.size(), 0xFFFFu);
    }
    EXPECT_EQ(blocks.size(), 0xFFFFu);
    EXPECT_EQ(GlobalFree(blocks.back()), nullptr);
    EXPECT_NE(GlobalAlloc(GHND, 1), nullptr) << "a freed slot serves again";
}

#ifdef QUILL_MOVE_BLOCKS
TEST_F(GlobalMemoryTest, AnUnlockedBlockMovesAtItsNextLock) {
    HGLOBAL h = GlobalAlloc(GHND, 48);
    char* before = GlobalLock(h);
    std::strcpy(before, "moving");
    GlobalUnlock(h);
    char* after = GlobalLock(h);
    // The addresses must differ because the new memory is allocated while the old is still held.
    EXPECT_NE(after, before);
    EXPECT_STREQ(after, "moving");
    GlobalUnlock(h);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro tested above, while Clang answers through __has_feature. That test is
// nested because a compiler without __has_feature could not parse it in the same condition.
#define QUILL_TEST_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILL_TEST_HAS_ASAN 1
#endif
#endif

#ifdef QUILL_TEST_HAS_ASAN
TEST_F(GlobalMemoryTest, AStalePointerIsCaughtWhereItIsUsed) {
    HGLOBAL h = GlobalAlloc(GHND, 48);
    char* stale = GlobalLock(h);
    GlobalUnlock(h);
    // EXPECT_DEATH runs the write in a child process, so this one carries on with the block
    // intact. The memory is still allocated but poisoned by the unlock, hence this report.
    EXPECT_DEATH({ stale[0] = 'x'; }, "use-after-poison") << "used while unlocked";
    // This first lock moves the contents and frees the old memory, so the same pointer now fails
    // with a different report.
    GlobalLock(h);
    EXPECT_DEATH({ stale[0] = 'x'; }, "heap-use-after-free") << "used after the block moved";
    GlobalUnlock(h);
}
#endif
#endif

}  // namespace
