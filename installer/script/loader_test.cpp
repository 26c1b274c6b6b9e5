/*
 * Feeds small scripts to the loader and checks the tables, the return code and the console text
 * that result. The fixture writes the script as install.inf in a fresh current folder and calls
 * LoadScript; the tests then read the global LineTable and SectionTable with their counts. Loading
 * appends to these globals without resetting them, so a test that loads scripts in a loop calls
 * FreeScript before the next one.
 */
#include <string>

#include "script_fixture.h"

using LoaderTest = ScriptFixture;

// For a line that is no header, chKey and szLabel are not looked at, so the cases give 0 and null
// there.
struct HeaderCase {
    const char* why;
    const char* line;
    bool fHeader;
    int16_t chKey;
    const char* szLabel;
};

TEST_F(LoaderTest, RecognisesHeadersAndTakesKeyAndLabel) {
    const HeaderCase cases[] = {
        {"usual form with a label", "[QUESTIONS]:START", true, 'Q', "START"},
        {"lower case keeps its key as written", "[questions]", true, 'q', ""},
        {"closing bracket may be left out", "[DOS", true, 'D', ""},
        {"blank before the closing bracket", "[DOS ]", false, 0, nullptr},
        {"blank before the opening bracket", " [DOS]", false, 0, nullptr},
        {"leading ] makes the key the bracket", "][DOS]", true, '[', ""},
        {"label after the last colon, blanks kept", "[CONFIRM]:a:b: LAB ", true, 'C', " LAB "},
        {"words between ] and the colon ignored", "[MERGE] some words:WIN", true, 'M', "WIN"},
        {"mixed case", "[fAtAlErRoR]:Oops", true, 'f', "Oops"},
        {"only closing brackets", "]]]", false, 0, nullptr},
        {"another name", "[SETUP]", false, 0, nullptr},
        {"name with more letters", "[DOSX]", false, 0, nullptr},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.why);
        FreeScript();
        ASSERT_EQ(Load(std::string(c.line) + "\r\n"), 1);
        if (!c.fHeader) {
            EXPECT_EQ(nLines, 1);
            EXPECT_EQ(nSections, 0);
            continue;
        }
        EXPECT_EQ(nLines, 0);
        SectionRec* pRec = SectionTable[nSections - 1];  // after an end marker for FATALERROR
        // The key is byte 1 of the line as written, while the name match skips leading closing
        // brackets: "][DOS]" matches "[DOS" but its key is '['.
        EXPECT_EQ(pRec->chKey, c.chKey);
        EXPECT_STREQ(pRec->szLabel, c.szLabel);
    }
}

// The length is tested after the newline is cut: an empty line leaves 0 and is skipped, three
// blanks leave 3 and are stored.
TEST_F(LoaderTest, DropsEmptyLinesAndKeepsBlankOnes) {
    ASSERT_EQ(Load("\r\n\n   \r\n\r\n;x\n"), 1);
    ASSERT_EQ(nLines, 2);
    EXPECT_STREQ(LineTable[0], "   ");
    EXPECT_STREQ(LineTable[1], ";x");
}

// A read holds at most 255 characters, so the first piece has no newline to cut; the second read
// brings the other 45.
TEST_F(LoaderTest, SplitsA300CharacterLineInto255And45) {
    ASSERT_EQ(Load(std::string(300, 'x') + "\r\n[DOS]\r\n"), 1);
    ASSERT_EQ(nLines, 2);
    EXPECT_EQ(std::string(LineTable[0]), std::string(255, 'x'));
    EXPECT_EQ(std::string(LineTable[1]), std::string(45, 'x'));
}

TEST_F(LoaderTest, StopsAtCtrlZ) {
    ASSERT_EQ(Load("[DOS]\r\n\"a\r\n\x1a[DOS]\r\n\"b\r\n"), 1);
    EXPECT_EQ(nSections, 1);
    EXPECT_EQ(nLines, 1);
}

TEST_F(LoaderTest, PutsAnEndMarkerBeforeEveryFatalErrorSection) {
    ASSERT_EQ(Load("[FATALERROR]:A\n\"a\n[DOS]\n\"d\n[FATALERROR]:B\n\"b\n"), 1);
    ASSERT_EQ(nSections, 5);
    const int16_t keys[] = {0, 'F', 'D', 0, 'F'};
    for (int i = 0; i < 5; i++) EXPECT_EQ(SectionTable[i]->chKey, keys[i]) << i;
    EXPECT_STREQ(SectionTable[3]->szLabel, "");
    // NewSection sets this marker's first line to 2 and its last to 1; the loader then overwrites
    // both with 0.
    EXPECT_EQ(SectionTable[3]->iFirst, 0);
    EXPECT_EQ(SectionTable[3]->iLast, 0);
    EXPECT_EQ(SectionTable[4]->iFirst, 2);
    EXPECT_EQ(SectionTable[4]->iLast, 2);
}

TEST_F(LoaderTest, GivesEmptySectionsALastLineBeforeTheirFirst) {
    ASSERT_EQ(Load("\"before\n[DOS]\n[DOS]\n\"x\n[CONFIRM]\n"), 1);
    ASSERT_EQ(nSections, 3);
    EXPECT_EQ(SectionTable[0]->iFirst, 1);
    // With one line stored before [DOS], first is 1 and last is 1 - 1 = 0, so a loop from first to
    // last does nothing.
    EXPECT_EQ(SectionTable[0]->iLast, 0);
    EXPECT_EQ(SectionTable[1]->iFirst, 1);
    EXPECT_EQ(SectionTable[1]->iLast, 1);
    EXPECT_EQ(SectionTable[2]->iFirst, 2);
    EXPECT_EQ(SectionTable[2]->iLast, 1);
}

TEST_F(LoaderTest, ReportsAMissingScript) {
    EXPECT_EQ(LoadScript(""), 0);
    EXPECT_EQ(out, "ERROR: INSTALL.INF NOT FOUND\n");
}

TEST_F(LoaderTest, LooksInTheInstallerFolderOnlyForADriveAndFolder) {
    // "X:\" names a drive that is not ready here, so the script there cannot be opened,
    // while a folder without a drive letter sends the loader to the current folder.
    Write("install.inf", "[DOS]\n");
    // An install.inf does exist in the current folder, so 0 here shows that the loader did not
    // fall back to it.
    EXPECT_EQ(LoadScript("X:\\"), 0);
    EXPECT_EQ(LoadScript("/some/host/folder/"), 1);
}

static std::string Repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; i++) r += s;
    return r;
}

struct RefusalCase {
    const char* why;
    std::string script;
    const char* szMessage;  // empty: the script loads
};

TEST_F(LoaderTest, RefusesScriptsOverItsCapacitiesWithOneLine) {
    const RefusalCase cases[] = {
        {"1000 lines fit", Repeat("\"x\n", 1000), ""},
        {"the 1001st line", "[DOS]\n" + Repeat("\"x\n", 1001),
         "ERROR: install.inf line 1002: more than 1000 script lines\n"},
        {"500 records fit", Repeat("[DOS]\n", 500), ""},
        {"the 501st record", Repeat("[DOS]\n", 501), "ERROR: install.inf line 501: more than 500 sections\n"},
        {"a FATALERROR needs room for its end marker", Repeat("[DOS]\n", 499) + "[FATALERROR]\n",
         "ERROR: install.inf line 500: more than 500 sections\n"},
        {"a section line of 80 loads: it is checked where it is used", "[DOS]\n" + std::string(80, 'e') + "\n", ""},
        {"comment lines may be long", "[DOS]\n;" + std::string(200, 'c') + "\n", ""},
        {"header lines before the first section may be long", std::string(255, 'h') + "\n[DOS]\n", ""},
        {"a label of 80", "[DOS]:" + std::string(80, 'L') + "\n",
         "ERROR: install.inf line 1: label longer than 79 characters\n"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.why);
        // A refused load keeps what it had stored so far, which would count against the next
        // case's limits.
        FreeScript();
        out.clear();
        int r = Load(c.script);
        if (*c.szMessage) {
            EXPECT_EQ(r, -2);
            EXPECT_EQ(out, c.szMessage);
        } else {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(out, "");
        }
    }
}
