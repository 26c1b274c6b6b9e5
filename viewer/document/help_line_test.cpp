/*
 * Checks line reading, trimming and heading recognition, each by a table of cases that prints its
 * reason on failure. The reading cases pass through a temporary file, because the reader takes a
 * stream; the others work on strings in memory. Pieces are compared by exact length, so line ends
 * and zero bytes count too.
 */
#include "help_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// Every piece that ReadHelpLine returns for the bytes, with its exact length.
static std::vector<std::string> Pieces(const std::string& bytes) {
    // tmpfile opens in binary mode, so CR LF and zero bytes come back as written.
    FILE* fp = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), fp);
    // A stream must be repositioned between writing and reading.
    rewind(fp);
    std::vector<std::string> pieces;
    char buf[CBLINE];
    // 0 ends the loop; an unfinished last line gives it just as the end of the file does.
    int cb;
    while ((cb = ReadHelpLine(fp, buf, CBLINE)) > 0) pieces.emplace_back(buf, cb);
    fclose(fp);
    return pieces;
}

TEST(ReadHelpLine, SplitsTheFileIntoLinesAndPiecesOf255Bytes) {
    // With CR LF this is 302 bytes: a piece of 255, then 45 characters and the line end, 47 bytes.
    const std::string long300 = std::string(300, 'x');
    // fgets stops at its limit of 255 bytes before it meets the end, so feof is still false and
    // the piece counts.
    const std::string exact255 = std::string(255, 'y');
    struct Case {
        const char* why;
        std::string bytes;
        std::vector<std::string> pieces;
    } cases[] = {
        {"CR LF lines keep their line ends", "ab\r\ncd\r\n", {"ab\r\n", "cd\r\n"}},
        {"a lone LF ends a line too", "ab\ncd\n", {"ab\n", "cd\n"}},
        {"an empty line is a line", "\r\n\r\n", {"\r\n", "\r\n"}},
        {"a 300-byte line comes in a piece of 255 and the rest", long300 + "\r\n",
         {std::string(255, 'x'), std::string(45, 'x') + "\r\n"}},
        {"a line of 255 bytes with its line end fills one piece", std::string(253, 'z') + "\r\n",
         {std::string(253, 'z') + "\r\n"}},
        {"a last line without a line end is no line", "ab\r\ncd", {"ab\r\n"}},
        {"a last piece cut at 255 bytes is a line; nothing follows it", exact255, {exact255}},
        {"an empty file has no line", "", {}},
        {"a zero byte inside a line is counted", std::string("a\0b\r\n", 5), {std::string("a\0b\r\n", 5)}},
    };
    for (const Case& c : cases) EXPECT_EQ(Pieces(c.bytes), c.pieces) << c.why;
}

TEST(TrimLine, RemovesTrailingLineEndsAndBlanksOnly) {
    struct Case {
        const char* in;
        const char* out;
        const char* why;
    } cases[] = {
        {"text \r\n", "text", "blank, CR and LF at the end all go"},
        {"text\r\r\n\n", "text", "several line ends go"},
        {" \r\n \n", "", "a line of only such characters becomes empty"},
        {"", "", "the empty text stays empty"},
        {"two words", "two words", "a blank inside stays"},
        {"tab\t\r\n", "tab\t", "a tab is not trimmed"},
        {" lead", " lead", "leading blanks stay"},
    };
    for (const Case& c : cases) {
        char buf[CBLINE];
        // TrimLine writes into its argument, so the literal is copied first.
        snprintf(buf, sizeof buf, "%s", c.in);
        // This call does the trimming that the next check looks at, and must stay before it.
        EXPECT_EQ(TrimLine(buf), buf) << c.why;
        EXPECT_STREQ(buf, c.out) << c.why;
    }
}

TEST(IsHeadingLine, OnlyAMainOrSubTopicMarkBeginsAHeading) {
    struct Case {
        const char* line;
        bool fHeading;
        const char* why;
    } cases[] = {
        {"<P>Title\r\n", true, "a main topic"},
        {"<S>Title\r\n", true, "a sub-topic"},
        {"<P", true, "the mark alone"},
        {"<p>Title\r\n", false, "marks are upper case"},
        {"<B>bold\r\n", false, "a style tag is not a heading"},
        {"<", false, "a lone '<' ends before its mark"},
        {"", false, "an empty line"},
        {" <P>Title", false, "the mark must begin the line"},
    };
    for (const Case& c : cases) EXPECT_EQ(IsHeadingLine(c.line), c.fHeading) << c.why;
}
