/*
 * Runs short scripts through the interpreter, with a scratch folder as drive C, and compares the
 * console text in out and the files left behind with what the actions should give. Only the
 * ChkPath test calls an action's function directly. Script lines that begin with a quote print
 * their text, which shows how far a run got and which branch it took. Tests that need a variable
 * or typed keys load the script, set these, and only then run it. Four backslashes in a literal
 * are two in the script and one in the expanded path.
 */
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "actions_internal.h"
#include "script_fixture.h"

using ActionsTest = ScriptFixture;

static const int kD = 'D';  // the variable most tests fill

// A first letter counts as the drive even without a colon, so "apps" becomes A: and PPS; text that
// begins with anything else, such as 2 or a blank, gets the current drive C: in front. The cut to
// 8 characters spares what stands before the first backslash and counts the dot, so FILES.DAT ends
// as FILES.DA.
TEST_F(ActionsTest, ChkPathBringsTypedPathsIntoOneForm) {
    const struct { const char* typed; const char* stored; } cases[] = {
        {"c:\\apps\\files", "C:\\APPS\\FILES"},
        {"apps", "A:PPS"},
        {"d:longdirectoryname", "D:LONGDIRECTORYNAME"},
        {"d:\\apps\\longdirectoryname", "D:\\APPS\\LONGDIRE"},
        {"\\apps\\files", "C:\\APPS\\FILES"},
        {"apps\\files", "A:PPS\\FILES"},
        {"c\\apps", "C:\\APPS"},
        {"c:\\apps\\", "C:\\APPS"},
        {"c:\\", "C:"},
        {"c:\\\\apps\\\\\\files", "C:\\APPS\\FILES"},
        {"c:\\apps\\files.dat", "C:\\APPS\\FILES.DA"},
        {"2apps", "C:2APPS"},
        {" c:\\apps", "C: C:\\APPS"},
    };
    // ChkPath takes no argument: it rewrites VarTable[iPathVar] in place, so the index must name
    // the variable that SetVar fills below.
    iPathVar = 'D';
    for (const auto& c : cases) {
        SetVar('D', c.typed);
        EXPECT_EQ(ChkPath(), 1) << c.typed;
        EXPECT_STREQ(VarTable[kD], c.stored) << c.typed;
    }
    SetVar('D', "c:\\" + std::string(77, 'x'));  // 80 characters: past the working copies
    EXPECT_EQ(ChkPath(), 0);
    // 1 + 77 is 78 characters, and "C:" makes it 80, one more than the 79 allowed.
    SetVar('D', "\\" + std::string(77, 'x'));  // fits typed, not with the drive in front
    EXPECT_EQ(ChkPath(), 0);
}

TEST_F(ActionsTest, MdCreatesEveryLevelAndAcceptsExistingOnes) {
    // The second path has no backslash after its drive and still lands under the root; the third
    // names folders that exist by then and ends in a backslash. "ok" is printed only if all three
    // let the run go on.
    Run("[DOS]\nmd c:\\\\apps\\\\files\nMD C:APPS\\\\SUB\nMD C:\\\\APPS\\\\FILES\\\\\n\"ok\n");
    EXPECT_EQ(out, "ok");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "APPS" / "FILES"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "APPS" / "SUB"));

    out.clear();
    Write("PLAIN", "a file where a folder should be");
    Run("[DOS]\nMD C:\\\\PLAIN\\\\SUB\n\"not reached\n");
    EXPECT_EQ(out, "Error in function MakeDir!!\n");
    out.clear();
    Run("[DOS]\nMD \\\\NODRIVE\n\"not reached\n");
    EXPECT_EQ(out, "Error in function MakeDir!!\n");
}

TEST_F(ActionsTest, ErrorBranchServesOneCommandThatCannotStartAcrossSections) {
    // With no COMSPEC and a PATH that leads nowhere, no command interpreter is found, so COPY
    // fails to start, which is the case ONERROR serves.
    unsetenv("COMSPEC");
    setenv("PATH", (dir / "nowhere").c_str(), 1);
    // The first COPY jumps to BAD although ONERROR stood in an earlier section. Taking the branch
    // disarms it, so the second COPY fails and the run simply goes on to "end"; a branch still
    // armed would jump back to BAD without end.
    Run("[DOS]\nONERROR: G BAD\n\"one \n[DOS]\nCOPY A B\n\"skipped\n"
        "[FATALERROR]:BAD\n\"branch \n[DOS]\nCOPY C D\n\"end\n");
    EXPECT_EQ(out, "one branch end");
}

TEST_F(ActionsTest, AMergeLeavesTheSavedErrorActionAlone) {
    unsetenv("COMSPEC");
    setenv("PATH", (dir / "nowhere").c_str(), 1);
    std::filesystem::create_directories(dir / "WINDOWS");
    Write("WINDOWS/WIN.INI", "[extensions]\r\n\r\n");
    // The merge runs between ONERROR and the command that needs it, and expands texts of its own;
    // if it overwrote the saved action, COPY would not reach BAD.
    Run("[DOS]\nONERROR: G BAD\n[MERGE]\nC:\\\\WINDOWS\\\\WIN.INI\nqvw=x\\n\n[DOS]\nCOPY A B\n\"skipped\n"
        "[FATALERROR]:BAD\n\"branch\n");
    EXPECT_EQ(out, "branch");
}

TEST_F(ActionsTest, ErrorBranchIsNotTakenForACommandThatRunsAndFails) {
    // /bin/false starts and returns a failure code, unlike a command that cannot start. The output
    // also shows that a FATALERROR section is passed over unless something jumps to it.
    setenv("COMSPEC", "/bin/false", 1);
    Run("[DOS]\nONERROR: g bad\nCOPY A B\n\"went on\n[FATALERROR]:BAD\n\"branch\n");
    EXPECT_EQ(out, "went on");
}

TEST_F(ActionsTest, RefusesLinesThatCannotBeCarriedOut) {
    // Each script but those that end in their faulty line has a "no" text that must not appear.
    // The form feed comes first only for QUESTIONS sections. The six ERASE lines are refused
    // before WIN.INI is looked for: the same path gives NOT FOUND in the last case.
    const struct { const char* why; const char* script; const char* expected; } cases[] = {
        {"ONERROR: without G", "[DOS]\nONERROR: Q\n\"no\n", "ERROR: ONERROR: LINE WITHOUT A G ACTION\n"},
        {"path prompt without a colon", "[QUESTIONS]\n%D prompt\nC:\\\\X\n", "\fERROR: PATH PROMPT WITHOUT \":\"\n"},
        {"path prompt as the last line", "[QUESTIONS]\n%D: prompt\n[DOS]\n\"no\n",
         "\fERROR: PATH PROMPT WITHOUT A DEFAULT LINE\n"},
        {"MERGE with one line", "[MERGE]\nC:\\\\WINDOWS\\\\WIN.INI\n",
         "ERROR: MERGE SECTION WITHOUT ITS WIN.INI AND ENTRY LINES\n"},
        {"MERGE of another file", "[MERGE]\nC:\\\\WINDOWS\\\\SYSTEM.INI\nx\n",
         "ERROR: MERGE NEEDS THE PATH OF A WIN.INI IN A FOLDER\n"},
        {"MERGE with six ERASE lines",
         "[MERGE]\nC:\\\\W\\\\WIN.INI\nx\nERASE:[A\nERASE:[B\nERASE:[C\nERASE:[D\nERASE:[E\nERASE:[F\n",
         "ERROR: MERGE SECTION WITH MORE THAN FIVE ERASE LINES\n"},
        {"MERGE of a missing WIN.INI", "[MERGE]\nC:\\\\W\\\\WIN.INI\nx\n", "ERROR: WIN.INI NOT FOUND\n"},
    };
    for (const auto& c : cases) {
        out.clear();
        ResetInterpreter();
        Run(c.script);
        EXPECT_EQ(out, c.expected) << c.why;
    }
}

TEST_F(ActionsTest, TestsAnswerYesOrNo) {
    std::filesystem::create_directories(dir / "APPS");
    Write("RO.TXT", "x");
    chmod((dir / "RO.TXT").c_str(), 0444);
    Write("RW.TXT", "x");
    const struct { const char* line; char answer; } cases[] = {
        {"@C: 0", 'Y'},
        {"@C: 2M", 'Y'},                      // a suffix ends the number: 2 bytes
        {"@C:\\\\APPS 99999999999999999", 'N'},  // more than any disk, no wrap in 64 bits
        {"@C:", 'N'},                          // no size
        {"@Q: 0", 'N'},                        // a drive that is not ready
        {"@c: 0", 'N'},                        // a lower-case letter is no drive number
        {"&D\\\\RW.TXT", 'Y'},  // D holds C:
        {"&D\\\\RO.TXT", 'N'},
        {"&D\\\\APPS", 'Y'},
        {"&D\\\\APPS\\\\", 'Y'},   // a folder with a backslash after it
        {"&0C:\\\\RW.TXT\\\\", 'N'},  // a file is no folder: DOS finds no such path
        {"&D\\\\MISSING", 'N'},
        {"&X", 'N'},  // a variable never entered names nothing, not the current folder
    };
    for (const auto& c : cases) {
        out.clear();
        ResetInterpreter();
        // The tested line only sets chAnswer; the next line turns it into output. On Y it jumps to
        // YES and prints Y, otherwise the run falls through to the text N.
        ASSERT_EQ(Load(std::string("[CONFIRM]\n") + c.line + "\nY :G YES\n\"N\n[FATALERROR]:YES\n\"Y\n"), 1);
        SetVar('D', "C:");
        RunScript();
        EndRun();
        EXPECT_EQ(out, std::string("\f") + c.answer) << c.line;
    }
}

TEST_F(ActionsTest, AskPathStoresTypedOrDefaultValues) {
    // The last case shows that typed characters are data: the quote and &c are stored as they are,
    // not expanded as script text would be, while the leading a still becomes the drive.
    const struct { const char* keys; const char* value; const char* shown; } cases[] = {
        {"d:\\apps\\longdirectoryname\n", "D:\\APPS\\LONGDIRE", "Where? "},
        {"\n", "C:\\APPS", "Where? c:\\apps"},  // printed as written, stored upper-cased
        {"a\"b&c\n", "A:\"B&C", "Where? "},
    };
    for (const auto& c : cases) {
        out.clear();
        ResetInterpreter();
        ASSERT_EQ(Load("[QUESTIONS]\n%d: \"Where? \nc:\\\\apps\n\"[&D]\n"), 1);
        dos::SetConsoleInput(c.keys, std::strlen(c.keys));
        RunScript();
        EXPECT_EQ(out, std::string("\f") + c.shown + "[" + c.value + "]") << c.keys;
        EndRun();
    }
}

// The prompt takes a typed path only as far as it fits the 79 characters of
// ChkPath's copies with its drive in front, so a long path is cut, never refused.
TEST_F(ActionsTest, AskPathTakesALongPathAsFarAsItFitsWithItsDrive) {
    // Each value is 79 characters long, but the typed part kept differs: 78 when only the colon is
    // added, 79 when drive and colon were typed, 77 when the current drive goes in front.
    const struct { std::string typed; std::string value; } cases[] = {
        {std::string(300, 'x'), "X:" + std::string(77, 'X')},        // a letter: its colon added
        {"c:" + std::string(300, 'y'), "C:" + std::string(77, 'Y')},  // drive and colon typed
        {std::string(300, '5'), "C:" + std::string(77, '5')},        // the current drive added
    };
    for (const auto& c : cases) {
        out.clear();
        ResetInterpreter();
        ASSERT_EQ(Load("[QUESTIONS]\n%D: \"Where? \nC:\\\\APPS\n\"&D\n"), 1);
        std::string keys = c.typed + "\n";
        dos::SetConsoleInput(keys.data(), keys.size());
        RunScript();
        EXPECT_EQ(out, "\fWhere? " + c.value) << c.typed;
        EndRun();
    }
}

// ---- WIN.INI -----------------------------------------------------------------------

static const char kMergeScript[] =
    "[MERGE]\nC:\\\\WINDOWS\\\\WIN.INI\nqvw=&D\\\\VIEWER.EXE ^.qvw\\n\nERASE:[Viewer]\n"
    "ADD:[Viewer]\\n\nADD:Dir=&D\\n\n";

class MergeTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        std::filesystem::create_directories(dir / "WINDOWS");
    }
    std::string Ini(const char* name = "WIN.INI") {
        return ReadBytes(dir / "WINDOWS" / name);
    }
    // Starts from a reset interpreter, so one test can merge several times. ASSERT_EQ needs a
    // function returning void and on failure leaves only Merge, not the calling test.
    void Merge(const std::string& script = kMergeScript) {
        ResetInterpreter();
        ASSERT_EQ(Load(script), 1);
        SetVar('D', "C:\\APPS");
        RunScript();
        EndRun();
    }
};

static const char kOldIni[] =
    "[windows]\r\nload=\r\n[extensions]\r\ntxt=notepad.exe ^.txt\r\nQVW=old.exe ^.qvw\r\n"
    "wri=write.exe ^.wri\r\n\r\n[Viewer]\r\nDir=C:\\OLD\r\n\r\n[intl]\r\nsCountry=USA\r\n";
// The old QVW line goes, whatever its case, and the new entry, in lower case, ends the extensions
// section in place of its blank line. The erased Viewer section comes back at the end of the file,
// where ADD texts keep their case and a blank line follows.
static const char kNewIni[] =
    "[windows]\r\nload=\r\n[extensions]\r\ntxt=notepad.exe ^.txt\r\nwri=write.exe ^.wri\r\n"
    "qvw=c:\\apps\\viewer.exe ^.qvw\r\n[intl]\r\nsCountry=USA\r\n[Viewer]\r\nDir=C:\\APPS\r\n\r\n";

TEST_F(MergeTest, RewritesTheExampleAndKeepsTheOldFileAsWinBak) {
    // The script says WIN.INI but the file is win.ini: it must be found in any case and keep its
    // own name.
    Write("WINDOWS/win.ini", kOldIni);
    Write("WINDOWS/WIN.BAK", "an older backup");
    Merge();
    EXPECT_EQ(out, "");
    EXPECT_EQ(Ini("win.ini"), kNewIni);
    EXPECT_EQ(Ini("WIN.BAK"), kOldIni);
    EXPECT_FALSE(std::filesystem::exists(dir / "WINDOWS" / "WIN.TMP"));

    // The first result holds the merge's own entry and Viewer section; both are removed and
    // written again in the same places. The backup now holds the text from before this second run.
    Merge();  // a second run of the same merge changes nothing more
    EXPECT_EQ(Ini("win.ini"), kNewIni);
    EXPECT_EQ(Ini("WIN.BAK"), kNewIni);
}

TEST_F(MergeTest, HandlesTheEdgesOfTheExtensionsSection) {
    // Longer than the 79 columns in which a [ is looked for, so a copy that stopped there would
    // lose the last 21 characters.
    const std::string longLine = std::string(100, 'L');
    // A [ ends a section even inside a line, as link=[y] does, but only within the first 79
    // columns: after 79 letters it is the 80th character and plain text. Erasing is stricter,
    // since " [Viewer]" with its blank is kept. Where the file ends without a line end, as after
    // txt=n, one is added before the entry.
    const struct { const char* why; std::string before; std::string after; } cases[] = {
        {"no extensions section: no entry", "[windows]\r\nx=1\r\n", "[windows]\r\nx=1\r\n[Viewer]\r\nDir=C:\\APPS\r\n\r\n"},
        {"QVW in any case and with a blank before =",
         "[Extensions]\r\nqvw=a\r\nQvW =b\r\nqvwx=c\r\n\r\n",
         "[Extensions]\r\nqvwx=c\r\nqvw=c:\\apps\\viewer.exe ^.qvw\r\n[Viewer]\r\nDir=C:\\APPS\r\n\r\n"},
        {"a [ inside an erased section ends the removal",
         "[Viewer]\r\nDir=x\r\nlink=[y]\r\nz=1\r\n", "link=[y]\r\nz=1\r\n[Viewer]\r\nDir=C:\\APPS\r\n\r\n"},
        {"an erased section at the end goes to the end", "[a]\r\n[Viewer]\r\nDir=x\r\n",
         "[a]\r\n[Viewer]\r\nDir=C:\\APPS\r\n\r\n"},
        {"a header with a blank before its bracket", " [Viewer]\r\n", " [Viewer]\r\n[Viewer]\r\nDir=C:\\APPS\r\n\r\n"},
        {"a 100-character line is copied whole", "[a]\r\n" + longLine + "\r\n",
         "[a]\r\n" + longLine + "\r\n[Viewer]\r\nDir=C:\\APPS\r\n\r\n"},
        {"an extensions section at the end without a blank line",
         "[extensions]\r\ntxt=n", "[extensions]\r\ntxt=n\r\nqvw=c:\\apps\\viewer.exe ^.qvw\r\n[Viewer]\r\nDir=C:\\APPS\r\n\r\n"},
        {"a second extensions section is copied as it is",
         "[extensions]\r\nqvw=1\r\n\r\n[extensions]\r\nqvw=2\r\n\r\n",
         "[extensions]\r\nqvw=c:\\apps\\viewer.exe ^.qvw\r\n[extensions]\r\nqvw=2\r\n\r\n[Viewer]\r\nDir=C:\\APPS\r\n\r\n"},
        {"a header with a blank before its bracket still ends the extensions section",
         "[extensions]\r\na=1\r\n [x]\r\n",
         "[extensions]\r\na=1\r\nqvw=c:\\apps\\viewer.exe ^.qvw\r\n [x]\r\n[Viewer]\r\nDir=C:\\APPS\r\n\r\n"},
        {"a [ past column 79 is part of its line, which stays whole inside the section",
         "[extensions]\r\n" + std::string(79, 'a') + "[b]\r\n",
         "[extensions]\r\n" + std::string(79, 'a') + "[b]\r\nqvw=c:\\apps\\viewer.exe ^.qvw\r\n[Viewer]\r\nDir=C:\\APPS\r\n\r\n"},
        {"a header directly after the extensions header",
         "[extensions]\r\n[b]\r\n", "[extensions]\r\nqvw=c:\\apps\\viewer.exe ^.qvw\r\n[b]\r\n[Viewer]\r\nDir=C:\\APPS\r\n\r\n"},
    };
    for (const auto& c : cases) {
        Write("WINDOWS/WIN.INI", c.before);
        out.clear();
        Merge();
        EXPECT_EQ(out, "") << c.why;
        EXPECT_EQ(Ini(), c.after) << c.why;
        // WIN.BAK still holds the previous case's text when a merge starts, so this also shows
        // that each merge replaces it.
        EXPECT_EQ(Ini("WIN.BAK"), c.before) << c.why;
    }
}

TEST_F(MergeTest, AStaleTemporaryFileNeverReplacesWinIni) {
    Write("WINDOWS/WIN.INI", kOldIni);
    // Where file names differ by case, both stale files exist side by side, and a search in any
    // case could pick either instead of the file just written.
    Write("WINDOWS/win.tmp", "stale");
    Write("WINDOWS/WIN.tmp", "stale too");
    Merge();
    EXPECT_EQ(Ini(), kNewIni);
    EXPECT_EQ(Ini("WIN.BAK"), kOldIni);
}

TEST_F(MergeTest, AnAddTextThatCannotBeExpandedChangesNothing) {
    Write("WINDOWS/WIN.INI", kOldIni);
    ResetInterpreter();
    // &L&L expands to 100 characters, which ChrStr refuses; AddInfo then adds its own message. The
    // absent WIN.BAK shows that the run ends before a backup is made.
    ASSERT_EQ(Load("[MERGE]\nC:\\\\WINDOWS\\\\WIN.INI\nqvw=x\\n\nADD:&L&L\n"), 1);
    SetVar('L', std::string(50, 'l'));
    RunScript();
    EndRun();
    EXPECT_EQ(out, "Error in function ChrStr!!\nError in function AddInfo!!\n");
    EXPECT_EQ(Ini(), kOldIni);
    EXPECT_FALSE(std::filesystem::exists(dir / "WINDOWS" / "WIN.TMP"));
    EXPECT_FALSE(std::filesystem::exists(dir / "WINDOWS" / "WIN.BAK"));
}

TEST_F(MergeTest, LeavesAReadOnlyWinIniAlone) {
    Write("WINDOWS/WIN.INI", kOldIni);
    chmod((dir / "WINDOWS" / "WIN.INI").c_str(), 0444);
    Merge();
    // A WIN.INI that cannot be written gets the same message as a missing one.
    EXPECT_EQ(out, "ERROR: WIN.INI NOT FOUND\n");
    EXPECT_EQ(Ini(), kOldIni);
    EXPECT_FALSE(std::filesystem::exists(dir / "WINDOWS" / "WIN.BAK"));
}

TEST_F(MergeTest, LeavesAReadOnlyWinBakAndWinIniAlone) {
    Write("WINDOWS/WIN.INI", kOldIni);
    Write("WINDOWS/WIN.BAK", "kept backup");
    chmod((dir / "WINDOWS" / "WIN.BAK").c_str(), 0444);
    Merge();
    EXPECT_EQ(out, "ERROR: WIN.BAK IS READ-ONLY, WIN.INI NOT CHANGED\n");
    EXPECT_EQ(Ini(), kOldIni);
    EXPECT_EQ(Ini("WIN.BAK"), "kept backup");
    // Equal contents would not reveal a merge that cleared the read-only state before giving up,
    // so the mode is checked too.
    EXPECT_EQ(std::filesystem::status(dir / "WINDOWS" / "WIN.BAK").permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
    EXPECT_FALSE(std::filesystem::exists(dir / "WINDOWS" / "WIN.TMP"));
}

TEST_F(MergeTest, ErasingTheExtensionsSectionWritesNoEntry) {
    Write("WINDOWS/WIN.INI", "[extensions]\r\ntxt=n\r\n[intl]\r\n");
    Merge("[MERGE]\nC:\\\\WINDOWS\\\\WIN.INI\nqvw=x\\n\nERASE: [extensions]\n");
    // With its section erased, the qvw entry has no place to go. The closing blank line is written
    // even without ADD lines.
    EXPECT_EQ(Ini(), "[intl]\r\n\r\n");
}

TEST_F(MergeTest, AFailureAtAnyStepLeavesWinIniAsItWas) {
    for (const char* szService : {"write", "commit", "replace"}) {
        // Fails the nth call of the service, one call further each round, until a merge finishes
        // without reaching the nth; that round ends the loop. The files are written afresh before
        // the failure is armed, and it is disarmed before the checks.
        for (int n = 1;; n++) {
            Write("WINDOWS/WIN.INI", kOldIni);
            Write("WINDOWS/WIN.BAK", "old backup");
            dos::InjectFailure(szService, n);
            out.clear();
            Merge();
            bool fFired = dos::FailureFired();
            dos::InjectFailure("", 0);
            if (!fFired) break;
            EXPECT_EQ(Ini(), kOldIni) << szService << " " << n;
            EXPECT_FALSE(std::filesystem::exists(dir / "WINDOWS" / "WIN.TMP")) << szService << " " << n;
            EXPECT_NE(out.find("WIN.INI NOT CHANGED"), std::string::npos) << szService << " " << n << out;
        }
    }
}
