// The history of the topics shown, newest last, behind the Previous command.
#pragma once

#include <cstdint>

#define MAXHISTORY 10

extern int16_t History[MAXHISTORY];   // topic numbers in the order shown, oldest first; may hold -1
extern int16_t nHistory;              // entries in use, 0 to MAXHISTORY

// Records n as the newest entry, dropping the oldest when the history is full.
void PushHistory(int16_t n);
// Removes and returns the newest entry; 0 (topic 0) when the history is empty.
int16_t PopHistory();
void ResetHistory();
