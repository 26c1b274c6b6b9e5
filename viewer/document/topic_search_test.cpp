/*
 * Checks which topics a search finds and in what order, where its matches stand among the layout's
 * words, and what happens when the file changes or is gone. The fixture writes a help file and
 * loads its index first, because the search takes topic offsets and titles from that global table.
 * Two helpers parse the typed words, run the search or the walk through one topic, and turn the
 * result into plain values to compare.
 */
#include "topic_search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "document_test_support.h"
#include "report_error.h"
#include "testdata/search_cases.h"
#include "topic_table.h"

namespace {

class TopicSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDocument();
        MakeHelpFile(folder, ReadBytes(TestDataPath("search.qhl")));
        // A fatal failure here skips the test body, so no test runs against a table that did not
        // load.
        ASSERT_EQ(LoadIndex(&ofHelp), 1);
        ASSERT_EQ(nTopics, 4);
    }
    void TearDown() override { ResetDocument(); }

    // The topics found, as qhltool search prints them.
    std::string Found(const char* lpszWords) {
        SEARCHWORDS words;
        // Parsing clears the whole struct first; blank text leaves cWords at 0, for which the
        // search returns 1 with no hits.
        ParseSearchWords(lpszWords, &words);
        std::vector<SEARCHHIT> hits;
        int idError = 0;
        EXPECT_EQ(SearchTopics(&ofHelp, &words, &hits, &idError), 1);
        std::string out;
        for (const SEARCHHIT& hit : hits) {
            char szTitle[CCHENTRY];
            CopyTopicTitle(hit.iTopic, szTitle, sizeof szTitle);
            out += std::to_string(hit.iTopic) + "\t" + szTitle + "\t" + std::to_string(hit.cMatches) + "\n";
        }
        return out;
    }

    std::vector<std::vector<int>> Matches(int16_t n, const char* lpszWords) {
        SEARCHWORDS words;
        ParseSearchWords(lpszWords, &words);
        std::vector<SEARCHMATCH> matches;
        int idError = 0;
        EXPECT_EQ(FindTopicMatches(&ofHelp, n, &words, &matches, &idError), 1);
        std::vector<std::vector<int>> out;
        for (const SEARCHMATCH& m : matches) out.push_back({m.iWordFrom, m.ichFrom, m.iWordTo, m.ichTo});
        return out;
    }

    ScratchFolder folder;
};

TEST_F(TopicSearchTest, FindsTheTopicsThatHoldEveryWordBestFirst) {
    for (const SearchCase& c : kSearchCases) EXPECT_EQ(Found(c.lpszWords), c.lpszFound) << c.lpszWhy;
}

TEST_F(TopicSearchTest, TheWordsOfASearchAreItsBlankSeparatedWordsFoldedEachOnce) {
    SEARCHWORDS words;
    // 0xC4 + 0x20 gives 0xE4, and the third word folds to the same text as the first, so two
    // remain.
    EXPECT_EQ(ParseSearchWords("  Win.BAK\t\xC4rger win.bak  ", &words), 2);
    EXPECT_STREQ(words.rgszWord[0], "win.bak");
    EXPECT_STREQ(words.rgszWord[1], "\xE4rger") << "accented capitals fold as in find";
    EXPECT_EQ(ParseSearchWords("   ", &words), 0);
    EXPECT_EQ(Found("   "), "") << "blanks search nothing";
}

// The matches are counted in the words the layout places, so the viewer can
// mark them: each scanner word and literal "<" is one, a tag none.
TEST_F(TopicSearchTest, TheMatchesOfATopicAreWhereTheLayoutPlacesTheirWords) {
    // The numbers are iWordFrom, ichFrom, iWordTo, ichTo, the last one past the match. For
    // "win.bak," the pieces begin at 0 and 7; the match ends at 8, its last character, 7, lies in
    // the second piece, and 8 - 7 gives {7, 0, 8, 1}.
    struct Case {
        const char* why;
        int16_t n;
        const char* words;
        std::vector<std::vector<int>> matches;
    } cases[] = {
        {"each match in the order of the text, of the words typed", 1, "page printer",
         {{2, 0, 2, 7}, {7, 0, 7, 7}, {10, 0, 10, 4}, {13, 0, 13, 7}}},
        {"a match inside a word", 2, "bak", {{7, 4, 7, 7}}},
        {"a match over two words a tag joins", 2, "win.bak,", {{7, 0, 8, 1}}},
        {"where two words match, the longer", 2, "win win.bak", {{7, 0, 7, 7}, {10, 0, 10, 3}}},
        {"only the title holds it: no match in the text", 3, "limits", {}},
        {"no such topic", 9, "page", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Matches(c.n, c.words), c.matches) << c.why;
}

// The search counts in the text it keeps, the walk through a topic reads the
// topic again: in the kit's guide both find the same places.
TEST_F(TopicSearchTest, TheSearchCountsTheMatchesTheWalkThroughATopicFinds) {
    const char* guide = std::getenv("QUILL_SOURCE_DIR");
    MakeHelpFile(folder, ReadBytes(std::string(guide ? guide : ".") + "/kit/quillhlp.qhl"));
    ASSERT_EQ(LoadIndex(&ofHelp), 1);
    // As "win" begins "win.ini", the search counts the places of "win" alone, and the walk reports
    // only the longest match at a place: one for each either way.
    for (const char* lpszWords : {"the", "t", "win.ini win", "hotspot tag", "<", "topic index"}) {
        SEARCHWORDS words;
        ParseSearchWords(lpszWords, &words);
        std::vector<SEARCHHIT> hits;
        int idError = 0;
        ASSERT_EQ(SearchTopics(&ofHelp, &words, &hits, &idError), 1);
        // Without a hit the loop below would compare nothing and pass.
        EXPECT_FALSE(hits.empty()) << lpszWords;
        for (const SEARCHHIT& hit : hits) {
            if (hit.cTitleWords > 0) continue;   // its title's matches are in the count too
            std::vector<SEARCHMATCH> matches;
            ASSERT_EQ(FindTopicMatches(&ofHelp, hit.iTopic, &words, &matches, &idError), 1);
            EXPECT_EQ(static_cast<long>(matches.size()), hit.cMatches) << lpszWords << " in topic " << hit.iTopic;
        }
    }
}

TEST_F(TopicSearchTest, AFileChangedSinceTheLastSearchIsSearchedAsItNowIs) {
    EXPECT_EQ(Found("zebra"), "");
    MakeHelpFile(folder, CrLfLines({"00000020 <P>Animals", "<P>Animals", "A zebra."}));
    EXPECT_EQ(Found("zebra"), "") << "the table still names the old file's topics";
    // The file is the one the last search read; only the table's digest differs now, and that
    // alone makes the next search read the text again.
    ASSERT_EQ(LoadIndex(&ofHelp), 1);
    EXPECT_EQ(Found("zebra"), "0\tAnimals\t1\n");
}

TEST_F(TopicSearchTest, AFileThatCannotBeReadIsSaidAndFindsNothing) {
    SEARCHWORDS words;
    ParseSearchWords("page", &words);
    std::remove(ofHelp.szPathName);
    // Starts with a stale hit, so the empty list below shows that the search clears it even when
    // it fails.
    std::vector<SEARCHHIT> hits{{0, 0, 1}};
    int idError = 0;
    EXPECT_EQ(SearchTopics(&ofHelp, &words, &hits, &idError), 0);
    EXPECT_EQ(idError, IDS_NOTFOUND);
    EXPECT_TRUE(hits.empty());
}

}  // namespace
