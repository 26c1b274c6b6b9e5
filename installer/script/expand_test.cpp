/*
 * Checks the expansion of script texts by its rules, at its length limit and through the printing
 * call. Variables are set first, then a text is expanded in place in a buffer of cchWork bytes,
 * and the return value is compared along with the buffer or the console output. The fixture's out
 * gathers what is printed, so one comparison can cover several calls.
 */
#include <cstring>
#include <string>

#include "expand.h"
#include "script_fixture.h"

using ExpandTest = ScriptFixture;

struct ExpandCase {
    const char* why;
    const char* szIn;
    const char* szOut;
};

TEST_F(ExpandTest, ExpandsEscapesQuotesAndVariables) {
    SetVar('D', "C:\\APPS");
    SetVar('&', "amp");
    const ExpandCase cases[] = {
        {"literal text unchanged", "plain text 123", "plain text 123"},
        {"empty stays empty", "", ""},
        {"quotes vanish", "\"Hello \"there\"", "Hello there"},
        {"escapes in either case", "a\\nb\\Tc\\rd", "a\nb\tc\rd"},
        {"doubled backslash gives one", "C:\\\\DIR", "C:\\DIR"},
        {"backslash eats the next letter", "C:\\DIR", "C:\\IR"},
        {"backslash N is a line feed", "C:\\NEW", "C:\nEW"},
        {"backslash quote is a backslash", "a\\\"b", "a\\b"},
        {"backslash ampersand is an ampersand", "R\\&D", "R&D"},
        {"trailing backslash stays", "end\\", "end\\"},
        {"trailing ampersand vanishes", "end&", "end"},
        {"variable in upper case", "to &D\\\\BIN", "to C:\\APPS\\BIN"},
        {"variable in lower case is the same", "to &d!", "to C:\\APPS!"},
        {"unset variable inserts nothing", "[&X]", "[]"},
        {"two ampersands name the variable &", "&&x", "ampx"},
    };
    for (const ExpandCase& c : cases) {
        // ChrStr writes into its argument, so each literal is copied to a writable buffer first.
        char sz[cchWork];
        std::strcpy(sz, c.szIn);
        EXPECT_EQ(ChrStr(sz), 1) << c.why;
        EXPECT_STREQ(sz, c.szOut) << c.why;
    }
}

TEST_F(ExpandTest, RefusesAnExpansionOver79Characters) {
    SetVar('L', std::string(200, 'v').c_str());
    // The limit applies to the expansion, not to the text as written: two characters here would
    // grow to 200.
    char sz[cchWork] = "&L";
    EXPECT_EQ(ChrStr(sz), 0);
    EXPECT_STREQ(sz, "");

    std::string fits = std::string(70, 'a') + "&L";
    SetVar('L', "123456789");  // 70 + 9 = 79: fits exactly
    std::strcpy(sz, fits.c_str());
    EXPECT_EQ(ChrStr(sz), 1);
    EXPECT_EQ(std::strlen(sz), 79u);
    // One character more: 70 + 10 = 80, so the last digit is refused and the whole text with it.
    SetVar('L', "1234567890");
    std::strcpy(sz, fits.c_str());
    EXPECT_EQ(ChrStr(sz), 0);
}

TEST_F(ExpandTest, ShowTextPrintsTheExpansionOrTheFailure) {
    char sz[cchWork] = "\"Hi\\n";
    EXPECT_EQ(ShowText(sz), 1);
    SetVar('L', std::string(100, 'v').c_str());
    std::strcpy(sz, "&L");
    EXPECT_EQ(ShowText(sz), 0);
    // Both calls are in out: the first drops the quote and turns \n into a line feed, the second
    // prints none of the variable's value.
    EXPECT_EQ(out, "Hi\nError in function ChrStr!!\n");
}
