// The index rebuild: regenerates the index section of the help file from the
// heading lines of its body, so that an author who edited topics gets exact
// offsets again.
#pragma once

#include <cstdio>

#include "kernel.h"

#define CBCOPYBLOCKLARGE (1 << 20)   // the copy buffer; CBCOPYBLOCK, then CBCOPYBLOCKSHORT, when memory is short
#define CBCOPYBLOCK 32768
#define CBCOPYBLOCKSHORT 2048
#define CCHINDEXHEADING 244      // longest heading text whose index line fits one line read
#define LMAXOFFSET 100000000L    // offsets are written with 8 digits, so stay below this

// Why a rebuild failed: the error for ReportError (IDS_NOBODY or IDS_CREATEFILE)
// and lpszFault, what the rebuild met in words, for the author's tool. After a
// rebuild that succeeded: 0 and "".
struct RebuildFault {
    int idError;
    LPCSTR lpszFault;
};

// Rewrites the file that lpof names as a new index section followed by its old
// body byte for byte. The new file is written completely beside the old one and
// renamed over it, so a failure leaves the help file as it was. 1 when the file
// was rewritten, 0 when not. Reports nothing: the caller reports
// pFault->idError (IDS_NOBODY when no line begins with "<", IDS_CREATEFILE for
// any other failure); pFault may be NULL.
int RebuildHelpFile(LPOFSTRUCT lpof, RebuildFault* pFault);

// As RebuildHelpFile, but a file that holds a zero byte anywhere is no help text
// and is left as it is: pFault->idError IDS_NOTTEXT. The bytes are looked at as
// the rebuild reads them, so a caller that refuses such files (qhltool) reads
// the file once, not once to check it and once more to rebuild it.
int RebuildHelpText(LPOFSTRUCT lpof, RebuildFault* pFault);

// Writes onto dst, at its start, one index line "%08ld %s\r\n" for every
// heading line that src holds from its current position (the first body line)
// to its end, with offsets counted from the end of the index written, so that
// the body copied after it is found there; flushes dst. 1, or 0 after setting
// *lplpszFault to what failed.
int WriteIndex(FILE* src, FILE* dst, LPCSTR* lplpszFault);

// Copies from hSrc's current position to its end onto hDst at its current
// position in large blocks, starting each megabyte on its way to the disk as it
// goes (BeginFlushToDisk), so that the flush after the copy waits for little.
// 1, or 0 after setting *lplpszFault when memory, a read or a write fails.
int CopyFileBlocks(HFILE hSrc, HFILE hDst, LPCSTR* lplpszFault);
