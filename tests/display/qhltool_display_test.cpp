// qhltool render and check run as programs: their printed facts and findings,
// their exit status and the picture they write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {


// What render prints, read back.
struct Layout {
    // The defaults show which facts were printed: render never has to print a negative count, so
    // -1 in cLines or cPage means its line was missing, and the zero cyLine makes the tests' own
    // "greater than 0" guard fail before anything is divided by it.
    int cxChar = 0, cyLine = 0, cLines = -1, cPage = -1;
    // One rectangle of a hotspot in pixels of the client area. A hotspot that wraps gives one
    // entry for each line it covers, and entries scrolled out of view are still listed, so top and
    // bottom can lie outside the picture.
    struct Spot {
        int left, top, right, bottom;
        std::string label;
    };
    // Kept in the order printed; the tests index into it, so they check its size first where a
    // missing entry would make them read past the end.
    std::vector<Spot> spots;
};

// Takes the first word of each line as its kind and reads the values that follow from the same
// stream. Lines of any other kind are skipped, so extra output doesn't disturb the tests.
Layout ParseLayout(const std::string& out) {
    Layout layout;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string what;
        words >> what;
        if (what == "metrics") words >> layout.cxChar >> layout.cyLine;
        if (what == "lines") words >> layout.cLines;
        if (what == "page") words >> layout.cPage;
        if (what == "spot") {
            // The entry's printed number is read only to step past it; the position in the vector
            // stands for it.
            int i;
            Layout::Spot s;
            words >> i >> s.left >> s.top >> s.right >> s.bottom;
            // The label is the rest of the line, since it may hold spaces, as "one two" does.
            // Reading the bottom edge stops before the separating space, so getline returns " one
            // two" and the first character has to go. An entry without a label may leave nothing
            // at all, hence the test for empty before the erase.
            std::getline(words, s.label);
            if (!s.label.empty()) s.label.erase(0, 1);
            layout.spots.push_back(s);
        }
    }
    return layout;
}

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const std::string& path) {
    std::string bytes = ReadBytes(path);
    // The length is tested first, since the reads below reach byte 23. The comparison starts at 1
    // because the first byte of the PNG signature is not a letter.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    // PNG stores numbers with the high byte first. Each char is made unsigned before it is
    // shifted, or a byte from 0x80 up would be sign-extended and spoil the bytes above it: 640 is
    // 00 00 02 80, and its last byte would read as -128.
    auto be32 = [&](size_t p) {
        return (static_cast<unsigned char>(bytes[p]) << 24) | (static_cast<unsigned char>(bytes[p + 1]) << 16) |
               (static_cast<unsigned char>(bytes[p + 2]) << 8) | static_cast<unsigned char>(bytes[p + 3]);
    };
    // Eight bytes of signature, four of chunk length and four of chunk type come before the width
    // at 16; the height follows at 20.
    return {be32(16), be32(20)};
}

// Gives each test a scratch folder for its help files and pictures. The program under test is a
// separate process, so input and output pass through real files here.
class QhltoolDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test processes that run side by side out of each other's
        // folders. Tests within one process use the same name in turn, which works because
        // TearDown empties it between them.
        folder = std::filesystem::temp_directory_path() / ("quill-display-tool-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    // Runs after a failed ASSERT too, so a picture from one test can't satisfy or upset an
    // existence check in the next.
    void TearDown() override { std::filesystem::remove_all(folder); }
    // Writes the bytes as given and returns the full path for the command line. Binary mode keeps
    // "\r\n" and the offsets counted from it exact; an earlier file of the same name is replaced.
    std::string File(const std::string& name, const std::string& bytes) {
        std::string path = (folder / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a program is started on the path.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    // Only names the picture; it exists once a render has written it. Renders in one test that use
    // this path overwrite each other.
    std::string Png() const { return (folder / "out.png").string(); }
    static std::string Example() { return SourceDir() + "/viewer/document/testdata/example.qhl"; }

    std::filesystem::path folder;
};

TEST_F(QhltoolDisplayTest, RenderPrintsTheLayoutAndWritesTheClientArea) {
    // The quotes keep a title with spaces together as one argument. No size is given, so the
    // checks below also pin the default of 640 by 480.
    ProgramRun run = RunProgram("qhltool", "render " + Example() + " 'Printing a page' " + Png());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Layout layout = ParseLayout(run.out);
    ASSERT_GT(layout.cyLine, 0);
    // Whole lines only: with a line height of 16, for example, 480 / 16 gives 30.
    EXPECT_EQ(layout.cPage, 480 / layout.cyLine);
    EXPECT_EQ(PngSize(Png()), (std::pair<int, int>{640, 480}));
    ASSERT_EQ(layout.spots.size(), 1u);
    EXPECT_EQ(layout.spots[0].label, "Welcome");
    EXPECT_EQ(layout.spots[0].bottom - layout.spots[0].top, layout.cyLine);
    // The paragraph fills one line and a bit at this width; the last line follows an empty one.
    EXPECT_EQ(layout.spots[0].top, 10 + layout.cLines * layout.cyLine);
}

TEST_F(QhltoolDisplayTest, RenderScrolledMovesEveryLineUp) {
    ProgramRun top0 = RunProgram("qhltool", "render " + Example() + " 0 " + Png() + " --width 300 --height 200");
    // The first run names the topic by number and this one by title. The comparison below needs
    // both to reach the same topic.
    ProgramRun top2 =
        RunProgram("qhltool", "render " + Example() + " Welcome " + Png() + " --top 2 --width 300 --height 200");
    ASSERT_EQ(top0.status, 0);
    ASSERT_EQ(top2.status, 0);
    EXPECT_EQ(PngSize(Png()), (std::pair<int, int>{300, 200}));
    Layout a = ParseLayout(top0.out), b = ParseLayout(top2.out);
    ASSERT_EQ(a.spots.size(), b.spots.size());
    ASSERT_FALSE(a.spots.empty());
    for (size_t i = 0; i < a.spots.size(); i++) {
        EXPECT_EQ(b.spots[i].top, a.spots[i].top - 2 * a.cyLine);
        EXPECT_EQ(b.spots[i].left, a.spots[i].left);
    }
}

// --top takes any line the viewer shows, far past 32767, and a number past the
// topic's last line is taken as that line.
TEST_F(QhltoolDisplayTest, RenderScrolledReachesAnyLineOfALongTopic) {
    std::string lines;   // 40000 empty lines, each a line break
    for (int i = 0; i < 40000; i++) lines += "\r\n";
    std::string body = "<$>First<>\r\n" + lines + "<$>Middle<>\r\n" + lines + lines.substr(2) + "<$>Last<>\r\n";
    // The index entry holds the heading's byte offset in eight decimal digits: 8 digits, a space,
    // 7 bytes of "<P>Long" and 2 of line end put the heading at 18.
    std::string file = File("long.qhl", "00000018 <P>Long\r\n<P>Long\r\n" + body);
    auto render = [&](const std::string& top, const std::string& png) {
        return RunProgram("qhltool", "render " + file + " Long " + png + " --width 300 --height 200 --top " + top);
    };
    ProgramRun middle = render("40000", Png());
    ASSERT_EQ(middle.status, 0) << middle.err;
    Layout at = ParseLayout(middle.out);
    // The last line's number, counted from 0, not the count of lines.
    ASSERT_EQ(at.cLines, 120000 - 1);
    ASSERT_EQ(at.spots.size(), 3u);
    EXPECT_EQ(at.spots[1].label, "Middle");
    EXPECT_EQ(at.spots[1].top, 10) << "line 40000 is the top line";
    // Puts the last line on row cPage - 2, the last but one of the page, leaving room for the top
    // margin. With a line height of 16, cPage is 12, nEnd is 119989 and Last stands on row 10,
    // from 170 to 186 within the 200 pixels.
    const int nEnd = at.cLines - at.cPage + 2;
    const std::string endPng = (folder / "end.png").string(), pastPng = (folder / "past.png").string();
    ProgramRun end = render(std::to_string(nEnd), endPng);
    ASSERT_EQ(end.status, 0) << end.err;
    Layout atEnd = ParseLayout(end.out);
    EXPECT_EQ(atEnd.spots[2].label, "Last");
    EXPECT_GE(atEnd.spots[2].top, 0);
    EXPECT_LE(atEnd.spots[2].bottom, 200);
    // Writes over the picture of the previous run, so endPng now shows the last line at the top,
    // which is what the run past the end has to match.
    ProgramRun last = render(std::to_string(at.cLines), endPng);
    ProgramRun past = render("2147483647", pastPng);
    ASSERT_EQ(past.status, 0) << past.err;
    EXPECT_EQ(past.out, last.out) << "past the last line is the last line";
    EXPECT_EQ(ParseLayout(past.out).spots[2].top, 10);
    // Compared as a plain truth value, so a difference doesn't print two binary pictures.
    EXPECT_TRUE(ReadBytes(pastPng) == ReadBytes(endPng));
}

TEST_F(QhltoolDisplayTest, RenderShowsAWrappedHotspotAsTwoEntries) {
    std::string file = File("wrap.qhl", "00000016 <P>Wrap\r\n<P>Wrap\r\nleading <$>one two<>\r\n");
    // At 120 pixels with a margin of 10 on each side, text runs from 10 to 110, too narrow for the
    // whole phrase on one line.
    ProgramRun run = RunProgram("qhltool", "render " + file + " Wrap " + Png() + " --width 120");
    EXPECT_EQ(run.status, 0) << run.err;
    Layout layout = ParseLayout(run.out);
    ASSERT_EQ(layout.spots.size(), 2u) << run.out;
    EXPECT_EQ(layout.spots[0].label, "one two");
    EXPECT_EQ(layout.spots[0].right, 120 - 10);
    EXPECT_EQ(layout.spots[1].left, 10);
    // Only the first piece carries the label; the continuation has an empty one, and its top meets
    // the first piece's bottom.
    EXPECT_EQ(layout.spots[1].label, "");
    EXPECT_EQ(layout.spots[0].bottom, layout.spots[1].top);
}

TEST_F(QhltoolDisplayTest, RenderReportsWhatTheViewerWouldShowInABox) {
    std::string body;
    // The index offset 20 falls inside the first filler line, as the index line is 17 bytes long.
    // The 31 fillers then keep the heading beyond the 30 lines the message names.
    for (int i = 0; i < 31; i++) body += "filler\r\n";
    std::string far = File("far.qhl", "00000020 <P>Far\r\n" + body + "<P>Far\r\ntext\r\n");
    struct Case {
        const char* why;
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {"a far index entry", far + " Far " + Png(), 1, "qhltool: " + far + ": index entry too far off (>30 lines)\n"},
        {"no such topic", Example() + " Nowhere " + Png(), 1, "qhltool: " + Example() + ": no topic \"Nowhere\"\n"},
        {"a missing file", (folder / "none.qhl").string() + " 0 " + Png(), 1,
         "qhltool: " + (folder / "none.qhl").string() + ": the file was not found\n"},
    };
    for (const Case& c : cases) {
        ProgramRun run = RunProgram("qhltool", "render " + c.args);
        // A topic or file that can't be shown ends with 1; a bad command line ends with 2, as the
        // next test expects.
        EXPECT_EQ(run.status, c.status) << c.why;
        EXPECT_EQ(run.err, c.err) << c.why;
    }
}

TEST_F(QhltoolDisplayTest, RenderRefusesOptionsItDoesNotKnowAndSaysWhy) {
    const struct {
        const char* options;
        const char* err;
    } cases[] = {
        {"--width", "qhltool: --width needs a value, a whole number from 1 to 8192; see qhltool --help\n"},
        {"--width 0", "qhltool: --width 0: not a whole number from 1 to 8192; see qhltool --help\n"},
        {"--height x", "qhltool: --height x: not a whole number from 1 to 8192; see qhltool --help\n"},
        {"--top -1", "qhltool: --top -1: not a whole number from 0 to 2147483647; see qhltool --help\n"},
        {"--top 2147483648", "qhltool: --top 2147483648: not a whole number from 0 to 2147483647; see qhltool --help\n"},
        {"--depth 3", "qhltool: unknown option '--depth'; see qhltool --help\n"},
    };
    for (const auto& c : cases) {
        ProgramRun run = RunProgram("qhltool", "render " + Example() + " 0 " + Png() + " " + c.options);
        EXPECT_EQ(run.status, 2) << c.options;
        EXPECT_EQ(run.err, c.err) << c.options;
        // A refused command line must leave no picture. The cases share one path, so a picture
        // written by one would fail those after it too.
        EXPECT_FALSE(std::filesystem::exists(Png())) << c.options;
    }
}

TEST_F(QhltoolDisplayTest, RenderTakesItsOptionsAnywhereAndAfterAnEqualsSign) {
    // In the second command line the first 0 is the value of --top and the second is the topic, so
    // an option's value must not be counted among the plain arguments.
    for (std::string args : {"--width=200 " + Example() + " 0 " + Png(), Example() + " --top 0 0 " + Png() + " --width 200"}) {
        ProgramRun run = RunProgram("qhltool", "render " + args);
        EXPECT_EQ(run.status, 0) << args << run.err;
        EXPECT_NE(run.out.find("metrics "), std::string::npos) << args;
        EXPECT_TRUE(std::filesystem::exists(Png())) << args;
        // Without this the second pass would find the first pass's picture and prove nothing.
        std::filesystem::remove(Png());
    }
}

TEST_F(QhltoolDisplayTest, CheckIsCleanForTheKitGuideAndTheExample) {
    for (const std::string& file : {SourceDir() + "/kit/quillhlp.qhl", Example()}) {
        ProgramRun run = RunProgram("qhltool", "check " + file);
        EXPECT_EQ(run.status, 0) << file;
        EXPECT_EQ(run.out, "") << file;
        EXPECT_EQ(run.err, "") << file;
    }
}

// Compares the whole output, so a missing, extra or misplaced finding fails. In the long label
// case 40 letters, a space and 21 more make 62, past 60, so that word is dropped, yet the short
// "c" after it still fits and gives a label of 42.
TEST_F(QhltoolDisplayTest, CheckFindsWhatAnAuthorShouldMend) {
    struct Case {
        const char* file;   // in tests/display/check
        // Each begins with the line number in the checked file, in the order check prints them.
        std::vector<std::string> findings;
    } cases[] = {
        {"label_no_title.qhl", {"3: the hotspot label \"Nowhere\" equals no topic title"}},
        {"far_index.qhl",
         {"1: the heading of \"Home\" is not within 30 lines of its offset (error 1)",
          "1: the index section is not what a rebuild would write (qhltool rebuild)"}},
        {"stale_index.qhl", {"1: the index section is not what a rebuild would write (qhltool rebuild)"}},
        {"unclosed_tag.qhl", {"3: the tag is not closed on its line"}},
        {"two_dollars.qhl", {"3: a second \"$\" in one tag (error 19)"}},
        {"long_line.qhl", {"3: the line is 302 bytes long; the viewer reads it in pieces of 255"}},
        {"long_heading.qhl",
         {"1: the heading text is 92 characters long; only 79 are kept",
          "2: the heading text is 92 characters long; the index keeps 79"}},
        {"many_spots.qhl", {"2: the topic may need 26 hotspot entries; the viewer keeps 25"}},
        {"long_label.qhl",
         {"3: the word \"" + std::string(21, 'b') + "\" is left out of the hotspot label, which would pass 60 characters",
          "3: the hotspot label \"" + std::string(40, 'a') + " c\" equals no topic title"}},
        {"bitmap_long_row.qhl",
         {"4: the line is 262 bytes long; the viewer reads it in pieces of 255",
          "4: the bitmap row is longer than 127 bytes and is read as two rows"}},
        {"bitmap_row_at_read_limit.qhl", {"4: the bitmap row is longer than 127 bytes and is read as two rows"}},
        {"label_across_line_read.qhl",
         {"3: the line is 263 bytes long; the viewer reads it in pieces of 255",
          "3: the hotspot label \"Wel come\" equals no topic title"}},
        {"bitmap_into_heading.qhl", {"4: the bitmap is not closed before the next heading"}},
        {"bitmap_at_end.qhl", {"3: the bitmap is not closed before the end of the file"}},
        {"no_final_line_end.qhl", {"4: the last line has no line end and is never shown"}},
        {"open_spot_at_end.qhl",
         {"4: the hotspot is still open when the topic ends; the viewer carries it into the next topic it shows, "
          "as a stale label and an extra entry",
          "6: the hotspot is still open when the topic ends; the viewer carries it into the next topic it shows, "
          "as a stale label and an extra entry"}},
        {"empty.qhl", {"1: the file is empty: it holds no topic, and the viewer says so and shows an empty index"}},
        {"binary.qhl",
         {"3: a zero byte: the file is not text, as a help file is; the viewer says so as it opens it, and the rest "
          "is not checked"}},
        {"no_topics.qhl",
         {"1: no line begins with \"<P\" or \"<S\": the file holds no topic, and the viewer shows an empty index"}},
        {"lower_case_heading.qhl",
         {"4: \"<p\" does not begin a topic: a heading begins with \"<P\", upper case; the viewer shows this line "
          "as text of the topic before",
          "6: \"<s\" does not begin a topic: a heading begins with \"<S\", upper case; the viewer shows this line "
          "as text of the topic before"}},
        {"duplicate_title.qhl",
         {"5: the title \"Home\" is already that of the heading on line 3; hotspots and look-ups by title always "
          "show that topic"}},
        {"findings_in_line_order.qhl",
         {"1: the index section is not what a rebuild would write (qhltool rebuild)",
          "4: the line is 302 bytes long; the viewer reads it in pieces of 255", "5: the tag is not closed on its line"}},
    };
    for (const Case& c : cases) {
        std::string path = SourceDir() + "/tests/display/check/" + c.file;
        ProgramRun run = RunProgram("qhltool", "check " + path);
        std::string expected;
        // Gives the form path:line:, a space and the message, for instance the path, then ":3: the
        // tag is not closed on its line".
        for (const std::string& finding : c.findings) expected += path + ":" + finding + "\n";
        EXPECT_EQ(run.out, expected) << c.file;
        // Findings go to standard output with status 1, while standard error stays empty.
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_EQ(run.err, "") << c.file;
    }
}

// Topic numbers are 16-bit: the 32,768th index line is the first the viewer leaves out.
TEST_F(QhltoolDisplayTest, CheckSaysWhereTheIndexPassesTheMostTopics) {
    const int nLines = 32768;   // one more than a 16-bit topic number counts
    std::vector<std::string> headings;
    size_t cbIndex = 0;
    // The first pass only measures the index, because each offset written into it depends on the
    // index's full length. A line takes 9 bytes for digits and space, the heading, and 2 for the
    // line end: "<P>T0" takes 16.
    for (int i = 0; i < nLines; i++) {
        headings.push_back("<P>T" + std::to_string(i));
        cbIndex += 9 + headings.back().size() + 2;
    }
    std::string index, body;
    for (const std::string& heading : headings) {
        char number[16];
        // Taken before the heading is added to the body, so the sum is where that heading will
        // start; the first gets cbIndex itself. The whole file stays near a million bytes, so
        // eight digits suffice and the 9 bytes counted above hold.
        snprintf(number, sizeof number, "%08zu ", cbIndex + body.size());
        index += number + heading + "\r\n";
        body += heading + "\r\n";
    }
    std::string file = File("many_topics.qhl", index + body);
    ProgramRun run = RunProgram("qhltool", "check " + file);
    EXPECT_EQ(run.out, file + ":32768: more than 32767 topics: this one and those after it are left out\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
}

// The viewer scrolls to the end of a topic of any length, so a topic past
// 32767 display lines, made of words or of empty lines, is no finding.
TEST_F(QhltoolDisplayTest, CheckTakesATopicOfAnyLength) {
    const int cLines = 33000;   // past the 16-bit range of the scroll bar
    std::string empty, words;
    for (int i = 0; i < cLines; i++) {
        empty += "\r\n";
        words += "a\r\n";
    }
    for (const std::string& body : {empty, words}) {
        // The second pass replaces the first file under the same name. The heading's offset is 18
        // for both, since the body comes after it.
        std::string file = File("long.qhl", "00000018 <P>Long\r\n<P>Long\r\n" + body);
        ProgramRun run = RunProgram("qhltool", "check " + file);
        // Findings are printed to standard output, so showing it here tells which one broke the
        // expectation.
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
    }
}

}  // namespace
