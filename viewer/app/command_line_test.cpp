/*
 * Table-driven checks of how a command line is split into a help file name and a start topic, and
 * of the quoting that lets a name survive that split. The parser returns how many parts it found
 * and leaves the text in the globals szHelpFile and szStartTopic, so each case resets the viewer's
 * state, parses one line, then compares all three. The second test feeds the quoted form of a name
 * back through the parser.
 */
#include <gtest/gtest.h>

#include <string>

#include "startup.h"

TEST(ParseCommandLine, SplitsTheFileNameFromTheTopic) {
    // Both lengths exceed what the parser keeps, 79 characters of a name and 59 of a topic. These
    // strings must outlive the table, whose cmdLine pointers refer into them.
    const std::string long100(100, 'f');
    const std::string long80(80, 't');
    const std::string longName = long100 + " x";
    const std::string longTopic = "h " + long80;
    const std::string quotedLong = "\"" + long100 + "\" x";
    struct Case {
        const char* why;
        // A plain pointer, because one case passes nullptr, which a std::string cannot be built
        // from.
        const char* cmdLine;
        int parts;
        std::string helpFile, startTopic;
    } cases[] = {
        {"an empty line takes the default name", "", 0, "quillhlp.qhl", ""},
        {"blanks and CRs only are empty", "  \r \r", 0, "quillhlp.qhl", ""},
        {"no line at all is empty", nullptr, 0, "quillhlp.qhl", ""},
        {"a file name only", "help.qhl", 1, "help.qhl", ""},
        {"leading blanks are skipped", "   help.qhl", 1, "help.qhl", ""},
        {"a blank after the name with nothing after it", "help.qhl ", 1, "help.qhl", ""},
        {"a title with blanks is one topic", "help.qhl Printing a page", 2, "help.qhl", "Printing a page"},
        {"a second blank is part of the topic", "help.qhl  Welcome", 2, "help.qhl", " Welcome"},
        {"a number", "help.qhl 12", 2, "help.qhl", "12"},
        {"a CR ends the name and the topic", "help.qhl\rTopic\rrest", 2, "help.qhl", "Topic"},
        {"CRs before the topic are skipped", "help.qhl \r\rTopic", 2, "help.qhl", "Topic"},
        {"a name longer than 79 characters is cut", longName.c_str(), 2, long100.substr(0, 79), "x"},
        {"a topic longer than 59 characters is cut", longTopic.c_str(), 2, "h", long80.substr(0, 59)},
        {"a quoted name holds blanks", "\"/t/a b/my guide.qhl\"", 1, "/t/a b/my guide.qhl", ""},
        {"a quoted name, then the topic", "\"my guide.qhl\" Keys and scrolling", 2, "my guide.qhl",
         "Keys and scrolling"},
        {"a second blank after a quoted name is part of the topic", "\"a b.qhl\"  Welcome", 2, "a b.qhl",
         " Welcome"},
        {"a doubled quote is one quote", "\"say \"\"hi\"\".qhl\" 3", 2, "say \"hi\".qhl", "3"},
        {"a quote inside an unquoted name is the name's", "a\"b.qhl x", 2, "a\"b.qhl", "x"},
        {"a quoted name without its end runs to the line's end", "\"a b.qhl", 1, "a b.qhl", ""},
        {"a quoted name longer than 79 characters is cut", quotedLong.c_str(), 2, long100.substr(0, 79), "x"},
    };
    for (const Case& c : cases) {
        // A parse that returns 0 or 1 never writes szStartTopic, so without this a topic from the
        // preceding case would still be there.
        ResetViewerApp();
        EXPECT_EQ(ParseCommandLine(c.cmdLine), c.parts) << c.why;
        EXPECT_EQ(szHelpFile, c.helpFile) << c.why;
        EXPECT_EQ(szStartTopic, c.startTopic) << c.why;
    }
}

TEST(ParseCommandLine, ReadsBackEveryNameAsQuotedForIt) {
    const struct {
        const char* why;
        std::string name;
        std::string line;   // QuoteHelpFileName(name)
    } cases[] = {
        {"a plain name stays as it is", "/t/guide.qhl", "/t/guide.qhl"},
        {"a blank in a folder and in the name", "/t/a b/my guide.qhl", "\"/t/a b/my guide.qhl\""},
        {"a leading blank", " lead.qhl", "\" lead.qhl\""},
        {"quotes are doubled", "\"q\".qhl", "\"\"\"q\"\".qhl\""},
        {"a CR", "a\rb.qhl", "\"a\rb.qhl\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuoteHelpFileName(c.name), c.line) << c.why;
        ResetViewerApp();
        // The topic holds blanks, so a name ended too early or too late shows up in both buffers.
        // For "q".qhl the opening quote is skipped, each doubled quote yields one, and the quote
        // followed by a blank ends the name.
        EXPECT_EQ(ParseCommandLine((c.line + " Keys and scrolling").c_str()), 2) << c.why;
        EXPECT_EQ(szHelpFile, c.name) << c.why;
        // The std::string makes this compare characters; a bare literal would compare addresses.
        EXPECT_EQ(szStartTopic, std::string("Keys and scrolling")) << c.why;
    }
}
