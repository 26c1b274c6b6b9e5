/*
 * Exercises a layer that gives DOS paths, files, console and devices on a host with ordinary
 * folders, and checks it against literal results or small byte-by-byte models. The fixture maps
 * drive letters to folders under a scratch root and catches console output in a string, so a test
 * makes its files by host path, calls the layer by DOS path, and looks at the host files again.
 * Drive table, console and environment variables are state of the whole process; a test that
 * changes a variable calls the matching reset, so that the layer takes the new value. Stream tests
 * close or commit before they read a file back, because written text waits in a buffer until then.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dos.h"
#include "dos_internal.h"
#include "dos_testing.h"
#include "test_files.h"

namespace fs = std::filesystem;

// Drives C and D on fresh folders, C current; the console caught.
class DosTest : public ::testing::Test {
protected:
    // The folders are made before the drives are pointed at them. The console is reset before the
    // capture starts, so that keys or output left by an earlier test in the same process do not
    // reach this one.
    void SetUp() override {
        ASSERT_TRUE(scratch.Made());
        fs::create_directories(root / "c");
        fs::create_directories(root / "d");
        // A: is in the table but its folder is never made. That keeps two cases apart: A:\X still
        // maps to a host path, while a letter missing from the table, such as Q:, does not map at
        // all.
        dos::UseOnlyDrives({{'A', (root / "a-is-not-there").string()},
                            {'C', (root / "c").string()},
                            {'D', (root / "d").string()}});
        dos::ResetConsole();
        dos::CaptureConsoleOutput(&out);
    }
    // The capture was given the address of out, which dies with the fixture, so the console is
    // reset while that string still exists.
    void TearDown() override {
        dos::ResetConsole();
    }
    // Gives the host path relative to the scratch root, so that expected values do not depend on
    // where the scratch folder lies. The relative path is worked out on the text alone, without
    // the disk, so names that do not exist yet can be compared as well.
    std::string Map(const char* sz) {
        char szHost[4096];
        if (!dos::MapPath(sz, szHost, sizeof szHost)) return "(not ready)";
        return fs::path(szHost).lexically_relative(root).string();
    }
    // Writes by host path, past the DOS name rules, so tests can plant names that the layer itself
    // would refuse to make. Parent folders are made on the way.
    void Spit(const fs::path& p, const std::string& bytes) {
        fs::create_directories((root / p).parent_path());
        WriteBytes(root / p, bytes);
    }
    // Reads the raw bytes by host path, so CR LF pairs and anything after a Ctrl-Z stay visible.
    std::string Slurp(const fs::path& p) { return ReadBytes(root / p); }
    // Every entry of drive C by path, a folder as "<dir>", a file as its bytes.
    std::map<std::string, std::string> TreeOfC() {
        // A sorted map makes the comparison independent of the order in which the host hands out
        // directory entries. Keys are relative to the drive's folder, as in "QUILL/A.TXT".
        std::map<std::string, std::string> tree;
        for (const auto& e : fs::recursive_directory_iterator(root / "c"))
            tree[fs::relative(e.path(), root / "c").string()] = e.is_directory() ? "<dir>" : ReadBytes(e.path());
        return tree;
    }
    // Must stay ahead of root: members are initialised in the order they are declared, and root
    // takes its path from this one.
    ScratchFolder scratch{"quill-dos"};
    fs::path root{scratch.Path()};
    std::string out;
};

TEST_F(DosTest, MapsDosPathsThroughTheDriveTable) {
    fs::create_directories(root / "c" / "Windows");
    Spit("c/Windows/win.ini", "");
    // Two rows show the dot handling step by step. C:\A\.\B\..\C goes A, A, A\B, A, A\C and ends
    // as c/A/C; in C:\..\..\ETC both steps up stay at the root, so ETC lands in c. D:SUB\X has no
    // leading backslash and starts from D's own current directory, here its root.
    const struct { const char* dos; const char* host; } cases[] = {
        {"C:\\WINDOWS\\WIN.INI", "c/Windows/win.ini"},  // existing names in any case
        {"c:/windows/Win.Ini", "c/Windows/win.ini"},
        {"C:\\WINDOWS\\NEW.TXT", "c/Windows/NEW.TXT"},  // new names as written
        {"\\WINDOWS", "c/Windows"},                     // the current drive
        {"WINDOWS", "c/Windows"},                       // its current directory, the root
        {"D:SUB\\X", "d/SUB/X"},
        {"C:\\..\\..\\ETC", "c/ETC"},                   // never above the drive's root
        {"C:\\A\\.\\B\\..\\C", "c/A/C"},
        {"Q:\\X", "(not ready)"},
        {"A:\\X", "a-is-not-there/X"},
    };
    for (const auto& c : cases) EXPECT_EQ(Map(c.dos), c.host) << c.dos;
}

TEST_F(DosTest, FollowsTheCurrentDriveAndDirectory) {
    fs::create_directories(root / "d" / "APPS");
    // The variable has its effect through ResetDrives, which must follow it. Drives count from 0
    // for A, so D is 3.
    setenv("DOSCURDRIVE", "d", 1);
    dos::ResetDrives();
    EXPECT_EQ(DosCurrentDrive(), 3);
    // The name is relative and in another case than the folder on disk; the directory comes back
    // from its drive's root, as \APPS.
    EXPECT_TRUE(dos::SetDriveCurrentDir('D', "apps"));
    EXPECT_STREQ(dos::DriveCurrentDir('D'), "\\APPS");
    EXPECT_EQ(Map("FILE"), "d/APPS/FILE");
    // C has its own current directory, still the root, so changing D's directory does not move a
    // path that names C.
    EXPECT_EQ(Map("C:FILE"), "c/FILE");
    // A folder that does not exist and a drive that is not mapped are both refused.
    EXPECT_FALSE(dos::SetDriveCurrentDir('D', "\\MISSING"));
    EXPECT_FALSE(dos::SetCurrentDrive('Q'));
}

TEST_F(DosTest, MakesTheDefaultDriveCOnFirstUse) {
    // Without a variable for C the layer falls back on a folder under XDG_DATA_HOME. Both
    // variables are set up before ResetDrives, which makes the layer look at them again.
    unsetenv("DOSDRIVE_C");
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    dos::ResetDrives();
    // Reading the settings must leave the disk alone; the missing parents of drive_c appear when
    // the first folder is made on the drive.
    EXPECT_FALSE(fs::exists(root / "data"));
    EXPECT_EQ(DosMakeDir("C:\\APPS"), 0);
    EXPECT_TRUE(fs::is_directory(root / "data" / "quill" / "drive_c" / "APPS"));
}

TEST_F(DosTest, ServicesAnswerWithDosErrorNumbers) {
    int nError = 0;
    EXPECT_EQ(DosMakeDir("C:\\APPS"), 0);
    // The same folder in another case counts as existing, although the host would allow both names
    // side by side.
    EXPECT_EQ(DosMakeDir("c:\\apps", &nError), -1);
    EXPECT_EQ(nError, 13) << "an existing folder";
    Spit("c/FILE", "x");
    // A file in the way gives 5 where a folder gives 13, so a caller can tell that the name cannot
    // be used as a folder.
    EXPECT_EQ(DosMakeDir("C:\\FILE", &nError), -1);
    EXPECT_EQ(nError, 5) << "a file of that name is no folder";
    // The error argument may be left out; the return value alone tells of the failure.
    EXPECT_EQ(DosMakeDir("C:\\NO\\SUB"), -1);
    EXPECT_EQ(DosMakeDir("Q:\\X", &nError), -1);
    EXPECT_EQ(nError, 15);

    // The answer for mode 6, read and write, has to come from the file's mode bits: the host's own
    // access check would let a superuser write to a 0444 file, and the test would then depend on
    // who runs it. Mode 0 asks whether the name exists.
    chmod((root / "c" / "FILE").c_str(), 0444);
    EXPECT_EQ(DosAccess("C:\\FILE", 0), 0);
    EXPECT_EQ(DosAccess("C:\\FILE", 6), -1) << "read-only, whoever asks";
    EXPECT_EQ(DosAccess("C:\\APPS", 6), 0);
    EXPECT_EQ(DosAccess("C:\\NONE", 0), -1);
    EXPECT_EQ(DosAccess("C:\\APPS\\", 6), 0) << "a folder with its backslash";
    // The trailing backslash asks for a folder. FILE exists but is none, so the error is 3, path
    // not found, and not 2, which a missing file gives below.
    EXPECT_EQ(DosAccess("C:\\FILE\\", 0, &nError), -1) << "a file is no folder";
    EXPECT_EQ(nError, 3);

    Spit("c/B", "b");
    // A rename does not replace an existing file. The refusal must also leave B where it was,
    // since the next line renames it.
    EXPECT_EQ(DosRename("C:\\B", "C:\\FILE"), -1) << "the new name exists";
    EXPECT_EQ(DosRename("C:\\B", "C:\\B2"), 0);
    EXPECT_EQ(Slurp("c/B2"), "b");
    EXPECT_EQ(DosDelete("C:\\B2"), 0);
    EXPECT_EQ(DosDelete("C:\\B2", &nError), -1);
    EXPECT_EQ(nError, 2);

    uint64_t cbFree = 0;
    // The error half asks for a drive number that has no folder in the table.
    EXPECT_EQ(DosFreeSpace(3, &cbFree), 0);
    EXPECT_GT(cbFree, 0u);
    EXPECT_EQ(DosFreeSpace(17, &cbFree), -1);
}

// Covers what text mode does to bytes on the way in and out, and that positions stay byte offsets
// in the file, not counts of the characters handed out.
TEST_F(DosTest, TextFilesJoinCrLfStopAtCtrlZAndKeepBytePositions) {
    Spit("c/T.TXT", "one\r\ntwo\nthree\rx\r\n\x1alost\r\n");
    DOSFILE* pf = DosOpen("C:\\t.txt", "r");
    ASSERT_NE(pf, nullptr);
    char sz[80];
    ASSERT_NE(DosGets(sz, sizeof sz, pf), nullptr);
    EXPECT_STREQ(sz, "one\n");
    long lTwo = DosTell(pf);
    // "one" and its CR LF take 5 bytes in the file, although the caller got 4 characters.
    EXPECT_EQ(lTwo, 5);
    ASSERT_NE(DosGets(sz, sizeof sz, pf), nullptr);
    EXPECT_STREQ(sz, "two\n");
    ASSERT_NE(DosGets(sz, sizeof sz, pf), nullptr);
    EXPECT_STREQ(sz, "three\rx\n") << "a lone CR stays";
    EXPECT_EQ(DosGets(sz, sizeof sz, pf), nullptr) << "Ctrl-Z ends the text";
    // Going back by a seek also lifts the end that the Ctrl-Z set, so reading works again from
    // offset 5. With a buffer of 3 the next read gives two characters and the terminating null.
    EXPECT_EQ(DosSeek(pf, lTwo), 0);
    ASSERT_NE(DosGets(sz, 3, pf), nullptr);
    EXPECT_STREQ(sz, "tw") << "at most cb - 1 characters";
    DosClose(pf);

    // Past a Ctrl-Z by a seek, the next one in the same block ends the text again.
    Spit("c/Z.TXT", "a\r\n\x1a" "b\r\nc\x1a" "d\r\n");
    pf = DosOpen("C:\\z.txt", "r");
    ASSERT_NE(pf, nullptr);
    ASSERT_NE(DosGets(sz, sizeof sz, pf), nullptr);
    EXPECT_EQ(DosGets(sz, sizeof sz, pf), nullptr);
    // The first Ctrl-Z is at offset 3, so 4 is the "b" right behind it. The second one is at
    // offset 8, after "c": the started line is still handed out, without a line feed, and the read
    // after it reports the end.
    EXPECT_EQ(DosSeek(pf, 4), 0);
    ASSERT_NE(DosGets(sz, sizeof sz, pf), nullptr);
    EXPECT_STREQ(sz, "b\n");
    ASSERT_NE(DosGets(sz, sizeof sz, pf), nullptr);
    EXPECT_STREQ(sz, "c") << "cut by the second Ctrl-Z";
    EXPECT_EQ(DosGets(sz, sizeof sz, pf), nullptr);
    DosClose(pf);

    pf = DosOpen("C:\\OUT.TXT", "w");
    ASSERT_NE(pf, nullptr);
    // Two line feeds become CR LF, so 5 characters take 7 bytes: a CR LF b b CR LF.
    EXPECT_EQ(DosPuts("a\nbb\n", pf), 0);
    EXPECT_EQ(DosTell(pf), 7);
    // Offset 3 is the first "b". Writing "c" there gives a CR LF c b CR LF, and the cut at offset
    // 4 leaves a CR LF c. The seek before the cut sets where the file ends.
    EXPECT_EQ(DosSeek(pf, 3), 0);
    EXPECT_EQ(DosPuts("c", pf), 0);
    EXPECT_EQ(DosSeek(pf, 4), 0);
    EXPECT_EQ(DosTruncate(pf), 0);
    EXPECT_EQ(DosClose(pf), 0);
    EXPECT_EQ(Slurp("c/OUT.TXT"), "a\r\nc");
    EXPECT_EQ(DosOpen("C:\\MISSING", "r"), nullptr);
    // T.TXT is made read-only on the host; both modes that write are refused, while reading still
    // works.
    chmod((root / "c" / "T.TXT").c_str(), 0444);
    EXPECT_EQ(DosOpen("C:\\T.TXT", "r+"), nullptr) << "read-only";
    EXPECT_EQ(DosOpen("C:\\T.TXT", "w"), nullptr);
    pf = DosOpen("C:\\T.TXT", "r");
    EXPECT_NE(pf, nullptr);
    DosClose(pf);
    // OUT.TXT exists and can be read, so the refusal comes from the mode string alone.
    EXPECT_EQ(DosOpen("C:\\OUT.TXT", "rb"), nullptr) << "only the modes the run-time knows";
    fs::create_directories(root / "c" / "DIR.INF");
    // The host can open a folder for reading as a plain descriptor, so a layer that merely passed
    // the open on would return a stream here.
    for (const char* szMode : {"r", "r+", "w"}) EXPECT_EQ(DosOpen("C:\\DIR.INF", szMode), nullptr) << "a folder, " << szMode;
}

// The text-mode reading, byte by byte, as a model: what DosGets and DosTell
// must give wherever the lines fall against the blocks the layer reads in.
struct TextModel {
    std::string bytes;
    // Offset of the next byte to take, which is what DosTell must report. It runs ahead of the
    // characters handed out, because a CR LF gives one character and moves it by two.
    size_t pos = 0;
    // Set by a Ctrl-Z and kept over later calls. A caller that moves pos back has to clear it too,
    // as a seek does in the layer.
    bool fEnd = false;
    // Takes at most cb - 1 characters, as DosGets does with room for the null, and keeps the line
    // feed. A line that fills the buffer just before its CR LF gives that line end as a piece of
    // its own, "\n", on the next call. INT_MAX as cb gives whole lines.
    bool Gets(std::string* out, int cb) {
        out->clear();
        if (fEnd) return false;
        while (static_cast<int>(out->size()) < cb - 1 && pos < bytes.size()) {
            char ch = bytes[pos++];
            if (ch == 26) {
                fEnd = true;
                break;
            }
            // A CR is joined with the next byte when that is a line feed; before another byte, or
            // as the last byte of the file, it stays a character like the rest.
            if (ch == '\r' && pos < bytes.size() && bytes[pos] == '\n') ch = bytes[pos++];
            *out += ch;
            if (ch == '\n') break;
        }
        // An empty result means the end. An empty line in the file cannot be mistaken for it,
        // since it gives "\n". Characters before a Ctrl-Z are still returned, and the next call
        // then says false.
        return !out->empty();
    }
};

// A failed read, seek or tell is no end of the file: the stream keeps it, reads
// stop, and DosError, DosCommit and DosClose say so, where a clean end says nothing.
TEST_F(DosTest, AFailureOfAStreamIsToldApartFromItsEnd) {
    Spit("c/T.TXT", "one\r\ntwo\r\n");
    char sz[80];
    // The first row does nothing to the stream and is the control: the same checks must answer 0
    // there and -1 in the other two.
    const struct {
        const char* why;
        std::function<void(DOSFILE*)> fault;  // done before the file is read to its end
        int nError;                           // what DosError and DosClose answer afterwards
    } cases[] = {
        {"the end of the file", [](DOSFILE*) {}, 0},
        {"a read that fails", [](DOSFILE*) { dos::InjectFailure("read", 1); }, -1},
        {"a seek before the start", [](DOSFILE* pf) { EXPECT_EQ(DosSeek(pf, -1), -1); }, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        DOSFILE* pf = DosOpen("C:\\T.TXT", "r+");
        ASSERT_NE(pf, nullptr);
        // The fault comes before the first read, so a failing stream gives no line at all, against
        // two lines in the clean run.
        c.fault(pf);
        int cLines = 0;
        while (DosGets(sz, sizeof sz, pf)) cLines++;
        // The injection is reset before the questions below, so their answers have to come from
        // the failure the stream kept and not from a new one.
        dos::InjectFailure("", 0);
        EXPECT_EQ(cLines, c.nError ? 0 : 2);
        EXPECT_EQ(DosError(pf), c.nError);
        // A failed stream has no position to report, while one at its clean end still has.
        EXPECT_EQ(DosTell(pf) < 0, c.nError != 0) << "no position after a failure";
        EXPECT_EQ(DosCommit(pf), c.nError);
        EXPECT_EQ(DosClose(pf), c.nError);
    }
}

TEST_F(DosTest, TextReadingGivesTheSameLinesAndPositionsAcrossReadBlocks) {
    const size_t kBlock = 64 * 1024;   // what the layer reads at a time
    // Each tail is placed by cbBefore. With kBlock - 40 the filler ends in 24 letters of a started
    // line; 150 more make 174, which an 80-byte buffer takes as 79, 79 and 16 plus the line feed,
    // and the first of these pieces crosses the block's end.
    const struct {
        const char* why;
        size_t cbBefore;   // filler bytes before the tail, so the tail meets the block's end
        std::string tail;
    } cases[] = {
        {"CR LF split by the block's end", kBlock - 1, "\r\nnext\r\n"},
        {"a lone CR at the block's end", kBlock - 1, "\rx\r\n"},
        {"Ctrl-Z just past the block's end", kBlock, "\x1alost\r\n"},
        {"a line longer than the buffer across the end", kBlock - 40, std::string(150, 'w') + "\r\nend"},
        {"no line end at all before the end of the file", 2 * kBlock + 7, ""},
        {"a line three blocks long, lone line feeds after it", 10, std::string(3 * kBlock, 'x') + "\r\na\nb\n\nc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string filler;
        while (filler.size() < c.cbBefore) filler += std::string(30, 'a') + "\r\n";
        // The loop adds lines of 32 bytes and may overshoot; the cut puts the tail at exactly
        // cbBefore. For kBlock - 1, offset 65535, the tail's CR is the last byte of the first
        // block and its line feed the first byte of the second.
        filler.resize(c.cbBefore);
        TextModel model{filler + c.tail};
        Spit("c/BLOCKS.TXT", model.bytes);
        DOSFILE* pf = DosOpen("C:\\BLOCKS.TXT", "r");
        ASSERT_NE(pf, nullptr);
        char sz[80];
        std::string expected;
        // Stays negative until a position near the end of the first block has been seen.
        long lMiddle = -1;
        for (int iLine = 0;; iLine++) {
            bool fModel = model.Gets(&expected, sizeof sz);
            char* p = DosGets(sz, sizeof sz, pf);
            // Both sides must reach the end on the same call; comparing this first keeps the next
            // check from reading a buffer that no line was put into.
            ASSERT_EQ(p != nullptr, fModel) << "line " << iLine;
            if (!fModel) break;
            ASSERT_EQ(std::string(sz), expected) << "line " << iLine;
            ASSERT_EQ(DosTell(pf), static_cast<long>(model.pos)) << "line " << iLine;
            // Takes the first line start beyond offset 65436. For the filler's 32-byte lines that
            // is 65440, so the later seek goes back to just before the block's end, from a stream
            // that has already read to the end of the file.
            if (model.pos > kBlock - 100 && lMiddle < 0) lMiddle = DosTell(pf);
        }
        // Reading again from a position taken before.
        if (lMiddle >= 0) {
            model.pos = static_cast<size_t>(lMiddle);
            // The model may have met a Ctrl-Z on the way; DosSeek lifts that end in the layer, so
            // the model has to forget it as well.
            model.fEnd = false;
            ASSERT_EQ(DosSeek(pf, lMiddle), 0);
            // One call on each side, so the two move on together.
            ASSERT_EQ(DosGets(sz, sizeof sz, pf) != nullptr, model.Gets(&expected, sizeof sz));
            EXPECT_EQ(std::string(sz), expected);
        }
        DosClose(pf);

        // Whole lines, however long, each in one piece, at the same positions.
        TextModel whole{model.bytes};
        pf = DosOpen("C:\\BLOCKS.TXT", "r");
        ASSERT_NE(pf, nullptr);
        for (int iLine = 0;; iLine++) {
            // INT_MAX takes the length limit away: the line of three blocks comes out of the model
            // in one piece, as DosReadLine has to give it.
            bool fModel = whole.Gets(&expected, INT_MAX);
            const char* pch;
            bool fLineEnd;
            // The line comes as a pointer and a length, with the line end left out and told by the
            // flag instead. A negative length is the end, so an empty line, length 0, stays
            // distinct from it.
            long cch = DosReadLine(pf, &pch, &fLineEnd);
            ASSERT_EQ(cch >= 0, fModel) << "whole line " << iLine;
            if (!fModel) break;
            // The line end is added back before comparing, so a last line without one, such as
            // "end", does not pass for a line with one.
            ASSERT_EQ(std::string(pch, static_cast<size_t>(cch)) + (fLineEnd ? "\n" : ""), expected) << "whole line " << iLine;
            ASSERT_EQ(DosTell(pf), static_cast<long>(whole.pos)) << "whole line " << iLine;
        }
        // Running into the end of the file, or a Ctrl-Z, must not count as a failure.
        EXPECT_EQ(DosError(pf), 0);
        DosClose(pf);
    }
}

// The text-mode form of a text, as a stream writes it: each line feed as CR LF.
static std::string FileForm(const std::string& text) {
    std::string bytes;
    // A lone CR goes through unchanged, but a lone line feed gains a CR: "a\rb\n" becomes a CR b
    // CR LF. A copied file can therefore be longer than its source.
    for (char ch : text) bytes += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return bytes;
}

// The length is tested before the bytes, as the line is given by pointer and length and may be
// shorter than four. A line of just "STOP" matches, and so does a longer one that starts with it.
static bool IsStopLine(const char* pch, size_t cch, bool) {
    return cch >= 4 && std::memcmp(pch, "STOP", 4) == 0;
}

// Lines copied in runs come out as DosReadLine and DosWriteLine would copy them
// one by one, wherever the line that stops the copy falls against the blocks,
// and the next read gives that line.
TEST_F(DosTest, CopiedLinesAreTheLinesReadAndStopAtTheLineTheTestNames) {
    const size_t kBlock = 64 * 1024;   // what the layer reads at a time
    // The table is indexed by the byte as unsigned; a plain char may be negative and would index
    // in front of it.
    bool afStopFirst[256] = {};
    afStopFirst[static_cast<unsigned char>('S')] = true;
    // The last row has no stop line, so the copy has to run to the Ctrl-Z and take "last" with it.
    const struct {
        const char* why;
        size_t cbBefore;   // filler lines before the stop line (about that many bytes)
        std::string stop;  // the line that stops the copy, and what follows it
    } cases[] = {
        {"inside the first block", 200, "STOP here\r\nafter\r\n"},
        {"across the end of the block", kBlock - 5, "STOP across\r\nafter\r\n"},
        {"just after the end of the block", kBlock, "STOP after\r\n"},
        {"a last line without its line end", kBlock + 300, "STOP"},
        {"no stop line: to a Ctrl-Z", 3 * kBlock, "last\r\n\x1alost\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // CR LF lines, lone line feeds, a lone CR, and one line longer than a block.
        std::string filler;
        for (int i = 0; filler.size() < c.cbBefore; i++)
            filler += i == 7 ? std::string(kBlock + 10, 'L') + "\r\n" : i % 5 == 0 ? "lone\n" : i % 9 == 0 ? "a\rb\r\n" : "key=value\r\n";
        filler.resize(c.cbBefore);
        if (!filler.empty() && filler.back() == '\r') filler.back() = 'x';  // no CR LF made by the cut
        // Ends the cut line, so that the stop text starts a line of its own at offset cbBefore +
        // 1. For kBlock - 5 that is 65532: "STOP" fills the last four bytes of the first block and
        // " across" lies in the next.
        filler += "\n";
        Spit("c/FROM.TXT", filler + c.stop);
        // What the lines before the stop line are, read one by one.
        TextModel model{filler + c.stop};
        std::string before, line;
        long cBefore = 0;
        // The model's lines up to the stop line, or up to the end if there is none, are what the
        // copy must contain, and their number is what DosCopyLines must return.
        while (model.Gets(&line, INT_MAX) && line.compare(0, 4, "STOP") != 0) {
            before += line;
            cBefore++;
        }
        // Every line tested, and only those that begin with the stop line's first byte.
        const bool* const tables[] = {nullptr, afStopFirst};
        // The table is a shortcut for skipping lines and must not change the result. None of the
        // filler's lines starts with S, so with the table the test function is needed for the stop
        // line alone.
        for (const bool* afFirst : tables) {
            SCOPED_TRACE(afFirst ? "lines told by their first byte" : "every line tested");
            // Both streams are opened anew for each pass: the source has to be read from its start
            // again, and "w" empties the copy of the pass before.
            DOSFILE* pfFrom = DosOpen("C:\\FROM.TXT", "r");
            DOSFILE* pfTo = DosOpen("C:\\TO.TXT", "w");
            ASSERT_NE(pfFrom, nullptr);
            ASSERT_NE(pfTo, nullptr);
            EXPECT_EQ(DosCopyLines(pfFrom, pfTo, IsStopLine, afFirst), cBefore);
            const char* pch;
            bool fLineEnd;
            // The stop line was looked at but not used up, so a plain read from the same stream
            // has to return it. After the Ctrl-Z the read gives the end instead.
            long cch = DosReadLine(pfFrom, &pch, &fLineEnd);
            if (c.stop.compare(0, 4, "STOP") == 0) {
                ASSERT_GE(cch, 4);
                EXPECT_EQ(std::string(pch, 4), "STOP") << "the stop line is read next";
            } else {
                EXPECT_EQ(cch, -1);
            }
            EXPECT_EQ(DosClose(pfFrom), 0);
            EXPECT_EQ(DosClose(pfTo), 0);
            // Compared after both streams are closed, since text may wait in the buffer until
            // then. The source's lone line feeds appear here as CR LF.
            EXPECT_EQ(Slurp("c/TO.TXT"), FileForm(before));
        }
    }
}

// Text written with positions taken and written over
// again, reads and cuts in between, wherever the writes fall against the buffer
// the layer writes through: the file and every position as a model of the text
// mode says, byte by byte.
TEST_F(DosTest, TextWritingGivesTheModelsBytesAndPositionsAcrossTheBuffer) {
    // Kept in file form, with CR LF, so that its size and pos can be compared directly with what
    // DosTell gives.
    std::string model;  // the file's bytes
    size_t pos = 0;     // the stream's position in them
    // Writes at pos as a file does: bytes inside the file are replaced without moving the rest,
    // bytes at the end are added. A line feed counts as two bytes here too, so it overwrites two.
    auto put = [&](const std::string& text) {
        for (char ch : text) {
            std::string bytes = ch == '\n' ? "\r\n" : std::string(1, ch);
            for (char b : bytes) {
                if (pos < model.size()) model[pos] = b;
                else model += b;
                pos++;
            }
        }
    };
    Spit("c/W.TXT", "");
    DOSFILE* pf = DosOpen("C:\\W.TXT", "r+");
    ASSERT_NE(pf, nullptr);
    std::vector<long> marks;
    char sz[80];
    for (int i = 0; i < 5000; i++) {
        // Lines of every length up to a piece, some in several writes, some with
        // more than one line feed, one of them only a line feed.
        std::string text = std::string(static_cast<size_t>(i % 70), static_cast<char>('a' + i % 26));
        // Write 7 is seven letters without a line end, so write 8 goes on in the same line; write
        // 11 carries two line feeds. Writes whose number is a multiple of 70 are empty strings,
        // which must succeed and leave the position alone.
        text += i % 7 == 0 ? "" : i % 11 == 0 ? "\nand\n" : "\n";
        // Taken before the write, so a mark is the offset at which some write begins.
        if (i % 5 == 0) marks.push_back(static_cast<long>(pos));
        ASSERT_EQ(DosPuts(text.c_str(), pf), 0) << "write " << i;
        put(text);
        // The position must count text that is still waiting in the buffer, not just what the file
        // holds so far.
        ASSERT_EQ(DosTell(pf), static_cast<long>(pos)) << "write " << i;
        // Happens five times, first at write 996. There are 200 marks then, and the middle one,
        // number 100, is the start of write 500, far behind the end of the text.
        if (i % 997 == 996) {
            // Back to a position taken before: written over with a text of another
            // length, read on from there, and then on at the end again.
            long lMark = marks[marks.size() / 2];
            ASSERT_EQ(DosSeek(pf, lMark), 0);
            pos = static_cast<size_t>(lMark);
            // Takes 13 bytes in the file, 4 and CR LF and 7, and replaces as many. Nothing behind
            // it moves, so the marks taken earlier stay valid offsets.
            ASSERT_EQ(DosPuts("OVER\nWRITTEN", pf), 0);
            put("OVER\nWRITTEN");
            ASSERT_EQ(DosTell(pf), static_cast<long>(pos));
            ASSERT_EQ(DosSeek(pf, lMark), 0);
            // Read straight after the write and the seek, without a commit: the stream must give
            // back its own new text even if that has not reached the file.
            ASSERT_NE(DosGets(sz, sizeof sz, pf), nullptr);
            EXPECT_STREQ(sz, "OVER\n") << "write " << i;
            // Seeks to the end by the model's size; the loop goes on adding there, and the model's
            // position has to follow.
            ASSERT_EQ(DosSeek(pf, static_cast<long>(model.size())), 0);
            pos = model.size();
        }
    }
    // Cut inside the text, then written on from the cut.
    long lCut = marks[marks.size() / 3];
    // With 1000 marks this is mark 333, the start of write 1665. The cut is made at the stream's
    // position, so the seek has to come first, and what follows is written from the new end.
    ASSERT_EQ(DosSeek(pf, lCut), 0);
    ASSERT_EQ(DosTruncate(pf), 0);
    model.resize(static_cast<size_t>(lCut));
    pos = model.size();
    ASSERT_EQ(DosPuts("last\n", pf), 0);
    put("last\n");
    EXPECT_EQ(DosTell(pf), static_cast<long>(pos));
    EXPECT_EQ(DosError(pf), 0);
    // Closing brings the rest of the text into the file; the comparison below would miss it before
    // this.
    EXPECT_EQ(DosClose(pf), 0);
    EXPECT_EQ(Slurp("c/W.TXT"), model);
}

// The text goes to the file in whole blocks of the buffer, not in the host's
// small ones: what is shorter than a block reaches the file at the commit.
TEST_F(DosTest, TextIsWrittenInWholeBlocksOfTheBuffer) {
    const size_t kBuffer = 64 * 1024;   // what the layer writes at a time
    DOSFILE* pf = DosOpen("C:\\B.TXT", "w");
    ASSERT_NE(pf, nullptr);
    const std::string line = std::string(38, 'x') + "\n";   // 40 bytes in the file
    size_t cb = 0;
    // Stops after 1638 lines, at 65520 bytes, 16 short of a full buffer. The file must still be
    // empty at that point.
    for (; cb + 40 < kBuffer; cb += 40) ASSERT_EQ(DosPuts(line.c_str(), pf), 0);
    EXPECT_EQ(fs::file_size(root / "c" / "B.TXT"), 0u) << "written before a block was full";
    // Ends at 196640 bytes, 32 more than three blocks. As 40 does not divide the block size, lines
    // lie across the block ends, and a size that is a multiple of the block shows that the lines
    // are not written one at a time.
    for (; cb < 3 * kBuffer; cb += 40) ASSERT_EQ(DosPuts(line.c_str(), pf), 0);
    EXPECT_EQ(fs::file_size(root / "c" / "B.TXT") % kBuffer, 0u) << "written in pieces of other sizes";
    EXPECT_EQ(DosCommit(pf), 0);
    // The commit also brings out the part of a block that is left, so the size now equals what was
    // put in.
    EXPECT_EQ(fs::file_size(root / "c" / "B.TXT"), cb);
    EXPECT_EQ(DosClose(pf), 0);
}

TEST_F(DosTest, PrintsCodePage437AsUtf8OrAsciiStandIns) {
    // The character set follows LANG, so the variable is set before the capture begins, here and
    // again for the second half.
    setenv("LANG", "C.UTF-8", 1);
    dos::CaptureConsoleOutput(&out);
    // The bytes are code page 437: 0x82 is é there, and 0xE9 is Θ, not é as it would be in
    // Latin-1. Plain ASCII passes unchanged.
    DosPrint("\xDA\xC4\xBF\xB3\xC0\xD9 \x82t\xE9 plain");
    EXPECT_EQ(out, "┌─┐│└┘ étΘ plain");
    out.clear();
    dos::ResetConsole();
    setenv("LANG", "en_US.ISO-8859-1", 1);
    dos::CaptureConsoleOutput(&out);
    DosPrint("\xDA\xC4\xBF\xB3\xC0\xD9 \x82");
    EXPECT_EQ(out, "+-+|++ ?");
    // The environment belongs to the whole process, so the UTF-8 setting is put back for the tests
    // that follow.
    setenv("LANG", "C.UTF-8", 1);
}

TEST_F(DosTest, KeysFromATerminalAndFromAPipe) {
    // fTyped tells a terminal from a pipe, and the same bytes can mean different keys. Piped CR
    // LF, LF, CR are three Enters, as the pair counts once; typed CR and LF are two. ESC q y gives
    // three keys from a pipe but just y at a terminal, where ESC q is a chord and is swallowed.
    const struct { const char* why; bool fTyped; std::string in; std::string keys; } cases[] = {
        {"letters as they come", false, "aZ", "aZ"},
        {"Enter as 13 from CR, LF or CR LF", false, "\r\n\n\r", "\r\r\r"},
        {"cursor and function keys swallowed", false, "\x1b[A\x1b[1;5C\x1bOP\x1b[15~\x1b[[Ax", "x"},
        {"a broken sequence gives back the Enter after it", false, "\x1b[1\ry", "\ry"},
        {"from a pipe ESC and a letter are two keys", false, "\x1bqy", "\x1bqy"},
        {"at a terminal ESC and a letter are an Alt chord", true, "\x1bqy", "y"},
        {"ESC alone stays a key", false, "\x1b", "\x1b"},
        {"ESC alone stays a key at a terminal", true, "\x1b", "\x1b"},
        {"a terminal's CR and LF are two Enters", true, "\r\n", "\r\r"},
    };
    for (const auto& c : cases) {
        dos::SetConsoleInput(c.in.data(), c.in.size(), c.fTyped);
        std::string keys;
        // Reads until the negative answer that marks the end of the input, so a key too many is
        // noticed as well as one that is lost.
        for (int ch; (ch = DosGetKey()) >= 0;) keys += static_cast<char>(ch);
        EXPECT_EQ(keys, c.keys) << c.why;
    }
}

TEST_F(DosTest, TheLfOfAPipedCrLfIsNeverAnEnterOfItsOwn) {
    // The CR ends the answer; its LF is not an empty line for the next prompt.
    std::string in = "y\r\nC:\\APPS\r\n\r\nn";
    // The input crosses between the two ways of reading: DosGetKey takes the CR after "y", and
    // DosGetLine must drop the line feed that belongs to it, or it would return an empty line
    // instead of the 7 characters of C:\APPS.
    dos::SetConsoleInput(in.data(), in.size());
    EXPECT_EQ(DosGetKey(), 'y');
    EXPECT_EQ(DosGetKey(), 13);
    char sz[256];
    EXPECT_EQ(DosGetLine(sz, sizeof sz), 7);
    EXPECT_STREQ(sz, "C:\\APPS");
    // The same the other way round: the line feed of the line's own end must not show up as a key.
    EXPECT_EQ(DosGetKey(), 13) << "one Enter for the CR LF after the line's own";
    EXPECT_EQ(DosGetKey(), 'n');
}

TEST_F(DosTest, LinesWithDosEditingTypedOrPiped) {
    // The echo "\b \b" steps back, blanks the character and steps back again, once for each
    // character taken away. In the Escape row the first sequence is a function key and is
    // swallowed; the lone ESC then clears the four letters of "junk", and the input ends without
    // an Enter.
    const struct { const char* why; std::string in; const char* line; const char* echo; } cases[] = {
        {"printable characters", "C:\\QUILL\r", "C:\\QUILL", "C:\\QUILL"},
        {"Left takes back the last character", "C:\\QUILL2\x1b[D\r", "C:\\QUILL", "C:\\QUILL2\b \b"},
        {"Left with SS3 and parameters too", "ab\x1bOD\x1b[1;2Dc\r", "c", "ab\b \b\b \bc"},
        {"Backspace as DEL or Ctrl-H", "abc\x7f\x08x\r", "ax", "abc\b \b\b \bx"},
        {"Backspace on an empty line does nothing", "\x7f" "a\r", "a", "a"},
        // At a terminal the Escape key comes alone: a letter right after it is an Alt chord.
        {"Escape clears the line", "junk\x1b" "[2~\x1b", "", "junk\b \b\b \b\b \b\b \b"},
        {"function and cursor keys store nothing", "C:\x1bOP\x1b[15~\x1b[A\x1b[1;5C\\Q\r", "C:\\Q", "C:\\Q"},
        {"control bytes store nothing", "a\tb\x01\r", "ab", "ab"},
        {"LF ends a line too", "abc\nrest", "abc", "abc"},
    };
    for (bool fTyped : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.why) + (fTyped ? ", typed" : ", piped"));
            // The rows share one output string, so it has to be empty before the next line is
            // read.
            out.clear();
            dos::SetConsoleInput(c.in.data(), c.in.size(), fTyped);
            char sz[256];
            EXPECT_EQ(DosGetLine(sz, sizeof sz), static_cast<int>(std::strlen(c.line)));
            EXPECT_STREQ(sz, c.line);
            EXPECT_EQ(out, fTyped ? std::string(c.echo) : "") << "echo only for typed keys";
            // A typed Enter is not shown at once but held back until something else is put out,
            // here by the flush. The Escape row has no Enter, so nothing is waiting there, and
            // piped input shows nothing at any time.
            bool fEnter = c.in.find_first_of("\r\n") != std::string::npos;
            DosFlush();
            EXPECT_EQ(out, fTyped ? std::string(c.echo) + (fEnter ? "\r\n" : "") : "")
                << "the Enter shows with the next output";
        }
    }
}

TEST_F(DosTest, EscapeFromAPipeClearsTheLineAndTheNextKeysCount) {
    // The literal is in two parts because C is a hexadecimal digit and would otherwise become part
    // of the \x1b escape. From a pipe, ESC followed by C is two keys: the first clears "junk", the
    // second begins the new line.
    std::string in = "junk\x1b" "C:\\Q\r";
    dos::SetConsoleInput(in.data(), in.size());
    char sz[256];
    EXPECT_EQ(DosGetLine(sz, sizeof sz), 4);
    EXPECT_STREQ(sz, "C:\\Q");
}

TEST_F(DosTest, LinesFromAPipeEndAndOverflowCleanly) {
    // Four lines: "first" with CR LF, an empty one, one of 300 characters for a buffer of 256, and
    // "last" without a line end.
    std::string lines = "first\r\n\n" + std::string(300, 'x') + "\nlast";
    dos::SetConsoleInput(lines.data(), lines.size());
    char sz[256];
    EXPECT_EQ(DosGetLine(sz, sizeof sz), 5);
    EXPECT_STREQ(sz, "first");
    EXPECT_EQ(DosGetLine(sz, sizeof sz), 0);
    // The buffer still gets the first 255 characters and its null. The other 45 are read and
    // thrown away up to the line feed, so they cannot be taken for the next answer.
    EXPECT_EQ(DosGetLine(sz, sizeof sz), -2) << "longer than the buffer";
    EXPECT_EQ(std::strlen(sz), 255u);
    // A last line without a line end still counts as a line; the call after it reports the end
    // with -1, which an empty line, 0, is kept apart from.
    EXPECT_EQ(DosGetLine(sz, sizeof sz), 4) << "the rest of the long line was dropped";
    EXPECT_STREQ(sz, "last");
    EXPECT_EQ(DosGetLine(sz, sizeof sz), -1);
}

// A line that the caller's test refuses past a length takes nothing more, as a
// full buffer: each key past it beeps instead of showing, and editing goes on.
TEST_F(DosTest, ATypedLineStopsWhereTheCallersTestSaysItIsFull) {
    dos::SetConsoleInput("abcde\x7f" "fg\r", 9, true);
    char sz[256];
    // The length handed to the test includes the new key, so the third is accepted and the fourth
    // refused. Here abc is taken, d and e beep, the DEL removes c, f fits again and g beeps. The
    // result is -2 because keys were refused, though the buffer holds a complete "abf".
    EXPECT_EQ(DosGetLine(sz, sizeof sz, [](const char*, int cch) { return cch <= 3; }), -2);
    EXPECT_STREQ(sz, "abf");
    EXPECT_EQ(out, "abc\a\a\b \bf\a");
}

TEST_F(DosTest, AnEmptyTypedLineLeavesTheCursorForTheDefault) {
    // Enter on an empty line, then the default printed at the kept position: on
    // the prompt's row, with no line end between them.
    dos::SetConsoleInput("\r", 1, true);
    DosPrint("Folder: ");
    // Saved right after the prompt, before any key is read, so the default can later be printed on
    // the same row.
    BiosSaveCursor();
    char sz[16];
    EXPECT_EQ(DosGetLine(sz, sizeof sz), 0);
    // The Enter's line end is still held back at this point. Going back to the saved position must
    // give it up; otherwise the next print would put it out between the prompt and the default.
    BiosRestoreCursor();
    DosPrint("C:\\QUILL");
    DosPrint("\n");
    EXPECT_EQ(out, "Folder: C:\\QUILL\n");
}

TEST_F(DosTest, RunsTheInterpreterOrSaysItCouldNot) {
    // Points at a folder that does not exist, so that no interpreter of the host machine can be
    // found by chance.
    setenv("PATH", (root / "nowhere").c_str(), 1);
    unsetenv("COMSPEC");
    EXPECT_EQ(DosRunCommand("ECHO x"), -1);
    setenv("COMSPEC", "C:\\NONE.COM", 1);
    EXPECT_EQ(DosRunCommand("ECHO x"), -1) << "COMSPEC names no file";
    Spit("c/COMMAND.COM", "#!/bin/sh\n[ \"$1\" = /c ] && exit $2\nexit 99\n");
    chmod((root / "c" / "COMMAND.COM").c_str(), 0755);
    // The name is in another case than the file, so COMSPEC has to go through the same lookup as
    // other DOS paths. Below, a host path has to work too.
    setenv("COMSPEC", "C:\\command.com", 1);
    EXPECT_EQ(DosRunCommand("3"), 3);
    setenv("COMSPEC", (root / "c" / "COMMAND.COM").c_str(), 1);
    // An exit code of 0 is a success of the command, distinct from the -1 for an interpreter that
    // could not be run.
    EXPECT_EQ(DosRunCommand("0"), 0) << "a host path";
    unsetenv("COMSPEC");
    // Removed before the lower-case file is written, so that the 7 can come from that one alone.
    // COMSPEC is unset as well, which leaves the current folder as the place to look.
    fs::remove(root / "c" / "COMMAND.COM");
    Spit("c/command.com", "#!/bin/sh\nexit 7\n");
    chmod((root / "c" / "command.com").c_str(), 0755);
    EXPECT_EQ(DosRunCommand("x"), 7) << "command.com in the current folder";
}

TEST_F(DosTest, GivesTheProgramPathInDosFormOnAMappedDrive) {
    DosInit("dos_test");
    char sz[4096];
    ASSERT_GT(DosProgramPath(sz, sizeof sz), 0);
    // With the program outside the mapped folders there is no DOS form of its path, and the host
    // path is given instead.
    EXPECT_EQ(sz[0], '/') << "this test program lies on no mapped drive";
    std::string self = sz;
    std::string folder = self.substr(0, self.rfind('/'));
    // Maps A to the program's own folder, found from the host path just read. The drives are reset
    // afterwards so that the variable counts.
    setenv("DOSDRIVE_A", folder.c_str(), 1);
    dos::ResetDrives();
    ASSERT_GT(DosProgramPath(sz, sizeof sz), 0);
    std::string name = self.substr(self.rfind('/') + 1);
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(std::string(sz), "A:\\" + name);
    // Three bytes cannot hold the path; the call fails and does not hand out a shortened one.
    EXPECT_EQ(DosProgramPath(sz, 3), -1);
}

// A file built to take an old one's place reaches it only when committed: given
// up, or failing at the last step, it leaves the old bytes and no stray file.
TEST_F(DosTest, ReplacementsLeaveTheOldFileUntilTheyAreCommitted) {
    Spit("c/FILE", "old");
    std::string host = (root / "c" / "FILE").string();
    common::Replacement r;
    // Starts a replacement, fills it and checks that the old name still holds "old", so it can be
    // used until a commit succeeds. The new file lies in the same folder, which keeps the final
    // rename within one file system. Its name starts with a dot and carries the old name, the
    // pattern by which leftovers are recognised.
    auto build = [&](const char* bytes) {
        EXPECT_TRUE(dos::CreateReplacement(host.c_str(), false, r));
        EXPECT_EQ(fs::path(r.temp).parent_path(), root / "c");
        EXPECT_EQ(fs::path(r.temp).filename().string().rfind(".FILE.quill-", 0), 0u) << r.temp;
        EXPECT_TRUE(common::WriteAll(r.fd, bytes, std::strlen(bytes)));
        EXPECT_EQ(Slurp("c/FILE"), "old") << "nothing reaches the old name before the commit";
        return r.temp;
    };
    build("dropped");
    dos::DropReplacement(r);
    EXPECT_EQ(scratch.Names().size(), 2u);
    // Makes the last step fail, after the new file has been written in full: the worst moment for
    // the old one.
    dos::InjectFailure("replace", 1);
    std::string temp = build("failed");
    EXPECT_EQ(dos::CommitReplacement(r), common::kReplaceFailed);
    // Shows that the commit failed because of the injected fault and not for some other reason.
    EXPECT_TRUE(dos::FailureFired());
    EXPECT_EQ(Slurp("c/FILE"), "old");
    // A failed commit cleans up by itself; the caller does not have to drop the replacement
    // afterwards.
    EXPECT_FALSE(FileExists(temp));
    temp = build("new");
    EXPECT_EQ(dos::CommitReplacement(r), common::kReplaced);
    EXPECT_EQ(Slurp("c/FILE"), "new");
    EXPECT_FALSE(FileExists(temp));
    EXPECT_EQ(fs::directory_iterator(root / "c")->path().filename(), "FILE");
}

// DOS names: what each path finds, or makes, on a drive that holds long host
// names, names DOS could not have made and a host file named as a device.
TEST_F(DosTest, NamesAreLookedUpAndMadeByDosRules) {
    for (const char* name : {"longfilename.text", "longfilename1.txt", "longfilename2.txt", "LONGFILE.DOC",
                             "longfilename.doc", "archive.tar.gz", "my file.txt", "nul", "Windows/win.ini",
                             "LongFolderName/x"})
        Spit(fs::path("c") / name, "x");
    fs::create_directories(root / "c" / "QUILL");
    // The 8.3 form keeps eight characters before the dot and three after it, so LONGFILENAME.TEXT
    // becomes LONGFILE.TEX. The two numbered names both become LONGFILE.TXT, so that form finds
    // neither. In a lookup a name that is not found is no error: it maps to the host path as
    // typed, as with c/MY. A null host means refusal, 3 for a bad name or path and 5 for a device.
    const struct { const char* why; const char* dos; bool fMake; const char* host; int nError; } cases[] = {
        {"trailing blanks are dropped", "C:\\QUILL ", false, "c/QUILL", 0},
        {"and trailing dots", "C:\\QUILL.", false, "c/QUILL", 0},
        {"in every name of the path", "C:\\WINDOWS. \\WIN.INI  ", false, "c/Windows/win.ini", 0},
        {"a long name by its exact name", "C:\\LONGFILENAME.TEXT", false, "c/longfilename.text", 0},
        {"and by its 8.3 form when that is unique", "C:\\LONGFILE.TEX", false, "c/longfilename.text", 0},
        {"a long name typed for a long name with the same 8.3 form", "C:\\LONGFILENAME.TEXTILE", false,
         "c/longfilename.text", 0},
        {"an 8.3 form that two long names share finds neither", "C:\\LONGFILE.TXT", false, "c/LONGFILE.TXT", 0},
        {"the name that is the 8.3 form comes before a long one", "C:\\LONGFILENAME.DOCUMENT", false,
         "c/LONGFILE.DOC", 0},
        {"a folder by its 8.3 form", "C:\\LONGFOLD\\X", false, "c/LongFolderName/x", 0},
        {"a host name with two dots by its exact name only", "C:\\ARCHIVE.TAR", false, "c/ARCHIVE.TAR", 0},
        {"a host name with a blank has no 8.3 form", "C:\\MY", false, "c/MY", 0},
        {"a name of only blanks names nothing", "C:\\   ", false, nullptr, 3},
        {"nor one of only dots", "C:\\...\\X", false, nullptr, 3},
        {"a device is no file, whatever the folder holds", "C:\\NUL", false, nullptr, 5},
        {"nor a folder", "C:\\NUL\\X", false, nullptr, 3},
        {"a long name is made in its 8.3 form", "C:\\NEWLONGNAME.TEXT", true, "c/NEWLONGN.TEX", 0},
        {"in the case it is written in", "C:\\NewLongName.text", true, "c/NewLongN.tex", 0},
        {"without its trailing blanks and dots", "C:\\NEW. ", true, "c/NEW", 0},
        {"an existing name is not made again", "C:\\LONGFILE.TEX", true, "c/longfilename.text", 0},
        {"nor one that exists with a trailing blank", "C:\\QUILL ", true, "c/QUILL", 0},
        {"COM5 and LPT4 are names, not devices", "C:\\COM5", true, "c/COM5", 0},
        {"a name with *", "C:\\*.*", true, nullptr, 3},
        {"a name with ?", "C:\\Q?ILL", true, nullptr, 3},
        {"a name of blanks", "C:\\   ", true, nullptr, 3},
        {"a name with a blank inside", "C:\\A B", true, nullptr, 3},
        {"a name with two dots", "C:\\A.B.C", true, nullptr, 3},
        {"a name with nothing before its dot", "C:\\.PROFILE", true, nullptr, 3},
        {"a name with a character DOS forbids", "C:\\A+B", true, nullptr, 3},
        {"and another", "C:\\A;B", true, nullptr, 3},
        {"a control character", "C:\\A\x01", true, nullptr, 3},
        {"a device with an extension is made by nobody", "C:\\NUL.TXT", true, nullptr, 5},
        {"nor with a colon", "C:\\LPT1:", true, nullptr, 5},
        {"in any case", "C:\\clock$", true, nullptr, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        char szHost[4096];
        int nError = 0;
        // Both functions take the same arguments, so fMake merely picks between finding a name and
        // making one, which has stricter rules.
        bool fOk = (c.fMake ? dos::MapNewPath : dos::MapPath)(c.dos, szHost, sizeof szHost, &nError);
        EXPECT_EQ(fOk, c.host != nullptr);
        if (fOk && c.host) {
            EXPECT_EQ(fs::path(szHost).lexically_relative(root).string(), c.host);
        } else if (!fOk) {
            EXPECT_EQ(nError, c.nError);
        }
    }
}

// The disk services through those rules: the result, the DOS error, and every
// entry of drive C afterwards (each row on a fresh drive).
TEST_F(DosTest, ServicesMakeNoNameDosWouldRefuseAndNoDevice) {
    using Tree = std::map<std::string, std::string>;
    // Holds a host file called "nul", so a service that let a device name through to the disk
    // would change this tree.
    const Tree base = {{"QUILL", "<dir>"}, {"QUILL/A.TXT", "a"}, {"nul", "host file"}, {"B.TXT", "b"}};
    // Builds the expected tree from the base: an entry with text is set, one with an empty text is
    // removed. The rename row thus takes out B.TXT and adds BLONGNAM.TEX with the same "b".
    auto with = [&](Tree more) {
        Tree t = base;
        for (auto& [k, v] : more) v.empty() ? (void)t.erase(k) : (void)(t[k] = v);
        return t;
    };
    // Gives -1 if the open is refused and the result of the close otherwise, so a write that fails
    // late is noticed too.
    auto writes = [](const char* szPath) {
        DOSFILE* pf = DosOpen(szPath, "w");
        if (!pf) return -1;
        DosPuts("text\n", pf);
        return DosClose(pf);
    };
    // A row with result -1 and error 0 leaves the number unchecked; those rows go through DosOpen,
    // which is given no place for one.
    const struct { const char* why; std::function<int(int*)> op; int result; int nError; Tree after; } rows[] = {
        {"MD cuts a long name to 8.3", [](int* pn) { return DosMakeDir("C:\\LONGFOLDERNAME", pn); }, 0, 0,
         with({{"LONGFOLD", "<dir>"}})},
        {"MD of *.* makes nothing", [](int* pn) { return DosMakeDir("C:\\*.*", pn); }, -1, 3, base},
        {"MD of Q?ILL", [](int* pn) { return DosMakeDir("C:\\Q?ILL", pn); }, -1, 3, base},
        {"MD of blanks", [](int* pn) { return DosMakeDir("C:\\   ", pn); }, -1, 3, base},
        {"MD of a trailing blank finds the folder", [](int* pn) { return DosMakeDir("C:\\QUILL ", pn); }, -1, 13,
         base},
        {"MD of a device", [](int* pn) { return DosMakeDir("C:\\NUL", pn); }, -1, 5, base},
        {"RD of a device", [](int* pn) { return DosRemoveDir("C:\\NUL", pn); }, -1, 5, base},
        {"RD of a folder that is not empty", [](int* pn) { return DosRemoveDir("C:\\QUILL", pn); }, -1, 5, base},
        {"RD of a file", [](int* pn) { return DosRemoveDir("C:\\B.TXT", pn); }, -1, 3, base},
        {"RD of the root", [](int* pn) { return DosRemoveDir("C:\\", pn); }, -1, 16, base},
        {"a text file made with a long name", [&](int*) { return writes("C:\\QUILL\\README.FIRST"); }, 0, 0,
         with({{"QUILL/README.FIR", "text\r\n"}})},
        {"written into NUL", [&](int*) { return writes("C:\\QUILL\\NUL.TXT"); }, 0, 0, base},
        {"a name DOS refuses is not opened", [&](int*) { return writes("C:\\A*"); }, -1, 0, base},
        {"PRN is never ready", [&](int*) { return writes("PRN"); }, -1, 0, base},
        {"delete of a device", [](int* pn) { return DosDelete("C:\\NUL", pn); }, -1, 5, base},
        {"rename to a long name", [](int* pn) { return DosRename("C:\\B.TXT", "C:\\BLONGNAME.TEXT", pn); }, 0, 0,
         with({{"B.TXT", ""}, {"BLONGNAM.TEX", "b"}})},
        {"rename to a name DOS refuses", [](int* pn) { return DosRename("C:\\B.TXT", "C:\\B?.TXT", pn); }, -1, 3,
         base},
        {"rename to a device", [](int* pn) { return DosRename("C:\\B.TXT", "C:\\AUX", pn); }, -1, 5, base},
        {"rename of a device", [](int* pn) { return DosRename("C:\\CON", "C:\\X", pn); }, -1, 5, base},
        {"a replacement for a device", [](int* pn) { return DosCreateReplacement("C:\\COM1", pn) ? 0 : -1; }, -1, 5,
         base},
        {"a device exists in a folder that is there", [](int* pn) { return DosAccess("C:\\QUILL\\NUL", 6, pn); }, 0,
         0, base},
        {"and not in one that is not", [](int* pn) { return DosAccess("C:\\NONE\\NUL", 0, pn); }, -1, 3, base},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // The drive table holds a path, so the folder behind C can be removed and made again
        // without mapping the drive anew.
        fs::remove_all(root / "c");
        fs::create_directories(root / "c");
        for (const auto& [path, bytes] : base)
            bytes == "<dir>" ? (void)fs::create_directories(root / "c" / path) : Spit(fs::path("c") / path, bytes);
        int nError = 0;
        EXPECT_EQ(row.op(&nError), row.result);
        if (row.result != 0 && row.nError) {
            EXPECT_EQ(nError, row.nError);
        }
        // Compared after refusals as well: an operation that reports an error must not have
        // changed anything on the drive.
        EXPECT_EQ(TreeOfC(), row.after);
    }
}

TEST_F(DosTest, RemovesNoCurrentDirectory) {
    fs::create_directories(root / "c" / "APPS" / "SUB");
    ASSERT_TRUE(dos::SetDriveCurrentDir('C', "\\APPS\\SUB"));
    int nError = 0;
    EXPECT_EQ(DosRemoveDir("C:\\APPS\\SUB", &nError), -1);
    EXPECT_EQ(nError, 16);
    // "." has to be resolved before the comparison with the current directory; comparing the text
    // as typed would let this through.
    EXPECT_EQ(DosRemoveDir(".", &nError), -1);
    EXPECT_EQ(nError, 16) << "the current directory by another name";
    // Once the drive's current directory is elsewhere, the same removal must succeed, so the
    // refusals above came from nothing else.
    ASSERT_TRUE(dos::SetDriveCurrentDir('C', "\\"));
    EXPECT_EQ(DosRemoveDir("C:\\APPS\\SUB", &nError), 0);
    EXPECT_FALSE(fs::exists(root / "c" / "APPS" / "SUB"));
}

TEST_F(DosTest, DevicesAreNamedInAnyFolderWithAnyExtension) {
    fs::create_directories(root / "c" / "WINDOWS");
    // The last name of the path decides, without its extension, colon or trailing blank. In
    // C:\NUL\X that is X, so it is no device. The folder in front must exist: C:\WINDOWS\NUL works
    // because the folder was just made, and C:\NOSUCH\NUL gives -1, an error and not DOSDEV_NONE.
    const struct { const char* path; int nDevice; } cases[] = {
        {"NUL", DOSDEV_NUL},          {"nul.txt", DOSDEV_NUL},      {"C:\\WINDOWS\\NUL", DOSDEV_NUL},
        {"D:NUL.ANY", DOSDEV_NUL},    {"CON", DOSDEV_CON},          {"con:", DOSDEV_CON},
        {"PRN", DOSDEV_PRN},          {"AUX.DAT", DOSDEV_AUX},      {"LPT1", DOSDEV_LPT1},
        {"LPT3:", DOSDEV_LPT3},       {"COM1", DOSDEV_COM1},        {"com4.x", DOSDEV_COM4},
        {"CLOCK$", DOSDEV_CLOCK},     {"NUL ", DOSDEV_NUL},         {"C:\\NOSUCH\\NUL", -1},
        {"NULL", DOSDEV_NONE},        {"COM5", DOSDEV_NONE},        {"LPT4", DOSDEV_NONE},
        {"CONFIG.SYS", DOSDEV_NONE},  {"C:\\WINDOWS", DOSDEV_NONE}, {"C:\\NUL\\X", DOSDEV_NONE},
    };
    for (const auto& c : cases) EXPECT_EQ(DosDevice(c.path), c.nDevice) << c.path;
    EXPECT_STREQ(DosDeviceName(DOSDEV_CLOCK), "CLOCK$");
    EXPECT_STREQ(DosDeviceName(DOSDEV_LPT2), "LPT2");
}

TEST_F(DosTest, NulSwallowsConIsTheConsoleAndTheRestAreNeverReady) {
    setenv("LANG", "C.UTF-8", 1);
    char buf[64];
    int nError = 0;
    // NUL reports the full count as written and gives 0, the end of the file, on the first read.
    EXPECT_EQ(DosDeviceWrite(DOSDEV_NUL, "gone", 4), 4);
    EXPECT_EQ(DosDeviceRead(DOSDEV_NUL, buf, sizeof buf), 0);
    for (int nDevice : {DOSDEV_PRN, DOSDEV_LPT1, DOSDEV_AUX, DOSDEV_COM2, DOSDEV_CLOCK}) {
        EXPECT_EQ(DosDeviceWrite(nDevice, "x", 1, &nError), -1);
        EXPECT_EQ(nError, 29) << "write fault";
        EXPECT_EQ(DosDeviceRead(nDevice, buf, sizeof buf, &nError), -1);
        EXPECT_EQ(nError, 30) << "read fault";
    }
    // The result counts the bytes handed in, 4, although each line character takes three bytes in
    // UTF-8. CR and LF go through as they are.
    EXPECT_EQ(DosDeviceWrite(DOSDEV_CON, "\xC4\xC4\r\n", 4), 4);
    EXPECT_EQ(out, "──\r\n") << "the console shows code page 437";

    // Reading CON from a pipe: its bytes as they are, up to the Ctrl-Z.
    std::string piped = "a\tb\r\n\x1blast\x1a" "after";
    dos::SetConsoleInput(piped.data(), piped.size());
    std::string got;
    // Collects until a read returns 0. The tab and the ESC in front of "last" must survive, so
    // line editing and key decoding play no part here; the Ctrl-Z itself is not returned.
    for (int n; (n = DosDeviceRead(DOSDEV_CON, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    EXPECT_EQ(got, "a\tb\r\n\x1blast");

    // From a terminal: typed lines with DOS's editing, until the line with Ctrl+Z.
    out.clear();
    std::string typed = "one\rtwx\x7fo\r\x1athree\r";
    dos::SetConsoleInput(typed.data(), typed.size(), true);
    // Opened as a text stream: the Enter of a typed line reaches the reader as a line feed.
    DOSFILE* pf = DosOpen("CON", "r");
    ASSERT_NE(pf, nullptr);
    char sz[80];
    std::vector<std::string> lines;
    while (DosGets(sz, sizeof sz, pf)) lines.push_back(sz);
    EXPECT_EQ(DosClose(pf), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"one\n", "two\n"}));
    DosFlush();
    // The DEL is echoed as an erased "x". Ctrl-Z shows as ^Z and ends the reading there: "three"
    // is neither returned nor echoed.
    EXPECT_EQ(out, "one\r\ntwx\b \bo\r\n^Z\r\n");

    // Streams on the devices: NUL takes a text and reads as empty, CON shows it.
    out.clear();
    pf = DosOpen("C:\\NUL.TXT", "w");
    ASSERT_NE(pf, nullptr);
    EXPECT_EQ(DosPuts("nothing\n", pf), 0);
    EXPECT_EQ(DosClose(pf), 0);
    pf = DosOpen("NUL", "r");
    ASSERT_NE(pf, nullptr);
    // The stream on NUL is at its end from the start, and the close still reports success.
    EXPECT_EQ(DosGets(sz, sizeof sz, pf), nullptr);
    EXPECT_EQ(DosClose(pf), 0);
    pf = DosOpen("CON", "w");
    ASSERT_NE(pf, nullptr);
    EXPECT_EQ(DosPuts("shown\n", pf), 0);
    EXPECT_EQ(DosClose(pf), 0);
    // A text stream turns the line feed into CR LF for the console as it does for a file. What was
    // written to NUL must not appear.
    EXPECT_EQ(out, "shown\r\n");
    // CON can be read or written but not opened for both at once, and a device that is never ready
    // is refused when it is opened.
    EXPECT_EQ(DosOpen("CON", "r+"), nullptr);
    EXPECT_EQ(DosOpen("LPT1", "w"), nullptr);
    EXPECT_TRUE(fs::is_empty(root / "c")) << "no device became a file";
}

// A folder as DOS lists it: no hidden host name, no host file named as a
// device, each name with its 8.3 form.
TEST_F(DosTest, ListsAFolderAsDosSeesIt) {
    for (const char* name : {"longfilename.text", "A.TXT", ".hidden", "con.txt", "two.dots.txt"})
        Spit(fs::path("c") / name, "x");
    fs::create_directories(root / "c" / "SUB");
    std::vector<dos::FolderEntry> entries;
    ASSERT_TRUE(dos::ListFolder((root / "c").c_str(), entries));
    std::vector<std::string> shown;
    // Puts the host name, the DOS name and a slash for a folder into one string, so a single
    // comparison checks all three and the order.
    for (const auto& e : entries) shown.push_back(e.name + "=" + e.dosName + (e.fDir ? "/" : ""));
    // Nothing is sorted here, so the listing itself must come in byte order, with capitals first.
    // The 8.3 form keeps the host's case, and a name with two dots has no such form and is listed
    // under its own name.
    EXPECT_EQ(shown, (std::vector<std::string>{"A.TXT=A.TXT", "SUB=SUB/", "longfilename.text=longfile.tex",
                                               "two.dots.txt=two.dots.txt"}));
    // A missing folder is a failure, not an empty listing.
    EXPECT_FALSE(dos::ListFolder((root / "c" / "NONE").c_str(), entries));
}

// A file of ours that a killed run left (a COPY's or a merge's new file, a
// backup's link) goes the next time a name is made or listed in its folder;
// a live run's, a recovery copy and the user's own dot files stay.
TEST_F(DosTest, LeftoversOfAKilledRunGoWhenTheirFolderIsNextUsed) {
    // Gets the number of a process that has certainly ended. The child leaves by _exit, which
    // skips exit handlers and the fixture's clean-up. The parent waits for it, because an ended
    // child that nobody has waited for still counts as a process.
    pid_t pidGone = fork();
    if (pidGone == 0) _exit(0);
    ASSERT_GT(pidGone, 0);
    waitpid(pidGone, nullptr, 0);
    const std::string gone = std::to_string(pidGone), mine = std::to_string(getpid());
    // The pattern is a dot, the name replaced, ".quill-", the process number, a counter and one of
    // three endings. All of these carry the number of the ended process.
    const std::vector<std::string> stale = {".A.TXT.quill-" + gone + "-0.tmp", ".WIN.BAK.quill-" + gone + "-3.bak",
                                            ".X.quill-" + gone + "-1.part"};
    // Each of these misses one part of the pattern: the process is still alive, the ending is
    // .save, or there is no replaced name between the dot and "quill". The last two names are no
    // files of the layer at all.
    const std::vector<std::string> kept = {".A.TXT.quill-" + mine + "-0.tmp", ".WIN.INI.quill-" + gone + "-2.save",
                                           ".profile", ".quill-" + gone + "-0.tmp", "B.TXT"};
    for (const char* folder : {"c/ONE", "c/TWO"})
        for (const auto& names : {stale, kept})
            for (const std::string& name : names) Spit(fs::path(folder) / name, "x");
    // Sorted, because the host hands out directory entries in no fixed order.
    auto names = [&](const char* folder) {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(root / folder)) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    };
    std::vector<std::string> keptSorted = kept;
    std::sort(keptSorted.begin(), keptSorted.end());
    // Making NEW has to clear the folder it is made in, so the stale names are gone and NEW has
    // joined the kept ones.
    EXPECT_EQ(DosMakeDir("C:\\ONE\\NEW"), 0);
    keptSorted.push_back("NEW");
    std::sort(keptSorted.begin(), keptSorted.end());
    EXPECT_EQ(names("c/ONE"), keptSorted) << "a name made in the folder";
    std::vector<dos::FolderEntry> entries;
    // Listing is the second trigger and gets its own folder, which still has its stale files until
    // now. The check reads the disk and not the listing, since that would leave out dot files
    // anyway.
    ASSERT_TRUE(dos::ListFolder((root / "c" / "TWO").c_str(), entries));
    keptSorted.erase(std::find(keptSorted.begin(), keptSorted.end(), "NEW"));
    EXPECT_EQ(names("c/TWO"), keptSorted) << "the folder listed";
}
