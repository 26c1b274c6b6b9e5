// The actions' operations that tests and the other action files call directly.
// Results, as everywhere in the installer: 1 success, 0 failure (the run ends,
// after the message named), -1 (or below) where a lookup finds nothing or a further
// outcome exists, as each function says.
#pragma once

#include <cstdint>

extern int16_t iPathVar;  // VarTable index of the variable the running path prompt fills

// Brings the value of variable iPathVar into one form: drive and colon in front,
// upper case, every folder name after the first cut to 8 characters. 0 when it
// does not fit the working copies (79 characters).
int16_t ChkPath();
// The current drive's letter.
char CurDrive();
void SaveCursor();
void RestoreCursor();

// Creates every level of a path; 1 when each was made or already there.
int16_t MakeDir(const char* szPath);
// 1 when the drive named by the text's first word has at least the size (its
// second word) free; 0 otherwise, and for a drive or size that is not there.
int16_t ChkSpace(const char* szText);

// The WIN.INI merge's steps (see merge.cpp).
int16_t MergeInfo(int16_t iStart, char* szEntry);
int16_t AddInfo(int16_t iStart, int16_t iSec);
