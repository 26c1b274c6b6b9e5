// The one wildcard matcher of COPY, DEL and REN, with DOS name.ext rules.
#include <gtest/gtest.h>

#include "wildcards.h"

// A "?" may match nothing only once its part has run out: in "?X.TXT" against "X.TXT" it takes the
// X, and the pattern's own X then finds none left.
TEST(Wildcards, MatchNameAndExtensionApart) {
    const struct { const char* pattern; const char* name; bool fMatch; } cases[] = {
        {"*.*", "README", true},        {"*.*", "A.TXT", true},         {"*", "README", true},
        {"*", "A.TXT", false},          {"*.", "README", true},         {"*.TXT", "a.txt", true},
        {"*.TXT", "A.TXT.BAK", false},  {"*.BAK", "A.TXT.BAK", true},   {"A*B.TXT", "AXYZ.TXT", true},
        {"A?.TXT", "A.TXT", true},      {"A?.TXT", "AB.TXT", true},     {"A?.TXT", "ABC.TXT", false},
        {"?X.TXT", "X.TXT", false},     {"*.T?", "A.T", true},          {"*.T?", "A.TXT", false},
        {"ONE.TXT", "one.txt", true},   {"ONE", "ONE.TXT", false},
    };
    // A failed EXPECT_EQ lets the loop go on, so the pattern and name printed with it tell which
    // row broke.
    for (const auto& c : cases)
        EXPECT_EQ(command::MatchesPattern(c.pattern, c.name), c.fMatch) << c.pattern << " " << c.name;
}

TEST(Wildcards, TemplatesMakeNewNamesPartByPart) {
    const struct { const char* templ; const char* name; const char* result; } cases[] = {
        {"*.BAK", "READ.ME", "READ.BAK"}, {"*.BAK", "README", "README.BAK"}, {"?X*", "ABCD", "AXCD"},
        {"*", "A.TXT", "A"},             {"*.*", "A.TXT", "A.TXT"},         {"NEW.*", "OLD.TXT", "NEW.TXT"},
        {"??.?", "ABC.TXT", "AB.T"},
    };
    for (const auto& c : cases) EXPECT_EQ(command::ApplyTemplate(c.templ, c.name), c.result) << c.templ;
}
