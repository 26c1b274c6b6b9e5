// Whether a kept layout fits a paint: the font's metrics and description are
// compared by what they say, not by their bytes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>

#include "layout_record.h"

namespace {

LAYOUTKEY AKey() {
    LAYOUTKEY key;
    key.path = "/help/quillhlp.qhl";
    key.offTopic = 120;
    key.cxClient = 400;
    key.tm.tmHeight = 16;
    key.tm.tmAveCharWidth = 7;
    key.tm.tmCharSet = ANSI_CHARSET;
    key.tm.tmOverhang = 0;
    key.lf.lfHeight = 16;
    key.lf.lfWeight = FW_NORMAL;
    strcpy(key.lf.lfFaceName, "Sans");
    return key;
}

TEST(LayoutKey, BytesThatSayNothingOfTheFontDoNotMatter) {
    LAYOUTKEY a = AKey(), b = AKey();
    // The padding after the metrics' last byte field, and the face name after its end.
    auto* tm = reinterpret_cast<unsigned char*>(&b.tm);
    for (size_t i = offsetof(TEXTMETRIC, tmCharSet) + 1; i < offsetof(TEXTMETRIC, tmOverhang); i++) tm[i] = 0xA5;
    memset(b.lf.lfFaceName + 5, 'x', LF_FACESIZE - 5);
    EXPECT_TRUE(a == b);
}

TEST(LayoutKey, EachFieldOfTheFontCounts) {
    struct Case {
        const char* why;
        std::function<void(LAYOUTKEY&)> change;
    } cases[] = {
        {"another line height", [](LAYOUTKEY& k) { k.tm.tmHeight++; }},
        {"another average width", [](LAYOUTKEY& k) { k.tm.tmAveCharWidth++; }},
        {"another character set", [](LAYOUTKEY& k) { k.tm.tmCharSet = 2; }},
        {"another aspect", [](LAYOUTKEY& k) { k.tm.tmDigitizedAspectY = 96; }},
        {"another weight", [](LAYOUTKEY& k) { k.lf.lfWeight = FW_BOLD; }},
        {"italic", [](LAYOUTKEY& k) { k.lf.lfItalic = 1; }},
        {"another face", [](LAYOUTKEY& k) { strcpy(k.lf.lfFaceName, "Serif"); }},
        {"a face name longer by a letter", [](LAYOUTKEY& k) { strcpy(k.lf.lfFaceName, "Sansa"); }},
        {"another width", [](LAYOUTKEY& k) { k.cxClient = 401; }},
    };
    for (const Case& c : cases) {
        LAYOUTKEY a = AKey(), b = AKey();
        c.change(b);
        EXPECT_FALSE(a == b) << c.why;
    }
}

}  // namespace
