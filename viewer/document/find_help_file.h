// Whether a help file named by the user can be shown, and if not, why: each
// reason has its own error id, so nothing that exists is called "not found".
#pragma once

#include "kernel.h"

// The error id for the reason in lpof of an OpenFile that failed: IDS_NOTFOUND
// only when there is no such file.
int OpenErrorId(const OFSTRUCT* lpof);
// Looks the name up as start-up does (OpenFile with OF_EXIST, filling lpof): 1
// when a regular file was found; 0 when not, with the error id that says why in
// *pidError: IDS_NOTFOUND, IDS_ISFOLDER, IDS_NOTAFILE or IDS_NOREAD.
int FindHelpFile(LPCSTR lpszName, LPOFSTRUCT lpof, int* pidError);
// Reads the file found in lpof through: 1 when it can be help text; 0 when not,
// with *pidError IDS_EMPTYFILE when it holds no byte, IDS_NOTTEXT when it holds
// a zero byte (help files are text; a zero byte means a program or a picture),
// or the reason it could not be read.
int CheckHelpText(LPOFSTRUCT lpof, int* pidError);
