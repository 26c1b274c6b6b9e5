// The remembered window's file: what is read as a window and what is refused.
#include "window_memory.h"

#include <gtest/gtest.h>

namespace {

// Holds the file format to its rules from both sides: a table of texts, each with the result and
// line number it must give, and a few windows that must survive being formatted and parsed again.
// Both tests work on strings in memory, so they need no screen and no state folder.
TEST(WindowMemory, ReadsWhatItWritesAndRefusesTheRest) {
    struct Case {
        const char* text;
        int result;
        // Counted from 1, and 0 for an accepted text. A missing size is named one past the last
        // line, so "scale 2" alone gives 2.
        int badLine;   // the line named when refused
        const char* why;
    } cases[] = {
        {"size 800 600\nposition 10 -20\nscale 2\n", 1, 0, "all three"},
        {"# a comment\n\nsize 800 600\r\nscale 1\r\n", 1, 0, "comments, empty lines and CR LF line ends"},
        {"size 800 600\nscale 3", 1, 0, "no position (the desktop did not tell it); no last line end"},
        {"size 800 600\n", 1, 0, "no zoom: the window was at the scale of its start"},
        {"scale 2\n", 0, 2, "the size is missing"},
        {"size 800\nscale 2\n", 0, 1, "one number short"},
        {"size 800 600 7\nscale 2\n", 0, 1, "one number too many"},
        {"size 0 600\nscale 2\n", 0, 1, "an empty window"},
        {"size 800 99999\nscale 2\n", 0, 1, "larger than any desktop"},
        {"size 800 600\nscale 5\n", 0, 2, "a scale the viewer cannot show"},
        {"size 800 600\nposition 1e3 0\nscale 2\n", 0, 2, "not a whole number"},
        {"size 800 600\nposition 99999999999999999999 0\nscale 2\n", 0, 2, "a number beyond any range"},
        {"size 800 600\nwidth 3\nscale 2\n", 0, 2, "an unknown line"},
        {"\x89PNG\r\n\x1a\n", 0, 1, "another kind of file"},
    };
    for (const Case& c : cases) {
        WINDOWMEMORY wm;
        // Starts at a value the parser does not give, so an accepted text must really set it to 0.
        int bad = -1;
        EXPECT_EQ(ParseWindowMemory(c.text, &wm, &bad), c.result) << c.why;
        EXPECT_EQ(bad, c.badLine) << c.why;
    }
}

TEST(WindowMemory, TheWrittenTextReadsBackAsTheSameWindow) {
    // These cover a negative x, the smallest and largest size without a position, and a corner at
    // 0, 0, which must not be taken for no position.
    for (const WINDOWMEMORY& wm : {WINDOWMEMORY{800, 600, true, -5, 40, 2}, WINDOWMEMORY{1, 32767, false, 0, 0, 4},
                                   WINDOWMEMORY{640, 480, true, 0, 0, 0}}) {
        char szText[CBWINDOWMEMORY];
        FormatWindowMemory(&wm, szText, sizeof szText);
        WINDOWMEMORY back;
        int bad;
        ASSERT_EQ(ParseWindowMemory(szText, &back, &bad), 1) << szText;
        EXPECT_EQ(back.cx, wm.cx);
        EXPECT_EQ(back.cy, wm.cy);
        EXPECT_EQ(back.fPosition, wm.fPosition);
        // Without a position line the corner is not in the text, so the flag alone is compared.
        if (wm.fPosition) {
            EXPECT_EQ(back.x, wm.x);
            EXPECT_EQ(back.y, wm.y);
        }
        EXPECT_EQ(back.nScale, wm.nScale);
    }
}

}  // namespace
