// The one form of a goal line, which bench/run collects from every benchmark:
//   GOAL <name> <ratio> <limit> ok|over
// the ratio of a fastest run to its baseline measured in the same run, against
// the limit it must stay within; "GOAL <name> - <limit> not-measured" when
// either did not run (a filter left it out, or it failed). A goal that is a
// figure of its own (a share of the processor) prints that figure in place of
// the ratio, and one whose work failed to do what it times is over with no
// figure: "GOAL <name> - <limit> over". Each returns false when the goal is
// over, for the benchmark's exit status.
#pragma once

#include <cstdio>

inline bool PrintGoalValue(const char* lpszName, double value, double limit) {
    if (value < 0) {
        std::printf("GOAL %s - %.2f not-measured\n", lpszName, limit);
        return true;
    }
    std::printf("GOAL %s %.2f %.2f %s\n", lpszName, value, limit, value <= limit ? "ok" : "over");
    return value <= limit;
}

inline bool PrintGoal(const char* lpszName, double measured, double baseline, double limit) {
    return PrintGoalValue(lpszName, measured > 0 && baseline > 0 ? measured / baseline : -1, limit);
}

inline bool PrintGoalMissed(const char* lpszName, double limit, const char* lpszWhy) {
    std::printf("(%s: %s)\nGOAL %s - %.2f over\n", lpszName, lpszWhy, lpszName, limit);
    return false;
}
