// The history of the topics shown, newest last, behind the Previous command;
// and beside it the forward list, which the convenience keys go back and
// forward through as browsers do.
#pragma once

#include <cstdint>

#define MAXHISTORY 10
#define MAXFORWARD MAXHISTORY   // a back step goes back at most this far, so its forward list holds no more

extern int16_t History[MAXHISTORY];   // topic numbers in the order shown, oldest first; may hold -1
extern int16_t nHistory;              // entries in use, 0 to MAXHISTORY

// Records n as the newest entry, dropping the oldest when the history is full.
void PushHistory(int16_t n);
// Removes and returns the newest entry; 0 (topic 0) when the history is empty.
int16_t PopHistory();

// The forward list: the topics that back steps left, the one left last on top.
// It lasts only while nothing else is shown: any topic shown other than by a
// back or forward step (every show pushes the history) forgets it.
//
// After a back step has shown its topic: n is the topic it left.
void NoteBackStep(int16_t nLeft);
// Before a forward step: 1 with the topic to show, taken off the list, or 0
// when there is none (nothing was left, or something else was shown since).
int TakeForwardStep(int16_t* pn);
// After the forward step has shown it: the list stays for the next one.
void NoteForwardStep();

// After the index has been read again: every entry, back and forward, becomes
// what renumber answers for it (given the entry and lpData), visited in the same
// order each time, so a first visit can note each topic's title and a second
// give each the number of that title in the new table (-1 when it is gone).
void RenumberHistory(int16_t (*renumber)(int16_t n, void* lpData), void* lpData);
// The next topic shown is the one shown now, again (its file read anew): the
// forward list stays as it is through that show.
void KeepForwardThroughNextShow();

void ResetHistory();
