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
