#include "text_common.h"

#include <gtest/gtest.h>

namespace {

TEST(AppendUtf8, EncodesEachLengthClass) {
    struct Case { uint32_t u; const char* bytes; const char* why; };
    const Case cases[] = {
        {0x41, "A", "ASCII stays one byte"},
        {0xE9, "\xC3\xA9", "Latin-1 letter takes two bytes"},
        {0x2502, "\xE2\x94\x82", "box-drawing line takes three bytes"},
        {0x20AC, "\xE2\x82\xAC", "euro sign from code page 1252"},
        {0x1F600, "\xF0\x9F\x98\x80", "beyond the basic plane takes four bytes"},
    };
    for (const Case& c : cases) {
        std::string out;
        common::AppendUtf8(out, c.u);
        EXPECT_EQ(out, c.bytes) << c.why;
    }
}

TEST(CopyBounded, CutsAtTheBufferAndAlwaysEnds) {
    char buf[4];
    EXPECT_EQ(common::CopyBounded(buf, sizeof buf, "abcdef"), 3u);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(common::CopyBounded(buf, sizeof buf, "ab"), 2u);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(common::CopyBounded(buf, sizeof buf, nullptr), 0u);
    EXPECT_STREQ(buf, "");
    buf[0] = 'x';
    EXPECT_EQ(common::CopyBounded(buf, 0, "abc"), 0u);
    EXPECT_EQ(buf[0], 'x');
}

TEST(AsciiCase, OnlyTheAsciiLettersChange) {
    char text[] = "a:\\Zz09[`{@\xE9\xC9\xFF";
    common::UpperAsciiText(text);
    EXPECT_STREQ(text, "A:\\ZZ09[`{@\xE9\xC9\xFF") << "bytes above 127 and the neighbours of the letters stay";
    common::LowerAsciiText(text);
    EXPECT_STREQ(text, "a:\\zz09[`{@\xE9\xC9\xFF");
    EXPECT_EQ(common::ToUpperAscii(0xE9), 0xE9) << "a character code above 127 stays";
    EXPECT_EQ(common::ToUpperAscii(-1), -1) << "the end mark stays";
    EXPECT_EQ(common::ToLowerAscii('Q'), 'q');
}

}  // namespace
