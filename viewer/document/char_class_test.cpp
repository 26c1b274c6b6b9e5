/*
 * Runs the three class tests over one table of bytes, so each row states a byte's full membership
 * and a failure prints the row's reason. The rows sit on the edges of the ranges and on bytes
 * above 127.
 */
#include "char_class.h"

#include <gtest/gtest.h>

struct CharCase {
    // An int, since 0x85 or 0xFF in a braced list would not compile as a narrowing to a signed
    // char.
    int ch;
    bool digit, white, hex;
    const char* why;
};

TEST(CharClass, EachByteBelongsToTheClassesOfTheHelpFormat) {
    const CharCase cases[] = {
        {'0', true, false, true, "lowest digit"},
        {'9', true, false, true, "highest digit"},
        {'A', false, false, true, "upper-case hex letter"},
        {'f', false, false, true, "lower-case hex letter"},
        {'G', false, false, false, "letter past F"},
        {'g', false, false, false, "letter past f"},
        {' ', false, true, false, "blank"},
        {'\t', false, true, false, "tab"},
        {'\n', false, true, false, "line feed"},
        {'\v', false, true, false, "vertical tab"},
        {'\f', false, true, false, "form feed"},
        {'\r', false, true, false, "carriage return"},
        {'\b', false, false, false, "backspace is no white space"},
        {0x0E, false, false, false, "control just above CR"},
        {0x85, false, false, false, "next-line byte of the 8-bit set"},
        {0xA0, false, false, false, "no-break space of the 8-bit set"},
        {0xB2, false, false, false, "superscript two is no digit"},
        {0xFF, false, false, false, "highest byte"},
    };
    for (const CharCase& c : cases) {
        // Where char is signed, 0xB2 becomes -78 here, below every range the classes test.
        char ch = static_cast<char>(c.ch);
        EXPECT_EQ(IsDecimalDigit(ch), c.digit) << c.why;
        EXPECT_EQ(IsWhiteSpace(ch), c.white) << c.why;
        EXPECT_EQ(IsHexDigit(ch), c.hex) << c.why;
    }
}
