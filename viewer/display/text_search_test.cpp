// Find in the topic shown reads the words as the scanner gives them, at any
// width: words written together around a tag or a picture are one word, a
// blank, a tab and a line's end (a long line's cut among them) read as one
// blank. The quick look through the file's bytes must not miss one of those
// places, wherever it lies: the cases stand past what a first paint measures,
// in a topic of which only the first page is measured.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "display_test_support.h"
#include "laid_text.h"
#include "layout_record.h"
#include "headless_screen.h"
#include "topic_paint.h"
#include "view_state.h"

namespace hl = win::headless;

namespace {

char Fold(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch; }

// Lines of plain words up to cb bytes, which hold none of the needles.
std::vector<std::string> Filler(size_t cb) {
    std::vector<std::string> lines;
    size_t cbLines = 0;
    for (int i = 0; cbLines < cb; i++) {
        lines.push_back(i % 5 == 4 ? "" : "filler of the page " + std::to_string(i));
        cbLines += lines.back().size() + 2;
    }
    return lines;
}

const std::string kCut(254, 'q');   // a line's read ends after 255 bytes: its next byte begins a line of its own

class TextSearchTest : public DisplayTest {
protected:
    void OpenTopic(const std::vector<std::string>& tail) {
        std::vector<std::string> lines = Filler(2 * CBFIRSTMEASURE);
        lines.insert(lines.end(), tail.begin(), tail.end());
        Open(BuildHelpFile({{"<P>Topic", lines}, {"<P>Next", {"Next topic", ""}}}), 300, 200);
        Show(0);
        ASSERT_FALSE(layoutRecord.fComplete) << "the cases stand past what is measured";
    }

    // What a search from the top finds: the match's text as copied, with the
    // room between words (line breaks, indentation, a tab's columns) as one
    // blank, or "" for none.
    std::string Found(const std::string& needle, int nDirection = 1) {
        SEARCHPOS at;
        TEXTPOS a, b;
        if (!SearchLaidText(needle, Fold, SEARCHPOS{0, 0}, nDirection, &at, &a, &b)) return "";
        std::string copied = LaidTextBetween(a, b), text;
        for (char ch : copied) {
            if (ch == '\n') ch = ' ';
            if (ch != ' ' || text.empty() || text.back() != ' ') text += ch;
        }
        // A match that ends a word ends where the next word begins: the room before it is not its own.
        if (!text.empty() && text.back() == ' ' && needle.back() != ' ') text.pop_back();
        return text;
    }
};

TEST_F(TextSearchTest, MatchesAreFoundAsTheScannerReadsTheWords) {
    OpenTopic({"a sp<B>li<D>t word, and x<b><i>y after two tags", "pic<,FF>ture joined", "a literal a<<>b sign",
               "\tTabbed\tcolumns", "end of a line", "Next line", "", "after an empty line",
               kCut + "yz cut", "a <$>Hot<>spot joined"});
    struct Case {
        const char* needle;
        const char* found;   // the match as copied; "" for none
    } cases[] = {
        {"split", "split"},              // the styles' tags stand inside the word
        {"plit word", "plit word"},
        {"xy", "xy"},                    // two tags in a row
        {"picture", "picture"},          // the picture's rows between the two halves
        {"a<b", "a<b"},                  // a literal "<" joins what stands around it
        {"tabbed columns", "Tabbed columns"},
        {" columns", "columns"},         // a needle may begin with the blank a tab reads as (marked from the word)
        {"line next", "line Next"},      // across a line's end
        {"line after", "line after"},    // and across an empty line
        {"qy z", "qy z"},                // a long line's cut reads as a blank...
        {"yz", ""},                      // ...so what the file holds together is no match
        {"hotspot", "Hotspot"},
        {"two  tags", ""},               // the text never holds two blanks in a row
        {"nowhere", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Found(c.needle), c.found) << c.needle;
        EXPECT_EQ(Found(c.needle, -1), c.found) << c.needle << ", backwards";
    }
}

// Forwards from a position the first match at or after it, wrapping round;
// backwards the last before it.
TEST_F(TextSearchTest, EachDirectionFindsTheNextMatchAndWrapsRound) {
    OpenTopic({"one mark here", "", "two mark there", "", "three mark"});
    std::vector<SEARCHPOS> marks;
    SEARCHPOS from{0, 0};
    TEXTPOS a, b;
    for (int i = 0; i < 4; i++) {
        SEARCHPOS at;
        ASSERT_TRUE(SearchLaidText("mark", Fold, from, 1, &at, &a, &b));
        marks.push_back(at);
        from = SEARCHPOS{at.iWord, at.ich + 1};
    }
    EXPECT_TRUE(marks[0] < marks[1] && marks[1] < marks[2]);
    EXPECT_EQ(marks[3].iWord, marks[0].iWord) << "after the last, the first";
    SEARCHPOS at;
    ASSERT_TRUE(SearchLaidText("mark", Fold, marks[1], -1, &at, &a, &b));
    EXPECT_EQ(at.iWord, marks[0].iWord);
    ASSERT_TRUE(SearchLaidText("mark", Fold, marks[0], -1, &at, &a, &b));
    EXPECT_EQ(at.iWord, marks[2].iWord) << "before the first, the last";
}

}  // namespace
