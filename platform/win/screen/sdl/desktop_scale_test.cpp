// The scale the desktop asks for, from what it says of the display's density.
#include "desktop_scale.h"

#include <gtest/gtest.h>

namespace {

// Each row rules on one step of the order or one edge of the rounding. 163 / 96 is about 1.7, so
// 2. 600 is within the accepted range and is cut from 6 to 4, while 5000 is outside it and leaves
// the default 1.
TEST(DesktopScale, TheNearestWholeNumberOfWhatTheDesktopSays) {
    struct Case {
        const char* gdkScale;
        // A 0 is below the accepted 24, so it stands for a density not known.
        float resourceDpi, displayDpi;
        int scale;
        const char* why;
    } cases[] = {
        {nullptr, 0, 0, 1, "nothing says"},
        {nullptr, 0, 96, 1, "an ordinary display"},
        {nullptr, 0, 192, 2, "a display of twice the density"},
        {nullptr, 0, 163, 2, "a 3840 x 2160 screen of 27 inches: nearer 2 than 1"},
        {nullptr, 0, 130, 1, "nearer 1 than 2"},
        {nullptr, 144, 96, 2, "Xft.dpi at 150 % wins over the display's measure; halfway goes up"},
        {nullptr, 96, 200, 1, "a desktop set to 100 % on a dense display"},
        {nullptr, 0, 600, 4, "never more than 4"},
        {nullptr, 0, 5000, 1, "a density no display has says nothing"},
        {"2", 96, 96, 2, "GDK_SCALE wins"},
        {"3", 0, 0, 3, "GDK_SCALE alone"},
        {"0", 0, 192, 2, "GDK_SCALE 0 is not a scale"},
        {"1.5", 0, 192, 2, "nor a fraction"},
        {"9", 144, 0, 2, "nor one past 4"},
    };
    // A failed row does not stop the rest, and its reason is printed to tell which one it was.
    for (const Case& c : cases)
        EXPECT_EQ(win::sdl::ScaleFromDensity(c.gdkScale, c.resourceDpi, c.displayDpi), c.scale) << c.why;
}

// The value may follow a tab or blanks, stand on a later line, or end the text without a newline;
// words after the number make the whole entry count as absent.
TEST(DesktopScale, XftDpiIsReadFromTheResourcesText) {
    struct Case {
        const char* text;
        float dpi;
    } cases[] = {
        {"Xft.dpi:\t144\n", 144},
        {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:  192.5\nXft.hinting:\t1\n", 192.5f},
        {"Xft.dpi:\t120", 120},
        {"*Xft.dpi:\t144\n", 0},
        {"Xft.dpi:\tlarge\n", 0},
        {"Xft.dpi:\t144 dots\n", 0},
        {"", 0},
        {nullptr, 0},
    };
    // Exact comparison holds because 144, 192.5 and 120 have exact float values.
    for (const Case& c : cases) EXPECT_EQ(win::sdl::ResourceDpi(c.text), c.dpi) << (c.text ? c.text : "(none)");
}

}  // namespace
