// The one form of a goal line, which bench/run collects from every benchmark:
//   GOAL <name> <ratio> <limit> ok|over
// the ratio of a fastest run to its baseline measured in the same run, against
// the limit it must stay within; "GOAL <name> - <limit> not-measured" when
// either did not run (a filter left it out, or it failed).
#pragma once

#include <cstdio>

inline void PrintGoal(const char* lpszName, double measured, double baseline, double limit) {
    if (measured <= 0 || baseline <= 0) {
        std::printf("GOAL %s - %.2f not-measured\n", lpszName, limit);
        return;
    }
    double ratio = measured / baseline;
    std::printf("GOAL %s %.2f %.2f %s\n", lpszName, ratio, limit, ratio <= limit ? "ok" : "over");
}
