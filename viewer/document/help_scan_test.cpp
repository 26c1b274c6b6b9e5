// The pieces a topic's text reads as, which the layout draws and the author's
// check judges: each case's bytes, from the line after a heading, and the
// pieces written one a word.
#include "help_scan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Bytes as two-digit hex with commas between: 3C and 42 give "3C,42", and an empty row gives an
// empty string.
std::string Hex(const BYTE* row, int cb) {
    std::string s;
    // Room for a comma, two digits and the terminator.
    char sz[4];
    for (int i = 0; i < cb; i++) {
        snprintf(sz, sizeof sz, "%s%02X", i ? "," : "", row[i]);
        s += sz;
    }
    return s;
}

// One piece as the cases write it.
std::string Piece(int kind, const HELPSCAN& scan) {
    // The fields read here are overwritten by later pieces, so a piece must be written out before
    // the next one is taken.
    switch (kind) {
    case HP_WORD: return "'" + std::string(scan.pWord, static_cast<size_t>(scan.cchWord)) + "'";
    case HP_BLANKS: return "_" + std::to_string(scan.cBlanks);
    case HP_TAB: return "tab";
    case HP_LESS: return "<";
    case HP_TAG: {
        std::string s = "tag";
        if (scan.tag.style & STYLE_BOLD) s += "B";
        if (scan.tag.style & STYLE_ITALIC) s += "I";
        if (scan.tag.style & STYLE_UNDERLINE) s += "U";
        s += std::string(static_cast<size_t>(scan.tag.cSpots), '$');
        if (scan.tag.chPicture) s += scan.tag.chPicture;
        // A tag that begins a picture also has fClosed false, so it is left out here and "-open"
        // marks only a tag that ran to the end of its line.
        if (!scan.tag.chPicture && !scan.tag.fClosed) s += "-open";
        return s;
    }
    case HP_PICTURE_ROW: return "row(" + Hex(scan.rgbRow, scan.cbRow) + ")";
    // fAtEnd tells a picture closed by its data from one that the end of the file cut off.
    case HP_PICTURE_END: return scan.fAtEnd ? "picture-end-of-file" : "picture-end";
    case HP_LINE_END: return "|";
    case HP_EMPTY_LINE: return "empty";
    default: return scan.fAtEnd ? "end-of-file" : "heading";
    }
}

// The pieces of the bytes up to the topic's end, from offset off.
std::string Pieces(const std::string& bytes, long off = 0) {
    FILE* fp = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), fp);
    // The seek also makes the switch from writing to reading valid. The offset must be a line
    // start, since the scan takes its position as one.
    fseek(fp, off, SEEK_SET);
    char line[CBLINE];
    HELPSCAN scan;
    BeginHelpScan(&scan, fp, line);
    std::string out;
    // The bound turns a scan that never reaches the topic's end into a failed comparison instead
    // of a hang.
    for (int i = 0; i < 1000; i++) {
        int kind = NextHelpPiece(&scan);
        out += (out.empty() ? "" : " ") + Piece(kind, scan);
        if (kind == HP_TOPIC_END) break;
    }
    fclose(fp);
    return out;
}

// Each case joins its pieces with blanks. In "<.80", "F>41" the second line gives 0F, whose lone
// digit takes the ">" with it, then 41. The next read meets the end of the file with "F>41" still
// in the buffer, so the scan resumes after that ">" and 41 appears again, as a word. In "<BdU>"
// the d clears the bold already set, which leaves underline alone.
TEST(HelpScan, ReadsATopicsTextAsTheLayoutTakesIt) {
    struct Case {
        const char* why;
        std::string bytes;
        std::string pieces;
    } cases[] = {
        {"words, blanks and a tab; a line end after each line that holds something", "a  bc\tde\r\nf\r\n",
         "'a' _2 'bc' tab 'de' | 'f' | end-of-file"},
        {"trailing blanks are trimmed; a line of blanks is empty, a line of a tab is not", "a  \r\n   \r\n\t\r\n",
         "'a' | empty tab | end-of-file"},
        {"the next heading ends the topic", "a\r\n<S>Next\r\nb\r\n", "'a' | heading"},
        {"a lower-case mark is text", "<p>a\r\n", "tag 'a' | end-of-file"},
        {"a last line without its line end is never read", "a\r\nb", "'a' | end-of-file"},
        {"a lone LF ends a line", "a\nb\n", "'a' | 'b' | end-of-file"},
        {"<<> is a literal <; <<B> is a tag", "a<<>b<<B>c\r\n", "'a' < 'b' tagB 'c' | end-of-file"},
        {"a tag's style is its letters after its last D", "<BI>a<BdU>b<b$>c\r\n",
         "tagBI 'a' tagU 'b' tagB$ 'c' | end-of-file"},
        {"two $ in one tag", "<$$>a<>\r\n", "tag$$ 'a' tag | end-of-file"},
        {"a tag not closed on its line ends there", "a<bx\r\n", "'a' tagB-open | end-of-file"},
        {"a picture's rows, then the text after its >", "<.3C 42>x\r\n",
         "tag. row(3C,42) picture-end 'x' | end-of-file"},
        {"a picture goes on over its lines; a last digit swallows the >", "<,FFF>\r\n81\r\n3C>y\r\n",
         "tag, row(FF,0F) row(81) row(3C) picture-end 'y' | end-of-file"},
        {"a row of no digits is an empty row", "<.\r\n\r\nFF>\r\n",
         "tag. row() row() row(FF) picture-end | end-of-file"},
        {"the style before a picture is the tag's; everything before the data is skipped", "<B$. x> 80>z\r\n",
         "tagB$. row(80) picture-end 'z' | end-of-file"},
        {"a heading met by a picture is read up to its >, and the topic goes on", "<.80\r\n<P>Next\r\nmore\r\n",
         "tag. row(80) row() picture-end 'Next' | 'more' | end-of-file"},
        {"a picture open at the end of the file ends there, the line after its first >", "<.80\r\nF>41\r\n",
         "tag. row(80) row(0F,41) picture-end-of-file '41' | end-of-file"},
        {"a picture open at the end on its tag's own line: the line goes on after the tag, once", "x> ab <.80\r\n",
         "'x>' _1 'ab' _1 tag. row(80) picture-end-of-file | end-of-file"},
    };
    for (const Case& c : cases) EXPECT_EQ(Pieces(c.bytes), c.pieces) << c.why;
}

// What follows a full piece is judged as a line of its own. After 254 x the "<" is the piece's
// last byte, so the tag has no characters and "B>t" is plain text. The picture line holds 256
// zeros: 254 of them make 127 bytes, and the "00>" left over makes one more row and ends the
// picture.
TEST(HelpScan, ALongLineIsReadInPiecesOf255Bytes) {
    const std::string x255(255, 'x');
    struct Case {
        const char* why;
        std::string bytes;
        std::string pieces;
    } cases[] = {
        {"a word across the seam becomes two", x255 + "yy\r\n", "'" + x255 + "' | 'yy' | end-of-file"},
        {"a piece that begins with <P is a heading", x255 + "<P>in\r\n", "'" + x255 + "' | heading"},
        {"a tag across the seam ends at the seam", std::string(254, 'x') + "<B>t\r\n",
         "'" + std::string(254, 'x') + "' tag-open | 'B>t' | end-of-file"},
        {"a picture row line is read 254 bytes at a time", "<.\r\n" + std::string(256, '0') + ">\r\n",
         "tag. row() row(" + Hex(std::vector<BYTE>(127, 0).data(), 127) + ") row(00) picture-end | end-of-file"},
    };
    for (const Case& c : cases) EXPECT_EQ(Pieces(c.bytes), c.pieces) << c.why;
}

// A layout recorded where each line began; a scan begun there reads what the
// whole scan read from there on, and says where its lines are.
TEST(HelpScan, BeginsAtAnyLineStartAndTellsWhereItsLinesAre) {
    // The lines begin at 0, 5, 10 and 17. The last is 268 bytes long, so it is cut after 255 and
    // its rest begins at 272.
    const std::string bytes = "one\r\n<.8\r\n0>two\r\nthree " + std::string(260, 'x') + "\r\n";
    FILE* fp = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), fp);
    rewind(fp);
    char line[CBLINE];
    HELPSCAN scan;
    BeginHelpScan(&scan, fp, line);
    // Before the first piece, offNext is the stream position at which the scan began.
    std::vector<long> starts{scan.offNext};
    std::vector<std::pair<long, bool>> lines;   // each line end's line: where it began, whether it was cut
    for (int kind; (kind = NextHelpPiece(&scan)) != HP_TOPIC_END;) {
        // Only at a line end is offNext the start of a line outside any picture, where a new scan
        // can begin.
        if (kind != HP_LINE_END) continue;
        lines.push_back({scan.offLine, scan.fLineCut});
        starts.push_back(scan.offNext);
    }
    fclose(fp);
    // The second entry is 10, not 5: the picture read its next row from the line at 10, which
    // replaced the tag's line in the buffer before "two" was reached.
    EXPECT_EQ(lines, (std::vector<std::pair<long, bool>>{{0, false}, {10, false}, {17, true}, {272, false}}));
    // Four line ends and the beginning. The check stops the test here, before starts[1] and
    // starts[2] are used.
    ASSERT_EQ(starts.size(), 5u);
    // "three " takes 6 of the 255 bytes, which leaves 249 x in the first piece and 11 in the
    // second.
    const std::string rest = "'three' _1 '" + std::string(249, 'x') + "' | '" + std::string(11, 'x') + "' | end-of-file";
    EXPECT_EQ(Pieces(bytes, starts[1]), "tag. row(08) row(00) picture-end 'two' | " + rest);
    EXPECT_EQ(Pieces(bytes, starts[2]), rest);
}

// A lone digit consumes the character after it. In "FFF>" the third F takes the ">", so nothing
// stops the row, while in "FF>x" the pair is complete and the ">" at index 2 ends it.
TEST(ParseHexRow, ReadsTwoDigitsAByteAndStopsAtWhatIsNoDigit) {
    struct Case {
        const char* text;
        std::string row;
        int iStop;   // -1: the row ran to the end of the line
    } cases[] = {
        {"3C 42", "3C,42", -1}, {"F F", "0F,0F", -1}, {"FFF>", "FF,0F", -1}, {"FF>x", "FF", 2},
        {"  ", "", -1},         {"x", "", 0},         {"a1 G", "A1", 3},
    };
    for (const Case& c : cases) {
        // A writable copy, since ParseHexRow takes and returns a plain char pointer.
        char text[CBLINE];
        snprintf(text, sizeof text, "%s", c.text);
        BYTE row[CBROWBUFFER];
        int cb;
        char* pStop = ParseHexRow(text, row, &cb);
        EXPECT_EQ(Hex(row, cb), c.row) << c.text;
        // The pointer becomes an index into the text, with -1 standing for NULL.
        EXPECT_EQ(pStop ? static_cast<int>(pStop - text) : -1, c.iStop) << c.text;
    }
}

}  // namespace
