/*
 * Checks how the index section of a help file becomes the topic table, and how a name or number is
 * looked up in it. Each test writes bytes to a scratch help file, runs LoadIndex on it, then
 * compares the resulting globals and lookups with expected values. The table lives in globals
 * shared by the whole program, so the fixture resets them before and after each test. Within one
 * test, a further load replaces what the previous one left, and the table-driven cases rely on
 * that.
 */
#include "topic_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "document_test_support.h"
#include "help_line.h"
#include "report_error.h"

namespace {

// One row of the table as a caller sees it: file offset, bare title, and the list entry, which has
// dots in front for a sub-topic. The defaulted comparison covers all three fields, so a vector of
// rows can be checked in one EXPECT_EQ.
struct Topic {
    int32_t offset;
    std::string title;
    std::string entry;
    bool operator==(const Topic&) const = default;
};

// GoogleTest finds this operator through the argument's type and uses it to print rows when a
// comparison fails. The quotes make trailing blanks and empty titles visible.
std::ostream& operator<<(std::ostream& os, const Topic& t) {
    return os << "{" << t.offset << ", \"" << t.title << "\", \"" << t.entry << "\"}";
}

class TopicTableTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDocument(); }
    void TearDown() override { ResetDocument(); }

    void Load(const std::string& bytes) {
        MakeHelpFile(folder, bytes);
        LoadIndex(&ofHelp);
    }
    // Builds the rows through the copy functions, not from the title block, so the removal of the
    // mark and the adding of dots are tested too. The int16_t counter still ends at the largest
    // table of 32,767 topics: it reaches 32,767, fails the comparison and is not incremented
    // again.
    std::vector<Topic> Topics() {
        std::vector<Topic> topics;
        for (int16_t i = 0; i < nTopics; i++) {
            char title[CCHENTRY], entry[CCHENTRY];
            CopyTopicTitle(i, title, sizeof title);
            CopyTopicEntry(i, entry);
            topics.push_back({lTopicOffset[i], title, entry});
        }
        return topics;
    }
    // Returns the stored heading with its mark, such as "<P>Welcome", where CopyTopicTitle gives
    // "Welcome". The text is copied into the string before the block is unlocked, since the
    // pointer is only good while the lock is held.
    std::string Heading(int16_t n) {
        const char* lpTitles = GlobalLock(hTitleBlock);
        std::string heading = lpTitles + offTitle[n];
        GlobalUnlock(hTitleBlock);
        return heading;
    }

    ScratchFolder folder;
};

TEST_F(TopicTableTest, TheExampleFileGivesTwoTopics) {
    Load(ReadBytes(TestDataPath("example.qhl")));
    EXPECT_EQ(Topics(), (std::vector<Topic>{{50, "Welcome", "Welcome"},
                                            {230, "Printing a page", "...Printing a page"}}));
    EXPECT_EQ(Heading(0), "<P>Welcome");
    EXPECT_TRUE(reportedErrors.empty());
}

TEST_F(TopicTableTest, IndexLinesAreTakenOrSkipped) {
    // 90 characters in all. The cut at 79 counts the three of the mark, so 76 of the 87 letters
    // remain in the title.
    const std::string heading90 = "<P>" + std::string(87, 'h');
    // The prefix takes 12 characters, so the first 255 hold 243 letters. The case below puts a
    // second index entry right behind them, where the next piece of the line begins.
    const std::string long300 = "00000010 <P>" + std::string(288, 'a');
    struct Case {
        const char* why;
        std::string bytes;
        std::vector<Topic> topics;
    } cases[] = {
        {"eight digits, a main topic", CrLfLines({"00000096 <P>Intro", "<P>Intro"}), {{96, "Intro", "Intro"}}},
        {"a sub-topic is listed with dots", CrLfLines({"00000096 <S>Intro", "<S>Intro"}), {{96, "Intro", "...Intro"}}},
        {"any number of digits, any white space", CrLfLines({"96 \t <P>Intro", "<P>Intro"}), {{96, "Intro", "Intro"}}},
        {"a lone LF ends an index line", "00000096 <P>Intro\n<P>Intro\n", {{96, "Intro", "Intro"}}},
        {"lines that begin with a blank, a letter or a sign are skipped",
         CrLfLines({" 00000001 <P>A", "x 00000002 <P>B", "-3 <P>C", "", "00000004 <P>D", "<P>D"}),
         {{4, "D", "D"}}},
        {"a heading text is cut after 79 characters",
         CrLfLines({"00000001 " + heading90, "<P>x"}), {{1, heading90.substr(3, 76), heading90.substr(3, 76)}}},
        {"trailing blanks stay part of the heading", CrLfLines({"00000001 <P>Intro  ", "<P>x"}),
         {{1, "Intro  ", "Intro  "}}},
        {"a number without a heading text gets an empty heading", CrLfLines({"00000007", "00000008 <P>B", "<P>B"}),
         {{7, "", "..."}, {8, "B", "B"}}},
        {"a heading shorter than its mark has an empty title", CrLfLines({"00000001 <P", "<P>x"}), {{1, "", ""}}},
        {"a long line is read in pieces; a piece that starts with a digit is an entry",
         CrLfLines({long300.substr(0, 255) + "00000020 <P>Second", "<P>x"}),
         {{10, std::string(76, 'a'), std::string(76, 'a')}, {20, "Second", "Second"}}},
        {"a piece that begins with '<' ends the index section",
         CrLfLines({"00000001 <P>A" + std::string(242, ' ') + "<P>B", "00000002 <P>Gone"}), {{1, "A" + std::string(75, ' '),
         "A" + std::string(75, ' ')}}},
        {"a file without a '<' line is all index", CrLfLines({"00000001 <P>A", "00000002 <S>B"}),
         {{1, "A", "A"}, {2, "B", "...B"}}},
        {"no index lines give no topics", CrLfLines({"<P>A", "text"}), {}},
        {"an empty file gives no topics", "", {}},
        {"a last index line without its line end is no line", "00000001 <P>A\r\n00000002 <P>B", {{1, "A", "A"}}},
        {"an offset beyond 32 bits is held at the largest", CrLfLines({"99999999999 <P>A", "<P>A"}),
         {{INT32_MAX, "A", "A"}}},
    };
    for (const Case& c : cases) {
        // The cases share one fixture without a reset between them, so a row left over from an
        // earlier case would show up as a mismatch here.
        Load(c.bytes);
        EXPECT_EQ(Topics(), c.topics) << c.why;
    }
    EXPECT_TRUE(reportedErrors.empty());
}

// An index of n topics with headings of 79 characters, main and sub-topics in turn.
std::string IndexOf(int n) {
    std::string bytes;
    for (int i = 0; i < n; i++) {
        char line[CBLINE];
        // Each line has 88 characters before its CR LF: eight digits, a blank and a heading of 79,
        // the longest that is kept whole. The offset equals the topic number, which lets a test
        // derive the expected row from the number alone.
        snprintf(line, sizeof line, "%08d <%c>%05d%s\r\n", i, i % 2 ? 'S' : 'P', i, std::string(71, 't').c_str());
        bytes += line;
    }
    return bytes + "<P>body\r\n";
}

// The title IndexOf gives topic i: five digits and 71 letters, 76 characters without the mark. It
// must change together with the format in IndexOf.
std::string TitleOf(int i) {
    char title[CCHENTRY];
    snprintf(title, sizeof title, "%05d%s", i, std::string(71, 't').c_str());
    return title;
}

TEST_F(TopicTableTest, TenThousandTopicsAreEachReadAndFoundByNumberAndTitle) {
    Load(IndexOf(10000));
    ASSERT_EQ(nTopics, 10000);
    // Each heading takes 79 characters and a terminating zero, so 10,000 of them fill 800,000
    // bytes, far more than a 16-bit offset can reach.
    EXPECT_GT(GlobalSize(hTitleBlock), 10000u * 80);
    std::vector<Topic> topics = Topics();
    for (int16_t i = 0; i < nTopics; i++) {
        std::string entry = (i % 2 ? "..." : "") + TitleOf(i);
        // An ASSERT ends the test at the first wrong row; an EXPECT could print thousands of
        // failures with one cause.
        ASSERT_EQ(topics[i], (Topic{i, TitleOf(i), entry})) << "topic " << i;
    }
    // The number 10000 equals nTopics and so is one past the last topic. The title made for 10000
    // has the right form but was never loaded.
    struct Case {
        std::string name;
        int16_t topic;
    } cases[] = {
        {"0", 0}, {"5000", 5000}, {"9999", 9999}, {"10000", -1},
        {TitleOf(0), 0}, {TitleOf(4321), 4321}, {TitleOf(9999), 9999}, {TitleOf(10000), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FindTopic(c.name.c_str()), c.topic) << c.name;
    EXPECT_EQ(FindTopicTitled(TitleOf(9998).c_str()), 9998);
    EXPECT_EQ(FindTopicTitled("9998"), -1) << "a label is a title, never a number";
}

TEST_F(TopicTableTest, IndexLinesAfterThe32767thNameNoTopic) {
    // Topic numbers are signed 16-bit: 32,766 is the last one there can be.
    Load(IndexOf(MAXTOPICS + 40));
    // The 40 lines too many are dropped without wrapping the count, and the checks below show that
    // the last topic kept is intact.
    ASSERT_EQ(nTopics, MAXTOPICS);
    char title[CCHENTRY];
    CopyTopicTitle(MAXTOPICS - 1, title, sizeof title);
    EXPECT_EQ(title, TitleOf(MAXTOPICS - 1));
    EXPECT_EQ(lTopicOffset[MAXTOPICS - 1], MAXTOPICS - 1);
    EXPECT_EQ(FindTopic("32766"), 32766);
    EXPECT_EQ(FindTopic("32767"), -1);
    EXPECT_EQ(FindTopic(TitleOf(MAXTOPICS).c_str()), -1);
}

TEST_F(TopicTableTest, AReloadReplacesTheTableAndKeepsTheBlock) {
    Load(CrLfLines({"00000001 <P>" + std::string(70, 'a'), "00000002 <P>" + std::string(70, 'b'),
                    "00000003 <P>" + std::string(70, 'c'), "00000004 <P>" + std::string(70, 'd'),
                    "00000005 <P>" + std::string(70, 'e'), "00000006 <P>" + std::string(70, 'f'),
                    "00000007 <P>" + std::string(70, 'g'), "<P>x"}));
    // Seven headings of 73 characters with their terminating zeros need 518 bytes, so the block is
    // at least that large before the short reload.
    DWORD cbBlock = GlobalSize(hTitleBlock);
    HGLOBAL hBlock = hTitleBlock;
    Load(CrLfLines({"00000009 <S>Only", "<S>Only"}));
    EXPECT_EQ(Topics(), (std::vector<Topic>{{9, "Only", "...Only"}}));
    EXPECT_EQ(hTitleBlock, hBlock);
    EXPECT_EQ(GlobalSize(hTitleBlock), cbBlock);
    // The used size starts again with each load: "<S>Only" is seven characters and a terminating
    // zero, although the block keeps its earlier size.
    EXPECT_EQ(cbTitles, 8);
}

TEST_F(TopicTableTest, AHelpFileGoneSinceStartUpKeepsTheTableAndSaysSo) {
    std::string path = MakeHelpFile(folder, CrLfLines({"00000001 <P>A", "<P>A"}));
    LoadIndex(&ofHelp);
    std::remove(path.c_str());
    // The file has to be read once before it is removed, so that there is a table for the failed
    // load to preserve.
    LoadIndex(&ofHelp);
    EXPECT_EQ(reportedErrors, std::vector<int>{IDS_NOTFOUND});
    EXPECT_EQ(Topics(), (std::vector<Topic>{{1, "A", "A"}}));
    // A folder in its place is no missing file.
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    // The error list grows across loads, so the next check expects the earlier IDS_NOTFOUND in
    // front of the new IDS_ISFOLDER.
    LoadIndex(&ofHelp);
    EXPECT_EQ(reportedErrors, (std::vector<int>{IDS_NOTFOUND, IDS_ISFOLDER}));
    EXPECT_EQ(Topics(), (std::vector<Topic>{{1, "A", "A"}}));
    rmdir(path.c_str());
}

TEST_F(TopicTableTest, FindTopicTakesANumberOrTheFirstEqualTitle) {
    std::string bytes;
    const char* headings[] = {"<P>Welcome", "<S>Printing a page", "<P>Intro  ", "<S>Welcome", "<P>", "<P>Intro"};
    // The offset is seven zeros and one digit, which keeps it at eight digits only while there are
    // at most ten headings.
    for (int i = 0; i < 6; i++) bytes += "0000000" + std::to_string(i) + " " + headings[i] + "\r\n";
    Load(bytes + "<P>Welcome\r\n");
    ASSERT_EQ(nTopics, 6);
    // A name that starts with a digit is taken as a number: up to ten digits are read and the low
    // 16 bits are used as a signed value. For example, 65541 - 65536 = 5, while 9999999999 leaves
    // 58367, which is -7169 when signed. A result below 0 or not below nTopics gives -1, which
    // stands for the index.
    struct Case {
        const char* name;
        int16_t topic;
        const char* why;
    } cases[] = {
        {"Welcome", 0, "the first of two equal titles"},
        {"Printing a page", 1, "a title with blanks"},
        {"Intro", 5, "trailing blanks of a stored title matter"},
        {"Intro  ", 2, "the title with its trailing blanks"},
        {"", 4, "the empty text finds an empty title"},
        {"welcome", -1, "letter case matters"},
        {"Welcome ", -1, "a blank more does not match"},
        {"Print", -1, "a prefix does not match"},
        {"3", 3, "a number is a topic number"},
        {"0", 0, "topic 0"},
        {"5x", 5, "the digits at the start count"},
        {"0000000002", 2, "ten digits are looked at"},
        {"00000000002", 0, "no more than ten digits are looked at"},
        {"6", -1, "a number at nTopics is the index"},
        {"65536", 0, "a number is 16-bit: 65536 comes round to topic 0"},
        {"65541", 5, "and 65541 to topic 5"},
        {"4294901765", 5, "ten digits wrap alike: -65531 as a 32-bit number is topic 5"},
        {"32768", -1, "a number that comes to a negative 16-bit value is the index"},
        {"65535", -1, "65535 is -1 in 16 bits: the index"},
        {"99999999999", -1, "the first ten digits of a long number come to -7169: the index"},
        {"-1", -1, "a sign is no digit, and no title is -1"},
        {"-65531", -1, "nor -65531, which would wrap onto topic 5 as a number"},
    };
    for (const Case& c : cases) EXPECT_EQ(FindTopic(c.name), c.topic) << c.why << ": \"" << c.name << "\"";
}

// With no topics, even number 0 is not below nTopics, and the empty text has no empty title to
// match. A null name gives the same -1.
TEST_F(TopicTableTest, FindTopicWithoutTitlesFindsNoTitle) {
    Load(CrLfLines({"<P>A"}));
    EXPECT_EQ(FindTopic(""), -1);
    EXPECT_EQ(FindTopic("0"), -1);
    EXPECT_EQ(FindTopic(NULL), -1);
}

}  // namespace
