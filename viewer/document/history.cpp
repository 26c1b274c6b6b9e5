// The history stack of the topics shown.
#include "history.h"

#include <cstring>

int16_t History[MAXHISTORY];
int16_t nHistory;

void PushHistory(int16_t n) {
    if (nHistory == MAXHISTORY) {
        memmove(History, History + 1, (MAXHISTORY - 1) * sizeof History[0]);
        nHistory = MAXHISTORY - 1;
    }
    History[nHistory++] = n;
}

int16_t PopHistory() {
    if (nHistory == 0) return 0;
    return History[--nHistory];
}

void ResetHistory() {
    memset(History, 0, sizeof History);
    nHistory = 0;
}
