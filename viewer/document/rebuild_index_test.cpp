#include "rebuild_index.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "document_test_support.h"
#include "help_line.h"
#include "report_error.h"
#include "topic_table.h"

namespace {

class RebuildTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDocument(); }
    void TearDown() override { ResetDocument(); }

    // Rebuilds a help file holding the bytes; returns the file's bytes afterwards.
    std::string Rebuild(const std::string& bytes, RebuildFault* pFault = nullptr) {
        path = MakeHelpFile(folder, bytes);
        RebuildFault fault;
        int fDone = RebuildHelpFile(&ofHelp, &fault);
        EXPECT_EQ(fDone, fault.idError == 0 ? 1 : 0) << "the result says what the fault says";
        if (pFault) *pFault = fault;
        return ReadBytes(path);
    }

    // Each index line's offset must lead to a heading line with its text.
    void ExpectIndexFindsItsHeadings(const std::string& file) {
        size_t p = 0;
        int nLines = 0;
        while (p < file.size() && file[p] != '<') {
            size_t end = file.find("\r\n", p);
            ASSERT_NE(end, std::string::npos);
            std::string line = file.substr(p, end - p);
            size_t offset = std::stoul(line.substr(0, 8));
            std::string heading = line.substr(9);
            EXPECT_EQ(file.compare(offset, heading.size(), heading), 0) << "index line " << nLines;
            p = end + 2;
            nLines++;
        }
        EXPECT_GT(nLines, 0);
    }

    ScratchFolder folder;
    std::string path;
};

TEST_F(RebuildTest, TheExampleFileStaysByteForByteTheSame) {
    std::string example = ReadBytes(TestDataPath("example.qhl"));
    ASSERT_EQ(example.size(), 376u);
    RebuildFault result;
    EXPECT_EQ(Rebuild(example, &result), example);
    EXPECT_EQ(result.idError, 0);
    EXPECT_STREQ(result.lpszFault, "");
    EXPECT_TRUE(reportedErrors.empty());
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"help.qhl"});
}

TEST_F(RebuildTest, TheIndexIsMadeFromTheHeadingLinesOfTheBody) {
    const std::string heading244 = "<P>" + std::string(241, 'h');
    struct Case {
        const char* why;
        std::string before;
        std::string after;
    } cases[] = {
        {"stale offsets are corrected",
         CrLfLines({"00000001 <P>One", "00000002 <S>Two", "<P>One", "text", "<S>Two", "more"}),
         CrLfLines({"00000034 <P>One", "00000048 <S>Two", "<P>One", "text", "<S>Two", "more"})},
        {"remarks, empty lines and a longer old index are dropped",
         CrLfLines({"remark about the file", "", "00000000 <P>A", "00000000 <P>Old", "<P>A", "x"}),
         CrLfLines({"00000015 <P>A", "<P>A", "x"})},
        {"white space after the heading mark and trailing blanks are removed",
         CrLfLines({"<P>   Title  ", "<S>\tSub"}),
         CrLfLines({"00000036 <P>Title", "00000051 <S>Sub", "<P>   Title  ", "<S>\tSub"})},
        {"a body whose first line is no heading still starts there",
         CrLfLines({"00000000 <P>A", "<B>intro", "<P>A"}), CrLfLines({"00000025 <P>A", "<B>intro", "<P>A"})},
        {"a heading that occurs twice gets two index lines", CrLfLines({"<P>A", "<P>A"}),
         CrLfLines({"00000030 <P>A", "00000036 <P>A", "<P>A", "<P>A"})},
        {"only upper-case P and S marks count; the third character may be anything",
         CrLfLines({"<P>A", "<p>b", "<Sx", "<Q>c"}),
         CrLfLines({"00000029 <P>A", "00000041 <Sx", "<P>A", "<p>b", "<Sx", "<Q>c"})},
        {"a heading text of 244 characters makes an index line of 255 bytes",
         CrLfLines({heading244}), CrLfLines({"00000255 " + heading244, heading244})},
        {"a lone LF body keeps its line ends and its offsets",
         "00000000 <P>A\n<P>A\nx\n<S>B\n", "00000030 <P>A\r\n00000037 <S>B\r\n<P>A\nx\n<S>B\n"},
        {"a last line without a line end is copied but not indexed",
         std::string("<P>A\r\n<P>B"), CrLfLines({"00000015 <P>A"}) + "<P>A\r\n<P>B"},
    };
    for (const Case& c : cases) {
        RebuildFault result;
        EXPECT_EQ(Rebuild(c.before, &result), c.after) << c.why;
        EXPECT_EQ(result.idError, 0) << c.why;
    }
    EXPECT_TRUE(reportedErrors.empty());
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"help.qhl"});
}

// The index WriteIndex must write for a body: a line for each heading line that
// ReadHelpLine reads from it, one line after the other, at the offset the line
// has once the index is put before the body.
std::string ModelIndex(const std::string& body) {
    FILE* fp = tmpfile();
    fwrite(body.data(), 1, body.size(), fp);
    rewind(fp);
    std::vector<std::pair<long, std::string>> headings;
    char line[CBLINE];
    long lOffset = 0;
    for (int cb; (cb = ReadHelpLine(fp, line, CBLINE)) > 0; lOffset += cb) {
        if (!IsHeadingLine(line)) continue;
        std::string text = TrimLine(line);
        size_t iTitle = 3;
        while (iTitle < text.size() && (text[iTitle] == ' ' || (text[iTitle] >= '\t' && text[iTitle] <= '\r'))) iTitle++;
        headings.push_back({lOffset, text.substr(0, 3) + text.substr(std::min(iTitle, text.size()))});
    }
    fclose(fp);
    long L = 0;
    for (const auto& h : headings) L += static_cast<long>(9 + h.second.size() + 2);
    std::string index;
    for (const auto& h : headings) {
        char sz[16];
        snprintf(sz, sizeof sz, "%08ld ", h.first + L);
        index += sz + h.second + "\r\n";
    }
    return index;
}

// What WriteIndex writes for a body, or "fault: " and what it met.
std::string WrittenIndex(const std::string& body) {
    FILE* src = tmpfile();
    FILE* dst = tmpfile();
    fwrite(body.data(), 1, body.size(), src);
    rewind(src);
    LPCSTR lpszFault = "";
    std::string index;
    if (WriteIndex(src, dst, &lpszFault)) {
        rewind(dst);
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, dst)) > 0;) index.append(buf, n);
    } else {
        index = std::string("fault: ") + lpszFault;
    }
    fclose(src);
    fclose(dst);
    return index;
}

// Every heading line a reader finds gets its index line, and nothing else does,
// wherever lines are cut into pieces of 255 bytes, wherever a "<" stands in a
// line, and wherever all this meets the blocks the body is scanned in.
TEST(WriteIndexTest, EveryHeadingLineAReaderFindsGetsItsIndexLine) {
    const std::string x254(254, 'x');
    const struct {
        const char* why;
        std::string body;
    } cases[] = {
        {"a \"<\" inside a line begins no heading", "text <P>not a heading\r\n<P>Yes\r\nmore <S>no\r\n"},
        {"after a line of 255 bytes with its line end", x254.substr(0, 253) + "\r\n<P>After\r\n"},
        {"a piece of a long line that begins with <P is a heading", x254 + "x<P>Piece\r\n"},
        {"one byte before a piece's start is inside a line", x254 + "<P>No\r\n"},
        {"one byte after a piece's start is inside a line", x254 + "xx<P>No\r\n"},
        {"the third piece of a long line", x254 + "x" + x254 + "x<S>Third piece\r\n"},
        {"a piece that ends right before its line feed", x254 + "x\n<P>After the piece\r\n"},
        {"lone line feeds and carriage returns", "<P>A\n<S>B\rstill B\n\r<P>C\r\n"},
        {"a last heading without a line end is no line", "<P>A\r\n<P>B"},
        {"a last piece of 255 bytes without a line end is a line", "<P>A\r\n<P>B" + std::string(251, ' ')},
        {"a last piece of 254 bytes without a line end is none", "<P>A\r\n<P>B" + std::string(250, ' ')},
        {"a \"<\" as the last byte", "<P>A\r\n<"},
        {"a zero byte cuts a heading's text", std::string("<P>A\0B\r\n<S>C\r\n", 13)},
        {"marks inside lines all over", "<P>A <B>b</B>\r\nx<y<z\r\n<<P>no\r\n<S>Yes <I>i\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(WrittenIndex(c.body), ModelIndex(c.body)) << c.why;

    // The same lines at every place against the end of the first scan block:
    // a heading, a long line with headings at its pieces' starts, marks inside
    // lines, a lone line feed.
    const size_t kBlock = 1 << 20;   // what the rebuild scans at a time
    std::string filler;
    for (int i = 0; filler.size() < kBlock; i++)
        filler += i % 50 == 0 ? "<S>Filler " + std::to_string(i) + "\r\n" : "words <B>and</B> marks of the body\r\n";
    const std::string tail = "<P>Near the end of the block\r\n" + x254 + "x<S>Piece one\r\n" + x254 + "x<" +
                             std::string(254, 'y') + "<S>Piece three\r\nx<P>no\n<P>Last\r\n";
    for (size_t cbBefore = kBlock - 700; cbBefore < kBlock + 30; cbBefore += 7) {
        std::string body = filler.substr(0, cbBefore) + "\r\n" + tail + filler.substr(0, 5000);
        ASSERT_EQ(WrittenIndex(body), ModelIndex(body)) << cbBefore << " bytes before the tail";
    }
}

// A body of text lines with a heading every 40 lines, cbBody bytes long.
std::string LargeBody(size_t cbBody) {
    std::string body;
    for (int i = 0; body.size() < cbBody; i++) {
        body += i % 40 == 0 ? "<P>Topic " + std::to_string(i / 40) + "\r\n" : "Some words of the body.\r\n";
    }
    body.resize(cbBody - 2);
    return body + "\r\n";
}

TEST_F(RebuildTest, ALargeBodyIsCopiedWholeInSeveralBlocks) {
    // The last body has about 4000 headings: an index of several blocks, raised block by block.
    for (size_t cbBody : {size_t(CBCOPYBLOCK), size_t(3 * CBCOPYBLOCK + 1000), size_t(4u << 20)}) {
        std::string body = LargeBody(cbBody);
        std::string after = Rebuild("00000000 <P>stale\r\n" + body);
        ASSERT_GE(after.size(), body.size());
        EXPECT_EQ(after.substr(after.size() - body.size()), body) << cbBody;
        ExpectIndexFindsItsHeadings(after);
    }
    EXPECT_TRUE(reportedErrors.empty());
}

// The index is written before the body copied in the same pass when it is as
// long as the old one, and the body is copied again when it is not; headings
// too many to keep in memory are indexed in a second pass over the body.
TEST_F(RebuildTest, TheBodyStaysWholeWhateverTheNewIndexesLength) {
    std::string body = LargeBody(3 * CBCOPYBLOCK + 1000);
    std::string index = ModelIndex(body);
    std::string manyHeadings;
    while (manyHeadings.size() < (9u << 20)) manyHeadings += "<P>x\r\n";   // 1.6 million headings, 20 MB kept
    const struct {
        const char* why;
        std::string before, after;
    } cases[] = {
        {"an exact index", index + body, index + body},
        {"stale offsets of the same length", std::string(index).replace(0, 8, "00000001") + body, index + body},
        {"an index one line longer", "00000000 <P>Gone\r\n" + index + body, index + body},
        {"an index one line shorter", index.substr(index.find('\n') + 1) + body, index + body},
        {"no index", body, index + body},
        {"more headings than are kept in memory", manyHeadings, ModelIndex(manyHeadings) + manyHeadings},
    };
    for (const auto& c : cases) {
        RebuildFault result;
        std::string after = Rebuild(c.before, &result);
        EXPECT_EQ(after.size(), c.after.size()) << c.why;
        EXPECT_TRUE(after == c.after) << c.why;
        EXPECT_EQ(result.idError, 0) << c.why;
    }
}

TEST_F(RebuildTest, TheRebuiltFileKeepsItsPermissionBits) {
    path = MakeHelpFile(folder, CrLfLines({"<P>A"}));
    chmod(path.c_str(), 0640);
    EXPECT_EQ(RebuildHelpFile(&ofHelp, NULL), 1);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(RebuildTest, AFileThatCannotBeRebuiltIsLeftAsItWas) {
    const std::string long250 = "<P>" + std::string(247, 'h');
    struct Case {
        const char* why;
        std::string bytes;
        int idError;
        const char* fault;
    } cases[] = {
        {"no line begins with '<'", CrLfLines({"00000000 <P>A", "remark"}), IDS_NOBODY, "no line begins with \"<\""},
        {"the only '<' line is the last and has no line end", "00000000 <P>A\r\n<P>A", IDS_NOBODY,
         "no line begins with \"<\""},
        {"an empty file", "", IDS_NOBODY, "no line begins with \"<\""},
        {"a heading text longer than 244 characters", CrLfLines({"<P>A", long250}), IDS_CREATEFILE,
         "a heading line is longer than 244 characters"},
        {"a heading longer than a line read", CrLfLines({"<P>A", "<P>" + std::string(300, 'h')}), IDS_CREATEFILE,
         "a heading line is longer than 244 characters"},
    };
    for (const Case& c : cases) {
        RebuildFault result;
        EXPECT_EQ(Rebuild(c.bytes, &result), c.bytes) << c.why;
        EXPECT_EQ(result.idError, c.idError) << c.why;
        EXPECT_STREQ(result.lpszFault, c.fault) << c.why;
        EXPECT_TRUE(reportedErrors.empty()) << c.why << ": the caller reports";
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"help.qhl"}) << c.why;
    }
}

// A file with a zero byte is no help text for RebuildHelpText, wherever the
// byte lies: the rebuild reads the file once and must see every byte of it.
TEST_F(RebuildTest, AZeroByteAnywhereLeavesTheFileAsItWasForTheTextRebuild) {
    const std::string zero(1, '\0');
    const std::string body = LargeBody(3u << 20);   // past the first blocks the body is scanned in
    const struct {
        const char* why;
        std::string bytes;
    } cases[] = {
        {"in the index", "00000000 <P>A" + zero + "\r\n<P>A\r\ntext\r\n"},
        {"in the first body line", "00000000 <P>A\r\n<P>A" + zero + "\r\n"},
        {"far into a large body", "00000000 <P>Topic 0\r\n" + body.substr(0, 2u << 20) + zero + body.substr(2u << 20)},
        {"in a last line without its end", "00000000 <P>A\r\n<P>A\r\n" + std::string(300, 'x') + zero},
    };
    for (const auto& c : cases) {
        path = MakeHelpFile(folder, c.bytes);
        RebuildFault fault;
        EXPECT_EQ(RebuildHelpText(&ofHelp, &fault), 0) << c.why;
        EXPECT_EQ(fault.idError, IDS_NOTTEXT) << c.why;
        EXPECT_TRUE(ReadBytes(path) == c.bytes) << c.why;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"help.qhl"}) << c.why;
    }
    // Without a zero byte it rebuilds as RebuildHelpFile does.
    std::string text = "00000000 <P>Topic 0\r\n" + body;
    path = MakeHelpFile(folder, text);
    RebuildFault fault;
    ASSERT_EQ(RebuildHelpText(&ofHelp, &fault), 1) << fault.lpszFault;
    std::string rebuilt = ReadBytes(path);
    EXPECT_EQ(Rebuild(text), rebuilt);
}

TEST_F(RebuildTest, AnOffsetThatWouldNeedNineDigitsIsRefused) {
    path = folder / "help.qhl";
    FILE* fp = fopen(path.c_str(), "wb");
    fputs("<P>A\r\n", fp);
    fseek(fp, LMAXOFFSET, SEEK_SET);   // a sparse stretch of zero bytes
    fputs("\r\n<P>B\r\n", fp);
    fclose(fp);
    std::string before = ReadBytes(path);
    OpenFile(path.c_str(), &ofHelp, OF_EXIST);
    RebuildFault result;
    EXPECT_EQ(RebuildHelpFile(&ofHelp, &result), 0);
    EXPECT_EQ(result.idError, IDS_CREATEFILE);
    EXPECT_STREQ(result.lpszFault, "an offset would reach 100000000");
    EXPECT_TRUE(ReadBytes(path) == before);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"help.qhl"});
}

// Files of this process cannot grow past cbLimit bytes while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t cbLimit) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);   // a refused write fails instead of ending the test
        struct rlimit limit = {cbLimit, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    struct rlimit saved_;
    void (*oldHandler_)(int);
};

TEST_F(RebuildTest, AWriteFailureLeavesTheFileByteForByteAndNoTemporaryFile) {
    const std::string bytes = "00000000 <P>Topic 0\r\n" + LargeBody(3 * CBCOPYBLOCK);
    for (rlim_t cbLimit : {rlim_t(10), rlim_t(CBCOPYBLOCK + 100)}) {
        path = MakeHelpFile(folder, bytes);
        RebuildFault result;
        {
            FileSizeLimit limit(cbLimit);
            EXPECT_EQ(RebuildHelpFile(&ofHelp, &result), 0);
        }
        EXPECT_EQ(result.idError, IDS_CREATEFILE) << "limit " << cbLimit;
        EXPECT_STRNE(result.lpszFault, "") << "limit " << cbLimit;
        EXPECT_TRUE(ReadBytes(path) == bytes) << "limit " << cbLimit;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"help.qhl"}) << "limit " << cbLimit;
    }
}

}  // namespace
