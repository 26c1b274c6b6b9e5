#include "history.h"

#include <gtest/gtest.h>

#include <vector>

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override { ResetHistory(); }
    std::vector<int16_t> Entries() { return std::vector<int16_t>(History, History + nHistory); }
};

TEST_F(HistoryTest, ElevenTopicsLeaveTheNewestTen) {
    for (int16_t n = 0; n < 11; n++) PushHistory(n);
    EXPECT_EQ(Entries(), (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(PopHistory(), 10);
    EXPECT_EQ(nHistory, 9);
}

TEST_F(HistoryTest, PopReturnsNewestFirstAndTopicZeroWhenEmpty) {
    PushHistory(-1);
    PushHistory(-1);   // the index shown twice is pushed twice
    PushHistory(4);
    EXPECT_EQ(PopHistory(), 4);
    EXPECT_EQ(PopHistory(), -1);
    EXPECT_EQ(PopHistory(), -1);
    EXPECT_EQ(PopHistory(), 0);
    EXPECT_EQ(PopHistory(), 0);
    EXPECT_EQ(nHistory, 0);
}

// A back step as the viewer makes it: the Previous command's two pops and its show, then the note.
static void BackStep(int16_t nLeft) {
    PopHistory();
    PushHistory(PopHistory());
    NoteBackStep(nLeft);
}
// A forward step: 1 with the topic shown, or 0 (and nothing shown).
static int ForwardStep(int16_t* pn) {
    if (!TakeForwardStep(pn)) return 0;
    PushHistory(*pn);
    NoteForwardStep();
    return 1;
}

TEST_F(HistoryTest, ForwardStepsGoBackThroughWhatBackStepsLeftUntilSomethingElseIsShown) {
    int16_t n = -2;
    EXPECT_EQ(ForwardStep(&n), 0) << "nothing left yet";
    for (int16_t t : {3, 5, 7}) PushHistory(t);
    BackStep(7);   // to 5
    BackStep(5);   // to 3
    ASSERT_EQ(ForwardStep(&n), 1);
    EXPECT_EQ(n, 5);
    ASSERT_EQ(ForwardStep(&n), 1);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(ForwardStep(&n), 0) << "back where the back steps began";
    EXPECT_EQ(Entries(), (std::vector<int16_t>{3, 5, 7})) << "the history is as a browser's";

    BackStep(7);     // to 5
    PushHistory(9);  // a hotspot, the menu or the index shows another topic
    EXPECT_EQ(ForwardStep(&n), 0) << "what was left is forgotten";
    BackStep(9);     // to 5: a new list, of the new topic only
    ASSERT_EQ(ForwardStep(&n), 1);
    EXPECT_EQ(n, 9);

    BackStep(9);
    PushHistory(2);
    BackStep(2);     // a back step after another show starts the list afresh
    ASSERT_EQ(ForwardStep(&n), 1);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(ForwardStep(&n), 0);
}

TEST_F(HistoryTest, TheForwardListKeepsTheLastTopicsLeft) {
    PushHistory(0);
    for (int16_t t = 1; t <= MAXFORWARD + 2; t++) BackStep(t);
    int16_t n, count = 0, first = -1;
    while (ForwardStep(&n)) {
        if (count++ == 0) first = n;
    }
    EXPECT_EQ(count, MAXFORWARD);
    EXPECT_EQ(first, MAXFORWARD + 2) << "the one left last comes first";
}
