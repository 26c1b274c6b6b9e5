/*
 * Checks the shared text routines and the searches of byte_scan.h against fixed answers. Encoding
 * and FindCrOrLf run through tables of cases, while ByteFinder's expected places are worked out by
 * a plain loop for each range. Both searches report the end of their range when nothing is left to
 * find.
 */
#include "text_common.h"

#include <gtest/gtest.h>

#include <vector>

#include "byte_scan.h"

namespace {

TEST(AppendUtf8, EncodesEachLengthClass) {
    struct Case { uint32_t u; const char* bytes; const char* why; };
    // U+00E9 splits into 3 and 0x29, which gives C3 A9; each row falls to one branch by its size.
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
    // A mark that any write would destroy: with size 0 not even the ending zero may go in.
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
    // 0xE9 is an int here, so this takes the int form; the text above went through the char form.
    EXPECT_EQ(common::ToUpperAscii(0xE9), 0xE9) << "a character code above 127 stays";
    EXPECT_EQ(common::ToUpperAscii(-1), -1) << "the end mark stays";
    EXPECT_EQ(common::ToLowerAscii('Q'), 'q');
}

// Line feeds at every place against the 64-byte chunks and the end of the
// range: each one given once, in order, none outside the range. The bytes after
// the range are line feeds too, so a look past its end shows.
TEST(ByteFinder, GivesEachPlaceInTheRangeOnce) {
    const std::vector<size_t> places[] = {{}, {0}, {63}, {64}, {0, 1, 2}, {62, 63, 64, 65}, {127, 128}, {199}};
    for (size_t iFrom : {0, 1, 63, 64, 70}) {
        for (size_t iEnd : {64, 65, 127, 128, 129, 200}) {
            // Skips 70 against 64 and 65; equal ends stay, as an empty range.
            if (iFrom > iEnd) continue;
            for (const std::vector<size_t>& at : places) {
                std::string text(iEnd, 'x');
                text += std::string(80, '\n');
                // Places from iEnd on are left out: with iEnd 64 the string has 144 bytes, and 199
                // would lie outside it.
                for (size_t i : at)
                    if (i < iEnd) text[i] = '\n';
                std::vector<size_t> want, got;
                // From 64 to 128, the places 62 to 65 leave 64 and 65.
                for (size_t i : at)
                    if (i >= iFrom && i < iEnd) want.push_back(i);
                common::ByteFinder finder(text.data(), iFrom, iEnd, '\n');
                // The size limit lets in one place too many at most, so a finder that repeats
                // itself fails the comparison instead of looping forever.
                for (size_t i; (i = finder.Next()) != iEnd && got.size() <= want.size();) got.push_back(i);
                EXPECT_EQ(got, want) << "from " << iFrom << " to " << iEnd;
                EXPECT_EQ(finder.Next(), iEnd) << "and at the end it stays";
            }
        }
    }
}

TEST(FindCrOrLf, FindsTheFirstOfEitherWithinTheCount) {
    const struct {
        std::string text;
        size_t n, want;
    } cases[] = {
        {"", 0, 0}, {"abc", 3, 3}, {"a\rb\n", 4, 1}, {"ab\nc\r", 5, 2},
        {std::string(16, 'x') + "\n", 17, 16}, {std::string(40, 'x') + "\r", 41, 40},
        {std::string(31, 'x') + "\n", 31, 31},   // the line feed lies past the count
    };
    // Where neither byte is found the answer is the count itself, as "abc" with 3 gives 3.
    for (const auto& c : cases) EXPECT_EQ(common::FindCrOrLf(c.text.data(), c.n), c.want) << c.text.size();
}

}  // namespace
