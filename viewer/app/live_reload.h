// The help file shown is watched: what an author saves beside the viewer is
// shown at once, and a file that goes away is said so in the window.
#pragma once

#include "windows.h"

// HM_FILECHANGED, sent by the window layer to the main window when the help
// file may have changed on disk: wParam the watch's id, lParam 0; result 1.
#define HM_FILECHANGED (WM_USER + 11)
#define IDS_SHOWNAGAIN 26    // the line under the reason a help file cannot be shown

// Notes the help file as its index was loaded at start-up and asks the layer
// to tell hwnd of changes to it.
void WatchHelpFile(HWND hwnd);
// Notes the help file as its index was just loaded again (after a rebuild).
void NoteHelpFileLoaded();
// HM_FILECHANGED: when the file is not as it was loaded, loads its index again
// and shows the same topic by title (the index when no topic has that title
// now), the history, the list's selection and the scroll position following;
// when it is gone, cannot be read or is empty, says why in the window, once.
void CheckHelpFile(HWND hwnd);
// Whether the help file could not be shown at the last check.
bool HelpFileGone();
// WM_PAINT while it is gone: the reason, and that it comes back when it can.
void PaintHelpFileGone(HWND hwnd);
void ResetLiveReload();
