// The history stack of the topics shown, and the forward list beside it.
#include "history.h"

#include <cstring>

int16_t History[MAXHISTORY];
int16_t nHistory;

// ---- The forward list ----------------------------------------------------------------------
static int16_t Forward[MAXFORWARD];   // topics left by back steps, the last left at the end
static int16_t nForward;
static uint32_t cShown;               // topics pushed on the history since the start
static uint32_t cShownAtStep;         // cShown right after the last back or forward step

void PushHistory(int16_t n) {
    if (nHistory == MAXHISTORY) {
        memmove(History, History + 1, (MAXHISTORY - 1) * sizeof History[0]);
        nHistory = MAXHISTORY - 1;
    }
    History[nHistory++] = n;
    cShown++;
}

int16_t PopHistory() {
    if (nHistory == 0) return 0;
    return History[--nHistory];
}

// The list holds only while the last show was a step's own.
static void ForgetForwardIfStale() {
    if (cShown != cShownAtStep) nForward = 0;
}

void NoteBackStep(int16_t nLeft) {
    // The show just made is the back step's own: any other since the last step forgets the list.
    if (cShown - 1 != cShownAtStep) nForward = 0;
    if (nForward == MAXFORWARD) {
        memmove(Forward, Forward + 1, (MAXFORWARD - 1) * sizeof Forward[0]);
        nForward = MAXFORWARD - 1;
    }
    Forward[nForward++] = nLeft;
    cShownAtStep = cShown;
}

int TakeForwardStep(int16_t* pn) {
    ForgetForwardIfStale();
    if (nForward == 0) return 0;
    *pn = Forward[--nForward];
    return 1;
}

void NoteForwardStep() { cShownAtStep = cShown; }

void RenumberHistory(int16_t (*renumber)(int16_t n, void* lpData), void* lpData) {
    for (int16_t i = 0; i < nHistory; i++) History[i] = renumber(History[i], lpData);
    for (int16_t i = 0; i < nForward; i++) Forward[i] = renumber(Forward[i], lpData);
}

void KeepForwardThroughNextShow() {
    if (cShown == cShownAtStep) cShownAtStep++;   // the push of that show brings cShown level again
}

void ResetHistory() {
    memset(History, 0, sizeof History);
    nHistory = 0;
    memset(Forward, 0, sizeof Forward);
    nForward = 0;
    cShown = cShownAtStep = 0;
}
