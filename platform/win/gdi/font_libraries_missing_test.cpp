// Built with library names that no system has: a font library that cannot be
// opened leaves the fonts without a face, is said once, and nothing crashes.
#include <gtest/gtest.h>

#include <string>

#include "font_libraries.h"
#include "fonts.h"

static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

TEST(FontLibraries, MissingLibrariesAreSaidOnceAndLeaveNoFace) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(win::FreeType(), nullptr);
    EXPECT_EQ(win::Fontconfig(), nullptr);
    LOGFONT lf = win::DefaultLogFont();
    EXPECT_EQ(win::FindFontInstance(lf), nullptr);
    EXPECT_EQ(win::FreeType(), nullptr);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(said, "the font library libquill-no-such-freetype.so cannot be used"), 1u) << said;
    EXPECT_EQ(Count(said, "the font library libquill-no-such-fontconfig.so cannot be used"), 1u) << said;
}
