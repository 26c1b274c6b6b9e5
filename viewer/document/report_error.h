// Every failure the viewer meets is shown through ReportError, given its id in
// the string table. The program provides it: the viewer shows a message box
// (viewer/app), the author's tool writes a line to standard error.
#pragma once

#define IDS_FARINDEX 1       // a heading is not within 30 lines of its index offset
#define IDS_NOTFOUND 8       // the help file does not exist
#define IDS_CREATEFILE 9     // a rebuilt file could not be written; the old one is kept
#define IDS_NOKEYWORD 15     // a command id the main window does not know
#define IDS_NOBODY 16        // the help file has no body line to index
#define IDS_SPOTOPEN 19      // a hotspot begins while another is open
#define IDS_NOMEMORY 20      // the title block cannot be allocated

// Shows the error and returns the answer to its box.
int ReportError(int idError);
