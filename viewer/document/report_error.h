// Every failure the viewer meets is shown through ReportError, given its id in
// the string table. ReportError hands it to the reporter the program installed
// at start: the viewer shows a message box (viewer/app), the author's tool writes
// its own line, tests record the ids. Until one is installed, a line goes to
// standard error.
//
// Results, one rule for every procedure of the viewer: one that does something
// answers 1 when it did it and 0 when it did not, and -1 where a lookup finds
// nothing or a third outcome exists. A failure's reason is never the result:
// a procedure either reports it here before it answers 0, or gives its error id
// back through an argument its caller passes (FindHelpFile, RebuildHelpFile)
// and leaves the reporting to that caller. A question (IsHeadingLine,
// HasTopicMark) answers a bool; a count, a width or a topic number answers
// that value. Window procedures, and those the window layer calls back
// (EnumViewerProc), answer as that layer asks.
#pragma once

#define IDS_FARINDEX 1       // a heading is not within 30 lines of its index offset
#define IDS_NOTFOUND 8       // the help file does not exist
#define IDS_CREATEFILE 9     // a rebuilt file could not be written; the old one is kept
#define IDS_NOKEYWORD 15     // a command id the main window does not know
#define IDS_NOBODY 16        // the help file has no body line to index
#define IDS_SPOTOPEN 19      // a hotspot begins while another is open
#define IDS_NOMEMORY 20      // the title block cannot be allocated
#define IDS_ISFOLDER 21      // the help file's name is a folder's
#define IDS_NOREAD 22        // the help file exists but may not (or cannot) be read
#define IDS_NOTAFILE 23      // the help file's name is a FIFO's or a device's
#define IDS_EMPTYFILE 24     // the help file holds no byte
#define IDS_NOTTEXT 25       // the help file holds a zero byte: it is no text
#define IDS_BUSY 26          // another program kept the help file, rewriting it, past the wait

// A reporter: shows error idError and returns the answer to its box (0 where
// there is no box); lpData is what was installed with it.
typedef int (*ERRORREPORTER)(int idError, void* lpData);

// Installs the reporter that ReportError calls from now on; NULL puts back the
// one that writes "error #N" to standard error.
void SetErrorReporter(ERRORREPORTER lpfnReporter, void* lpData);

// Shows the error through the installed reporter and returns its answer.
int ReportError(int idError);
