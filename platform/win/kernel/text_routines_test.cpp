// The kernel's text routines: comparison as the viewer's lookups rely on it,
// copying and appending.
#include <gtest/gtest.h>

#include "kernel.h"

namespace {

// Each row is checked in both directions with both routines, so a row holds four expectations.
// Bytes count as unsigned: "\x80" is 128 and sorts after "a" at 97, where a signed char would make
// it -128 and turn the result round.
TEST(TextRoutinesTest, ComparisonsOrderByUnsignedBytes) {
    const struct {
        const char* why;
        const char* a;
        const char* b;
        int exact;     // lstrcmp
        int folded;    // lstrcmpi
    } cases[] = {
        {"equal texts", "Contents", "Contents", 0, 0},
        {"both empty", "", "", 0, 0},
        {"case differs", "contents", "Contents", 1, 0},
        {"a prefix is smaller", "Cont", "Contents", -1, -1},
        {"the empty text is smallest", "", "a", -1, -1},
        {"bytes above 0x7F are large, not negative", "\x80", "a", 1, 1},
        {"code page 1252 letters fold: e acute", "\xE9t\xE9", "\xC9T\xC9", 1, 0},
        {"code page 1252 letters fold: s caron", "\x9A", "\x8A", 1, 0},
        {"the division sign is not a letter", "\xF7", "\xD7", 1, 1},
        {"NULL reads as empty", nullptr, "", 0, 0},
        {"NULL is smaller than a text", nullptr, "x", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(lstrcmp(c.a, c.b), c.exact);
        // Swapping the texts must flip the sign, and a row that expects 0 stays 0.
        EXPECT_EQ(lstrcmp(c.b, c.a), -c.exact) << "the other way round";
        EXPECT_EQ(lstrcmpi(c.a, c.b), c.folded);
        EXPECT_EQ(lstrcmpi(c.b, c.a), -c.folded);
    }
}

TEST(TextRoutinesTest, CopyAndAppendReturnTheTarget) {
    char buffer[32] = "stale contents";
    EXPECT_EQ(lstrcpy(buffer, "Topic"), buffer);
    EXPECT_STREQ(buffer, "Topic");
    EXPECT_EQ(lstrcat(buffer, ": Index"), buffer);
    EXPECT_STREQ(buffer, "Topic: Index");
    EXPECT_EQ(lstrcat(buffer, ""), buffer);
    EXPECT_EQ(lstrlen(buffer), 12);
    EXPECT_EQ(lstrlen(""), 0);
    EXPECT_EQ(lstrlen(nullptr), 0);
    // "Topic: " takes 7 bytes, so buffer + 7 points at "Index", and its 5 letters and the zero
    // move to the front of the same array.
    EXPECT_EQ(lstrcpy(buffer, buffer + 7), buffer) << "overlapping copy";
    EXPECT_STREQ(buffer, "Index");
    EXPECT_EQ(lstrcpy(nullptr, "x"), nullptr);
    // A null source returns before the target is touched, which is why the text still reads
    // "Index" afterwards.
    EXPECT_EQ(lstrcat(buffer, nullptr), nullptr);
    EXPECT_STREQ(buffer, "Index");
}

}  // namespace
