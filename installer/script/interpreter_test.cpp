/*
 * Runs small scripts through the interpreter with prepared keys and compares the console output,
 * down to screen clears and boxes. Most checks are tables of cases handed to one helper, which
 * starts each case with empty output and a reset interpreter. Other tests call the label search
 * and the action step directly, to see the section index they store. The last ones cover over-long
 * lines, which are refused only when used, and the waits between jumps that read no key.
 */
#include <cstring>
#include <string>

#include "script_fixture.h"


// A box as the user sees it on a UTF-8 terminal.
static std::string Box(const std::string& text, const char* opening = "\n\n") {
    std::string rule;
    // The rule is appended piece by piece because "─" takes several bytes in UTF-8. Counting bytes
    // of the text gives the right width only while the text is plain ASCII.
    for (size_t i = 0; i < text.size(); i++) rule += "─";
    return std::string(opening) + "\t\t┌" + rule + "┐\n\t\t│" + text + "│\n\t\t└" + rule + "┘\n";
}
static const std::string kWhatToDo = Box("  We have a serious problem in the what to do section.  ");
static const std::string kKeys = Box("  We have a serious problem in the main case of Keys  ");
static const std::string kFatal = Box("  We have a serious problem in the fatal error case.   ");
static const char kNoMatch[] = "No match label, ERROR in the spect file.\n";

// One run of the interpreter. In script, "\n" ends a line of the script file, while "\\n" is the
// script's own escape, which becomes a line feed when the text is shown. Empty keys mean that the
// input ends at the first question.
struct RunCase {
    const char* why;
    std::string script;
    std::string keys;
    std::string expected;  // the console output; "\f" is a screen clear
};

class InterpreterTest : public ScriptFixture {
protected:
    // Runs each script from a fresh interpreter with its keys and checks what the console shows.
    template <size_t N>
    void ExpectRuns(const RunCase (&cases)[N]) {
        for (const RunCase& c : cases) {
            SCOPED_TRACE(c.why);
            out.clear();
            // Clears the last answer as well. Without this, a Y left by one case would match an
            // answer line that comes before any question in the next.
            ResetInterpreter();
            Run(c.script, c.keys);
            EXPECT_EQ(out, c.expected);
        }
    }
};

// Covers the routing of lines and the jumps. For "Y :G MY LABEL" the action starts at the fourth
// character and the label after the last blank, so LABEL is looked up and not found. The stored
// index is then -1, the loop's increment makes it 0, and the first section runs again, where the
// key N ends the run. In "Y:G X" the fourth character is a blank, which is neither G nor Q, so the
// box appears.
TEST_F(InterpreterTest, RunsSectionsAnswersAndJumps) {
    // A FATALERROR section has an end marker before it: running on from the section above stops
    // there, and only a jump gets past it. The marker has an empty label too, so "G" without a
    // label can land on it when the sections before it are all labelled.
    const RunCase cases[] = {
        {"texts of consecutive sections, no line end added",
         "[QUESTIONS]\n\"one \n\"two\\n\n[CONFIRM]\n\"three\n", "", "\fone two\n\fthree"},
        {"lines before the first header never run", "\"header\n[DOS]\n\"body\n", "", "body"},
        {"the run stops at the end marker of a FATALERROR section",
         "[DOS]\n\"a\n[FATALERROR]:F\n\"fatal\n[DOS]\n\"after\n", "", "a"},
        {"a jump runs a FATALERROR section and then the records after it",
         "[CONFIRM]\n?\nY :G F\n[FATALERROR]:F\n\"fatal \n[DOS]\n\"after\n", "y", "\ffatal after"},
        {"GO is G", "[CONFIRM]\n?\nY :GO THERE\n\"skipped\n[DOS]\n\"no\n[DOS]:there\n\"yes\n", "Y", "\fyes"},
        {"empty label jumps to the end marker and ends the run",
         "[CONFIRM]:X\n?\nY :G\n[DOS]:L\n\"no\n[FATALERROR]:F\n", "Y", "\f"},
        {"empty label jumps to the first section without a label",
         "[CONFIRM]:X\n?\nY :G \n[DOS]:L\n\"no\n[DOS]\n\"yes\n", "Y", "\fyes"},
        {"a label with a blank is never matched",
         "[CONFIRM]\n?\nY :G MY LABEL\nN :Q\n[DOS]:MY LABEL\n\"no\n", "YN", std::string("\f") + kNoMatch + "\f"},
        {"the first of two equal labels wins, in any case",
         "[CONFIRM]\n?\nY :G twin\n[DOS]:TWIN\n\"first \n[FATALERROR]:Twin\n\"second\n", "Y", "\ffirst "},
        {"a label not found goes on with the first record",
         "[CONFIRM]\n\"c \n?\nY :G NOWHERE\nN :Q\n", "YN", std::string("\fc ") + kNoMatch + "\fc "},
        {"a jump backwards runs the section again",
         "[QUESTIONS]:AGAIN\n\"ask \n?\nY :G AGAIN\nN :G OUT\n[DOS]:OUT\n\"done\n", "YYN", "\fask \fask \fask done"},
        {"in QUESTIONS the remaining lines run before the jump",
         "[QUESTIONS]\n?\nY :G END\n\"still \n[DOS]\n\"no\n[DOS]:END\n\"end\n", "Y", "\fstill end"},
        {"in CONFIRM a matching answer line ends the section",
         "[CONFIRM]\n?\nY :G END\n\"not shown\n[DOS]:END\n\"end\n", "Y", "\fend"},
        {"Q ends the run", "[CONFIRM]\n?\nN :Q\n\"no\n[DOS]\n\"no\n", "n", "\f"},
        {"Enter gives the default after the last blank", "[CONFIRM]\n? Y/N N\nN :Q\nY :G X\n[DOS]:X\n\"no\n",
         "\r", "\f"},
        {"the space bar gives the default too", "[CONFIRM]\n? N\nN :Q\n[DOS]\n\"no\n", " ", "\f"},
        {"a lower-case default matches only a lower-case answer line",
         "[CONFIRM]\n? y\nY :Q\ny :G X\n[DOS]\n\"no\n[DOS]:X\n\"yes\n", "\r", "\fyes"},
        {"a typed letter is upper-cased and never matches a lower-case line",
         "[CONFIRM]\n?\ny :Q\n\"went on\n", "y", "\fwent on"},
        {"a question without a blank gives an empty answer", "[CONFIRM]\n?\nY :Q\n\"went on\n", "\r",
         "\fwent on"},
        {"keys other than letters, Enter and space are ignored", "[CONFIRM]\n?\nN :Q\n\"no\n", "1!\t\x04n",
         "\f"},
        {"cursor and function keys are ignored as a whole",
         "[CONFIRM]\n?\nY :Q\nA :G X\n\"no\n[DOS]:X\n\"yes\n", "\x1b[A\x1bOP\x1b[15~a", "\fyes"},
        {"an answer line before any question matches nothing", "[CONFIRM]\nY :Q\n\"went on\n", "",
         "\fwent on"},
        {"a question is answered by the answer lines of the next section",
         "[CONFIRM]\n?\n[CONFIRM]\nY :Q\n\"no\n", "Y", "\f\f"},
        {"a letter without its blank is refused with the box", "[CONFIRM]\n?\nY:G X\n[DOS]:X\n\"no\n", "Y",
         "\f" + kWhatToDo},
        {"an action that is neither G nor Q", "[CONFIRM]\n?\nY :X\n", "Y", "\f" + kWhatToDo},
        {"an answer line too short to hold an action", "[CONFIRM]\n?\nY\n", "Y", "\f" + kWhatToDo},
        {"a key that is no section kind", "][DOS]\n\"x\n", "", kKeys},
        {"a lower-case header runs like the upper-case one", "[confirm]\n\"lower\n", "", "\flower"},
        {"a FATALERROR line that is neither text nor comment",
         "[CONFIRM]\n?\nY :G F\n[FATALERROR]:F\n;fine\n\"text\nbad\n", "Y", "\ftext" + kFatal},
        {"a section without lines still clears the screen", "[QUESTIONS]\n[CONFIRM]\n", "", "\f\f"},
        {"a script without sections runs nothing", "; just a comment\n", "", ""},
        {"the end of input at a question ends the run cleanly", "[CONFIRM]\n\"Go? \n?\nY :Q\n", "",
         "\fGo? \nERROR: NO MORE INPUT, THE INSTALLATION STOPS HERE\n"},
    };
    ExpectRuns(cases);
}

TEST_F(InterpreterTest, FindLabelUpperCasesAndComparesExactly) {
    ASSERT_EQ(Load("[DOS]:one\n[DOS]:Two\n[DOS]: three\n"), 1);
    // Arrays rather than literals, as FindLabel upper-cases its argument in place. The blank in
    // "[DOS]: three" belongs to the label, so " THREE" finds it and "three" does not.
    char szTwo[] = "tWo", szThree[] = "three", szSpaced[] = " THREE";
    EXPECT_EQ(FindLabel(szTwo), 1);
    EXPECT_STREQ(SectionTable[0]->szLabel, "ONE");  // labels stay upper-cased
    EXPECT_EQ(FindLabel(szSpaced), 2);
    EXPECT_EQ(FindLabel(szThree), -1);
    EXPECT_EQ(out, kNoMatch);
}

TEST_F(InterpreterTest, DoActionStoresTheTargetBeforeIt) {
    ASSERT_EQ(Load("[DOS]:A\n[DOS]:B\n"), 1);
    // A starting value that neither jump stores, so the checks below prove that DoAction wrote to
    // it.
    int16_t section = 7;
    char szGo[] = "G B", szLost[] = "G C", szQuit[] = "QUIT";
    EXPECT_EQ(DoAction(szGo, &section), 1);
    // B has index 1 and 0 is stored, because RunScript adds one after the section ends.
    EXPECT_EQ(section, 0);
    EXPECT_EQ(DoAction(szLost, &section), 0);
    EXPECT_EQ(section, -1);
    // The first letter alone decides, so QUIT works as Q.
    EXPECT_EQ(DoAction(szQuit, &section), -1);
    // Goes through RunAnswer because DoAction knows only a capital G. RunAnswer upper-cases the
    // action and cuts it at the colon, which leaves "G B".
    char szAction[] = "g b:ignored";
    EXPECT_EQ(RunAnswer(szAction, &section), 1);
    EXPECT_EQ(section, 0);
}

TEST_F(InterpreterTest, MemoryBoxClearsTheScreenFirst) {
    ShowBox(BOX_MEMORY);
    std::string rule;
    // 37 is the inner width of the three text lines below. Box() builds boxes of a single line, so
    // this one is written out.
    for (int i = 0; i < 37; i++) rule += "─";
    EXPECT_EQ(out, "\f\n\n\n\n\n\n\t\t┌" + rule +
                       "┐\n"
                       "\t\t│  I've receive a memory error, your  │\n"
                       "\t\t│  PC may not have enough memory to   │\n"
                       "\t\t│  run the install.                   │\n"
                       "\t\t└" + rule + "┘\n");
}

TEST_F(InterpreterTest, ChecksALinesLengthWhereTheLineIsUsed) {
    const std::string kLong = std::string(80, 'x');  // one more than the work buffer holds
    const std::string kAsk = "[CONFIRM]\n\"Go? \n?\nY :G LONG\nN :G SHORT\n";
    // The number expected is the line's place in the script file, not its index in LineTable.
    auto Refused = [](int iLineNo) {
        return "ERROR: install.inf line " + std::to_string(iLineNo) + ": line longer than 79 characters\n";
    };
    const RunCase cases[] = {
        {"a long text in a branch not taken runs",
         kAsk + "[DOS]:SHORT\n\"short\n[DOS]\n\"end\n[FATALERROR]:LONG\n\"" + kLong + "\n", "N", "\fGo? shortend"},
        {"the same branch taken ends the run with the line's number",
         kAsk + "[DOS]:SHORT\n\"short\n[DOS]\n\"end\n[FATALERROR]:LONG\n\"" + kLong + "\n", "Y",
         "\fGo? " + Refused(11)},
        {"an answer line is used when it is met", "[CONFIRM]\n?\nN :G " + kLong + "\n\"after\n", "N",
         "\f" + Refused(3)},
        {"a DOS line stops before it runs", "[DOS]\n\"before \nREM " + kLong + "\n\"after\n", "",
         "before " + Refused(3)},
        {"a path prompt's default is used only when taken", "[QUESTIONS]\n%D: \"Dir: \n" + kLong + "\n", "C:\\A\n",
         "\fDir: "},
        {"the default taken", "[QUESTIONS]\n%D: \"Dir: \n" + kLong + "\n", "\n", "\fDir: " + Refused(3)},
        {"a MERGE section checks its lines before it opens anything",
         "[MERGE]\nC:\\WINDOWS\\WIN.INI\nqvw=x\nADD:" + kLong + "\n", "", Refused(4)},
        {"the number counts the file's lines, empty ones and headers too",
         "; head\n\n[DOS]\n\n\"" + kLong + "\n", "", Refused(5)},
    };
    ExpectRuns(cases);
}

TEST_F(InterpreterTest, WaitsBetweenJumpsOnlyWhenNoKeyIsReadForLong) {
    struct IdleCase {
        const char* why;
        std::string script;
        std::string keys;
        long cSectionStarts;
        bool fWaits;
    };
    // Goes round for as long as the existence test leaves N as the answer: the N line then jumps
    // back to WAIT without a key being read.
    const std::string kWaitForFile = "[CONFIRM]:WAIT\n&X\nN :G WAIT\n";
    // Each jump calls DosIdle, which is expected to hold back for 20 jumps, to wait at some point
    // within 1000, and not to wait while keys are being read. In the last case 999 keys serve 999
    // section starts, and the thousandth finds the input at its end.
    const IdleCase cases[] = {
        {"a test that jumps back to its own section goes round slowly", kWaitForFile, "", 1000, true},
        {"a few jumps in a row go at full speed", kWaitForFile, "", 20, false},
        {"a loop that reads a key every round never waits", "[CONFIRM]:AGAIN\n?\nY :G AGAIN\n", std::string(999, 'y'),
         1000, false},
    };
    for (const IdleCase& c : cases) {
        SCOPED_TRACE(c.why);
        out.clear();
        ResetInterpreter();
        long cWaits = 0;
        dos::CountIdleWaits(&cWaits);
        // Must follow ResetInterpreter, which removes the limit. Without a limit the file-waiting
        // loop might not end.
        LimitSectionStarts(c.cSectionStarts);
        Run(c.script, c.keys);
        // Only whether any wait took place is checked; the count is printed when the check fails.
        EXPECT_EQ(cWaits > 0, c.fWaits) << cWaits;
    }
}
